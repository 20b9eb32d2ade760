// The results written to a file named with --output, complete or not at all: a reader (a
// collector, the next run of a timer, a person) sees the old file or the new one, never a part
// of one.
//
// Every system defines ReplaceWithText in its own result_file.cpp (scan/linux/, scan/win32/).
#pragma once

#include <optional>
#include <string>

namespace scan {

// Writes `text` to a new file in the folder of `path`, flushes it to the disk and renames it
// over `path`. Nothing when it is done; else the system's words for what failed (UTF-8), and
// `path` is as it was, the new file removed. A name that leads to something other than a
// file (a pipe, a terminal, /dev/stdout) is written in place, as nothing can be renamed over
// it.
std::optional<std::string> ReplaceWithText(const std::string& path, const std::string& text);

}  // namespace scan

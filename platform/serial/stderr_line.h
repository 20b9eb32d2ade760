// One line to standard error in one write, so lines of the diagnostics and the trace do not
// interleave with other output mid-line.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace serial {

inline void WriteStderrLine(std::string_view text) {
  std::string line(text);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace serial

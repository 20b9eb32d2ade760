// Terminals that belong to sessions: a login's line, the terminal a program was started in.
// They are found in /proc without opening anything.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string_view>

namespace serial {

// The controlling terminal recorded in the text of /proc/PID/stat (its field tty_nr);
// nullopt when the process has none or the text cannot be read.
std::optional<dev_t> ControllingTerminalIn(std::string_view statText);

// Every terminal that controls some session, from /proc/PID/stat of every process under
// `procRoot` (readable by every user).
std::set<dev_t> ControllingTerminals(const std::filesystem::path& procRoot);

// This program's controlling terminal; nullopt when it has none.
std::optional<dev_t> OwnControllingTerminal();

// This program's own terminals: its controlling terminal and any terminal open on its standard
// input, output or error.
std::set<dev_t> OwnTerminals();

}  // namespace serial

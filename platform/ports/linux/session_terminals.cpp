/*
 * Finds the terminal devices that are some process's controlling terminal. It reads the stat file
 * of each numeric /proc entry and decodes the tty_nr field into a dev_t. OwnTerminals also adds
 * this process's own controlling terminal and the devices of those standard streams that are
 * terminals.
 */
#include "platform/ports/linux/session_terminals.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>

namespace serial {

namespace {

// tty_nr is the seventh field. The second, the command name in parentheses, may itself hold
// blanks and parentheses, so the fields are read from the last ')' on.
std::optional<long long> TtyNumberIn(std::string_view statText) {
  const std::size_t nameEnd = statText.rfind(')');
  if (nameEnd == std::string_view::npos) return std::nullopt;
  std::istringstream fields{std::string(statText.substr(nameEnd + 1))};
  std::string state;
  long long parent = 0, group = 0, session = 0, ttyNumber = 0;
  // After ')' come the state, parent, process group and session, so the fifth value read is
  // tty_nr.
  if (!(fields >> state >> parent >> group >> session >> ttyNumber)) return std::nullopt;
  return ttyNumber;
}

std::string ReadWhole(const std::filesystem::path& file) {
  std::ifstream in(file);
  // A file that cannot be opened gives an empty string, which has no ')' and so leads to nullopt.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool IsProcessNumber(const std::string& name) {
  return !name.empty() && name.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

std::optional<dev_t> ControllingTerminalIn(std::string_view statText) {
  const std::optional<long long> ttyNumber = TtyNumberIn(statText);
  // A tty_nr of 0 means no controlling terminal, and negative values are turned away as well.
  if (!ttyNumber || *ttyNumber <= 0) return std::nullopt;
  // The kernel's old 32-bit encoding: minor bits 0-7 and 20-31, major bits 8-19.
  const auto encoded = static_cast<unsigned long long>(*ttyNumber);
  const auto majorNumber = static_cast<unsigned>((encoded >> 8) & 0xFFF);
  // Example: tty_nr 34817 (0x8801) gives major 0x88 = 136 and minor 1. Minor bits above the low
  // eight come from bits 20-31.
  const auto minorNumber = static_cast<unsigned>((encoded & 0xFF) | ((encoded >> 12) & 0xFFF00));
  return makedev(majorNumber, minorNumber);
}

std::set<dev_t> ControllingTerminals(const std::filesystem::path& procRoot) {
  std::set<dev_t> terminals;
  std::error_code error;
  // Iteration stops quietly at the first error, so an unreadable /proc yields whatever terminals
  // were found so far.
  for (std::filesystem::directory_iterator it(procRoot, error), end; !error && it != end; it.increment(error)) {
    if (!IsProcessNumber(it->path().filename().string())) continue;
    if (const auto terminal = ControllingTerminalIn(ReadWhole(it->path() / "stat"))) terminals.insert(*terminal);
  }
  return terminals;
}

std::optional<dev_t> OwnControllingTerminal() { return ControllingTerminalIn(ReadWhole("/proc/self/stat")); }

std::set<dev_t> OwnTerminals() {
  std::set<dev_t> terminals;
  if (const auto controlling = OwnControllingTerminal()) terminals.insert(*controlling);
  for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    struct stat node {};
    // isatty alone decides here, so a standard stream on a terminal counts even when that terminal
    // differs from the controlling one.
    if (::isatty(stream) && ::fstat(stream, &node) == 0) terminals.insert(node.st_rdev);
  }
  return terminals;
}

}  // namespace serial

/*
 * Turns facts about a port whose open failed, or about a device node, into one English sentence
 * for the user. ExplainOpenFailure picks the sentence by failure kind in ExplanationText, appends
 * the ModemManager advice when asked, and escapes the whole result for the terminal. ExamineNode
 * stats a node and resolves its owner and group names with reentrant lookups, falling back to the
 * numeric ids. PermissionAdvice then suggests joining the node's group, or asking an
 * administrator.
 */
#include "platform/port_advice/open_diagnostics.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/port_advice/modem_manager_advice.h"
#include "platform/text/stderr_messages.h"
#include "platform/text/terminal_escape.h"

namespace serial {

namespace {

bool ReadAndWrite(unsigned mode, unsigned readBit, unsigned writeBit) {
  return (mode & readBit) != 0 && (mode & writeBit) != 0;
}

// Root's group is no group to put users in: membership would grant far more than the port.
bool GroupCanBeJoined(const NodeFacts& node) { return node.gid != 0 && ReadAndWrite(node.mode, S_IRGRP, S_IWGRP); }

// Keeps only the permission bits. A character device with mode 020660 prints "0660", and four
// digits plus the terminator fit the buffer.
std::string Octal(unsigned permissions) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", permissions & 07777u);
  return text;
}

// "only its owner \"root\"", "only its owner \"root\" and the group \"root\"", "no one".
std::string WhoMayReadAndWrite(const NodeFacts& node) {
  // When others may read and write, the owner and group are not named at all.
  if (ReadAndWrite(node.mode, S_IROTH, S_IWOTH)) return "everyone";
  std::vector<std::string> who;
  if (ReadAndWrite(node.mode, S_IRUSR, S_IWUSR)) who.push_back("its owner \"" + node.owner + "\"");
  if (ReadAndWrite(node.mode, S_IRGRP, S_IWGRP)) who.push_back("the group \"" + node.group + "\"");
  if (who.empty()) return "no one";
  // With owner and group both allowed, this gives "only its owner \"root\" and the group
  // \"dialout\"".
  return "only " + who.front() + (who.size() > 1 ? " and " + who.back() : "");
}

}  // namespace

std::string PermissionAdvice(const std::optional<NodeFacts>& node) {
  const std::string administrator =
      "an administrator must grant access, for example with a udev rule that gives the device to the group "
      "\"dialout\" with mode 0660";
  if (!node) return "the device cannot be examined; " + administrator;
  // Joining is suggested only when the group may read and write and is not gid 0.
  if (GroupCanBeJoined(*node)) {
    return "the device belongs to the group \"" + node->group + "\": join it with \"sudo usermod -aG " + node->group +
           " $USER\", then log out and in again";
  }
  // For owner root, group root and mode 0600, this reads: only its owner "root" may read and write
  // the device (owner "root", group "root", mode 0600), so joining would not help.
  return WhoMayReadAndWrite(*node) + " may read and write the device (owner \"" + node->owner + "\", group \"" +
         node->group + "\", mode " + Octal(node->mode) + "), so joining a group would not help: " + administrator;
}

namespace {

// "a regular file", "a FIFO", ...: what a path that is no terminal is instead.
std::string KindOf(const std::optional<NodeFacts>& node) {
  if (!node) return "no terminal";
  // Character devices, and any type not listed, fall through to the general wording.
  switch (node->mode & S_IFMT) {
    case S_IFREG:
      return "a regular file, not a terminal";
    case S_IFIFO:
      return "a FIFO, not a terminal";
    case S_IFSOCK:
      return "a socket, not a terminal";
    case S_IFDIR:
      return "a folder, not a terminal";
    case S_IFBLK:
      return "a block device, not a terminal";
    default:
      break;
  }
  return "a device that is no terminal";
}

// Why a terminal that is no serial line is not searched.
std::string WhatItIs(SpecialTerminal special) {
  switch (special) {
    case SpecialTerminal::kControllingTerminal:
      return "/dev/tty stands for the controlling terminal of the program that opens it, and this program has none";
    case SpecialTerminal::kConsole:
      return "it is the system console, not a serial port";
    case SpecialTerminal::kPtyMultiplexer:
      return "it is the pseudo-terminal multiplexer (/dev/ptmx), not a serial port: each open of it makes a new "
             "pseudo-terminal";
    case SpecialTerminal::kVirtualConsole:
      return "it is a virtual console of the screen, not a serial port";
    case SpecialTerminal::kPseudoTerminalMaster:
      return "it is the master side of a pseudo-terminal, not a serial port";
    case SpecialTerminal::kNone:
      break;
  }
  return "it is no serial port";
}

std::string StaleMarkAdvice(bool holdersUnseen) {
  // holdersUnseen means the search for holders could not see every process, so the wording leaves
  // room for another user's program.
  const std::string who = holdersUnseen ? "no program this user can see holds it: unless another user's program does, "
                                          "the mark is stale"
                                        : "no program holds it: the mark is stale";
  return "it is in exclusive mode (TIOCEXCL), but " + who +
         ", left by a program that ended without lifting it (killed, for example); root can clear it by running " +
         messages::ProgramName() +
         " as root once, and on a pseudo-terminal ending the program at its other end clears it too";
}

// The reentrant lookups: instrument-scan examines ports on several threads at once, and the
// plain getpwuid and getgrgid share one static record. `lookUp` retries with a larger buffer
// while the record does not fit.
template <typename Record, typename LookUp>
const Record* FindRecord(LookUp lookUp, Record& record, std::vector<char>& buffer) {
  // The buffer doubles from 1024 bytes to 1 MiB, which is eleven tries; when even that is too
  // small, the result is null.
  constexpr std::size_t kLargestBuffer = 1 << 20;
  Record* found = nullptr;
  for (buffer.resize(1024); buffer.size() <= kLargestBuffer; buffer.resize(buffer.size() * 2)) {
    // Any result other than ERANGE ends the search: found points to the record on success and is
    // null when there is no entry or another error occurs.
    if (lookUp(&record, buffer.data(), buffer.size(), &found) != ERANGE) return found;
  }
  return nullptr;
}

std::string NameOfUser(uid_t uid) {
  passwd record{};
  std::vector<char> buffer;
  const passwd* user = FindRecord([uid](passwd* into, char* text, std::size_t size,
                                        passwd** found) { return ::getpwuid_r(uid, into, text, size, found); },
                                  record, buffer);
  // With no record, the number itself is shown, for example "1001".
  return user ? user->pw_name : std::to_string(uid);
}

std::string NameOfGroup(gid_t gid) {
  group record{};
  std::vector<char> buffer;
  const group* owner = FindRecord([gid](group* into, char* text, std::size_t size,
                                        group** found) { return ::getgrgid_r(gid, into, text, size, found); },
                                  record, buffer);
  return owner ? owner->gr_name : std::to_string(gid);
}

std::string UnescapedDeviceName(std::optional<int> comNumber, const std::string& path,
                                const std::optional<UsbFacts>& usb) {
  const std::string adapter = usb ? " [" + AdapterName(*usb) + "]" : "";
  if (!comNumber) return path + adapter;
  // For COM3 at /dev/ttyUSB0 with an adapter name N, this gives "COM3 (/dev/ttyUSB0) [N]".
  return "COM" + std::to_string(*comNumber) + " (" + path + ")" + adapter;
}

std::string ExplanationText(const std::string& device, const OpenedTerminal& failure,
                            const std::optional<NodeFacts>& node, Mapping mapping) {
  const std::string cause = std::strerror(failure.error);
  // Absent paths and non-terminals are reported only for ports named by the user or the settings;
  // for discovered ports, those two cases give empty text.
  const bool named = mapping != Mapping::kDiscovered;
  const std::string whereToCorrect = mapping == Mapping::kNamedByUser ? "; check INSTRUMENT_SEARCH_PORTS" : "";
  switch (failure.failure) {
    case OpenFailure::kAbsent:
      if (named) return device + " cannot be opened: there is no such device (" + cause + ")" + whereToCorrect;
      break;
    case OpenFailure::kNotTerminal:
      if (named) return device + " cannot be opened: it is " + KindOf(node) + whereToCorrect;
      break;
    case OpenFailure::kNotSerialPort:
      return device + " is not searched: " + WhatItIs(failure.special) + whereToCorrect;
    case OpenFailure::kOwnTerminal:
      return device +
             " is not searched: it is the terminal this program runs in, never a port, and its settings "
             "stay as they are" +
             whereToCorrect;
    case OpenFailure::kBusy:
      // The known holder's name is preferred to the errno text.
      return device + " is held by another program (" + (failure.heldBy.empty() ? cause : failure.heldBy) +
             "); close that program, then search again";
    case OpenFailure::kStaleMark:
      return device + " cannot be opened: " + StaleMarkAdvice(failure.holdersUnseen);
    case OpenFailure::kDenied:
      return device + ": permission denied; " + PermissionAdvice(node);
    case OpenFailure::kOther:
      return device + " cannot be opened: " + cause;
    case OpenFailure::kNone:
      break;
  }
  // Empty text means nothing to report, and ExplainOpenFailure then adds no ModemManager advice
  // either.
  return {};
}

}  // namespace

std::string DeviceName(std::optional<int> comNumber, const std::string& path, const std::optional<UsbFacts>& usb) {
  return EscapeForTerminal(UnescapedDeviceName(comNumber, path, usb));
}

std::optional<NodeFacts> ExamineNode(const std::string& path) {
  struct stat node {};
  if (::stat(path.c_str(), &node) != 0) return std::nullopt;
  // The gid is also kept as a number, so GroupCanBeJoined can tell root's group apart.
  return NodeFacts{NameOfUser(node.st_uid), NameOfGroup(node.st_gid), node.st_gid, node.st_mode};
}

std::string ExplainOpenFailure(std::optional<int> comNumber, const std::string& path, const OpenedTerminal& failure,
                               const std::optional<NodeFacts>& node, Mapping mapping,
                               const std::optional<UsbFacts>& usb, bool modemManagerMayHold) {
  // The unescaped name is used here so the whole sentence is escaped exactly once, below.
  std::string text = ExplanationText(UnescapedDeviceName(comNumber, path, usb), failure, node, mapping);
  if (modemManagerMayHold && !text.empty()) text += "; " + ModemManagerAdvice(path, usb);
  // A path, a group or a process name may hold control characters: none reaches the terminal.
  return EscapeForTerminal(text);
}

}  // namespace serial

/*
 * Holds the fixed table of Windows programs, built once on first use. Each program's version
 * record is the shared record from res/ with its own strings swapped in. FindProgramResources
 * returns pointers into that static table, which stay valid for the rest of the process.
 */
#include "packaging/win32/program_resources.h"

#include <cstring>
#include <initializer_list>

namespace rc_script {

namespace {

// The record's strings with `replaced` put in place of the entries of the same key.
std::vector<window::VersionString> StringsWith(std::initializer_list<window::VersionString> replaced) {
  // Keeps the order and the keys of the shared record. A replacement whose key is not there is
  // dropped, and when two replacements share a key the last one wins.
  std::vector<window::VersionString> strings;
  for (const window::VersionString& entry : window::ProgramVersionRecord().strings) {
    window::VersionString kept = entry;
    for (const window::VersionString& replacement : replaced) {
      if (std::strcmp(replacement.key, entry.key) == 0) kept.value = replacement.value;
    }
    strings.push_back(kept);
  }
  return strings;
}

const std::vector<ProgramResources>& Programs() {
  // The window program keeps every shared string unchanged.
  static const std::vector<ProgramResources> programs = {
      {.name = "instrument-search", .window = true, .utf8CodePage = false, .strings = StringsWith({})},
      {.name = "instrument-scan",
       .window = false,
       .utf8CodePage = true,
       .strings = StringsWith({{"FileDescription", "Поиск приборов ВАРНИСТ на всех портах сразу, из командной строки"},
                               {"InternalName", "instrument-scan"},
                               {"OriginalFilename", "instrument-scan.exe"}})},
  };
  return programs;
}

}  // namespace

// Numbers, language and code page come from the shared record; only the strings are this
// program's.
window::VersionRecord ProgramResources::VersionRecord() const {
  window::VersionRecord record = window::ProgramVersionRecord();
  record.strings = strings;
  return record;
}

// A linear search by exact name. An unknown name yields null.
const ProgramResources* FindProgramResources(std::string_view name) {
  for (const ProgramResources& program : Programs()) {
    if (program.name == name) return &program;
  }
  return nullptr;
}

}  // namespace rc_script

// The Windows programs whose resources is_export_rc writes, and what each one carries. Both take
// their version numbers from the one version record in res/ (window::ProgramVersionRecord); the
// command-line program replaces only the strings that name it.
#pragma once

#include <string_view>
#include <vector>

#include "platform/window/dialog_template.h"

namespace rc_script {

struct ProgramResources {
  std::string_view name;  // the executable without ".exe": the script's, the manifest's and the assembly's name
  // The window program: string table, dialogs, icons, and common controls version 6 in its
  // manifest. Otherwise a console program: version record and manifest alone.
  bool window;
  // The manifest asks for UTF-8 as the process's code page (activeCodePage, Windows 10 1903 and
  // later), so the command line and the file names of the "A" calls reach the program in UTF-8.
  // The window keeps the system's code page: its texts are code page 1251 on Unicode windows.
  bool utf8CodePage;
  std::vector<window::VersionString> strings;  // the version record's strings, UTF-8

  // The version record: the program's strings with the numbers, language and code page of res/.
  window::VersionRecord VersionRecord() const;
};

// The program named `name` ("instrument-search", "instrument-scan"); null when there is none.
const ProgramResources* FindProgramResources(std::string_view name);

}  // namespace rc_script

// Writes a program's resources as a resource script for the Windows build, with the files it
// names (the window's icons as .ico files, the application manifest), into one folder:
//   is_export_rc FOLDER [PROGRAM]   writes FOLDER/PROGRAM.rc and its files; PROGRAM is
//                                   instrument-search (the window, the default) or instrument-scan
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "packaging/win32/ico_file.h"
#include "packaging/win32/manifest.h"
#include "packaging/win32/program_resources.h"
#include "packaging/win32/rc_script.h"
#include "platform/window/dialog_template.h"

namespace {

bool WriteFile(const std::filesystem::path& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  return static_cast<bool>(out.flush());
}

bool WriteAll(const std::filesystem::path& folder, const rc_script::ProgramResources& program) {
  if (program.window) {
    for (const window::IconResource& icon : window::ProgramIcons()) {
      if (!WriteFile(folder / rc_script::IconFileName(icon.id), rc_script::IcoFile(icon))) return false;
    }
  }
  if (!WriteFile(folder / rc_script::ManifestFileName(program), rc_script::ApplicationManifest(program))) {
    return false;
  }
  std::ostringstream script;
  rc_script::WriteScript(script, program);
  return WriteFile(folder / rc_script::ScriptFileName(program), script.str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s FOLDER [instrument-search|instrument-scan]\n", argv[0]);
    return 2;
  }
  const char* name = argc == 3 ? argv[2] : "instrument-search";
  const rc_script::ProgramResources* program = rc_script::FindProgramResources(name);
  if (!program) {
    std::fprintf(stderr, "%s: no Windows program is named %s\n", argv[0], name);
    return 2;
  }
  std::error_code error;
  std::filesystem::create_directories(argv[1], error);
  if (error || !WriteAll(argv[1], *program)) {
    std::fprintf(stderr, "%s: cannot write the resource script into %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}

// Writes the program's resources as a resource script for the Windows build, with the files it
// names (the icons as .ico files, the application manifest), into one folder:
//   is_export_rc FOLDER        writes FOLDER/instrument-search.rc and its files
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "packaging/win32/ico_file.h"
#include "packaging/win32/manifest.h"
#include "packaging/win32/rc_script.h"
#include "platform/window/dialog_template.h"

namespace {

bool WriteFile(const std::filesystem::path& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  return static_cast<bool>(out.flush());
}

bool WriteAll(const std::filesystem::path& folder) {
  for (const window::IconResource& icon : window::ProgramIcons()) {
    if (!WriteFile(folder / rc_script::IconFileName(icon.id), rc_script::IcoFile(icon))) return false;
  }
  if (!WriteFile(folder / rc_script::kManifestFileName,
                 rc_script::ApplicationManifest(window::ProgramVersionRecord()))) {
    return false;
  }
  std::ostringstream script;
  rc_script::WriteScript(script);
  return WriteFile(folder / "instrument-search.rc", script.str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  std::error_code error;
  std::filesystem::create_directories(argv[1], error);
  if (error || !WriteAll(argv[1])) {
    std::fprintf(stderr, "%s: cannot write the resource script into %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}

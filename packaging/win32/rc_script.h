// A program's resources as a resource script for windres or rc, written from the tables in res/ so
// the Windows executable carries the same resources the Linux program links as data: for the
// window the string table, the dialog templates, the icon, the version record and the manifest;
// for the command-line program its version record and manifest.
#pragma once

#include <ostream>
#include <string>

#include "packaging/win32/program_resources.h"

namespace rc_script {

// The script's own name (NAME.rc) and the files it names, written beside it: each icon's .ico
// and the application manifest (NAME.manifest).
std::string ScriptFileName(const ProgramResources& program);
std::string IconFileName(unsigned id);
std::string ManifestFileName(const ProgramResources& program);

// The script, UTF-8 (#pragma code_page(65001)); every resource but the manifest in the version
// record's language.
void WriteScript(std::ostream& out, const ProgramResources& program);

}  // namespace rc_script

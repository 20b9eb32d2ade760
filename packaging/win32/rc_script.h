// The program's resources as a resource script for windres or rc: the string table, the dialog
// templates, the icon, the version record and the manifest, written from the tables in res/ so
// the Windows executable carries the same resources the Linux program links as data.
#pragma once

#include <ostream>
#include <string>

namespace rc_script {

// Files the script names, written beside it: each icon's .ico and the application manifest.
std::string IconFileName(unsigned id);
inline constexpr const char* kManifestFileName = "instrument-search.manifest";

// The script, UTF-8 (#pragma code_page(65001)); every resource but the manifest in the version
// record's language.
void WriteScript(std::ostream& out);

}  // namespace rc_script

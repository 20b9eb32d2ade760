// The window executable's version record: 1.2.1.0, Russian (0x0419), code page 1251. Its numbers are
// the only ones: the Windows build gives instrument-scan.exe the same (packaging/win32).
#include "platform/window/dialog_template.h"

namespace {

constexpr window::VersionString kStrings[] = {
    {"CompanyName", "НПП \"ВЕЛТРА\""},
    {"FileDescription", "Поиск приборов ВАРНИСТ"},
    {"FileVersion", "1, 2, 1, 0"},
    {"InternalName", "instrument-search"},
    {"LegalCopyright", "НПП \"ВЕЛТРА\""},
    {"OriginalFilename", "instrument-search.exe"},
    {"ProductName", "Поиск приборов ВАРНИСТ"},
    {"ProductVersion", "1, 2, 1, 0"},
};

constexpr window::VersionRecord kVersion = {
    {1, 2, 1, 0}, {1, 2, 1, 0}, 0, window::VOS__WINDOWS32, window::VFT_APP, 0x0419, 1251, kStrings,
};

}  // namespace

const window::VersionRecord& window::ProgramVersionRecord() { return kVersion; }

#include "packaging/win32/rc_script.h"

#include <cstdio>
#include <string_view>

#include "packaging/win32/rc_text.h"
#include "platform/text/string_table.h"
#include "platform/window/dialog_template.h"

namespace rc_script {

namespace {

// Bits a CONTROL statement sets on its own; a control without them says NOT.
constexpr DWORD kControlDefaults = WS_CHILD | WS_VISIBLE;

// Always eight upper-case hex digits: 16 gives "0x00000010".
std::string Hex(DWORD value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

std::string ControlStyle(DWORD style) {
  std::string text = Hex(style);
  // Example: a style of 0x40000000 (WS_CHILD alone) gives "0x40000000 | NOT 0x10000000". This
  // takes off the WS_VISIBLE that CONTROL adds on its own.
  if (const DWORD missing = kControlDefaults & ~style) text += " | NOT " + Hex(missing);
  return text;
}

// A null text is written as an empty string.
std::string Quoted(const char* utf8) { return QuotedString(ProgramText(utf8 ? utf8 : "")); }

// LANGUAGE takes the primary language and the sublanguage of a language id.
void WriteLanguage(std::ostream& out, WORD language) {
  char text[32];
  // A language id keeps the primary language in its low 10 bits and the sublanguage above them:
  // 0x0419 gives "LANGUAGE 0x19, 1".
  std::snprintf(text, sizeof text, "LANGUAGE 0x%X, %u\n\n", language & 0x3FFu, unsigned{language} >> 10);
  out << text;
}

void WriteManifest(std::ostream& out, const ProgramResources& program) {
  // Resource id 1 of type 24 is the application manifest.
  out << "1 24 " << QuotedString(ManifestFileName(program)) << "\n\n";
}

void WriteStringTable(std::ostream& out) {
  out << "STRINGTABLE\nBEGIN\n";
  for (const StringResource& entry : ProgramStringTable()) {
    // Each entry as its id and quoted text, in table order.
    out << "  " << entry.id << ", " << Quoted(entry.utf8) << '\n';
  }
  out << "END\n\n";
}

// The text of a control: a string, or a resource number (an SS_ICON static's icon).
std::string ControlText(const window::ControlTemplate& control) {
  // A nonzero textResource takes precedence over the text and is written unquoted.
  if (control.textResource != 0) return std::to_string(control.textResource);
  return Quoted(control.text);
}

void WriteControl(std::ostream& out, const window::ControlTemplate& control) {
  // The fields of a generic CONTROL statement, in order: text, id, class, style, x, y, width,
  // height and extended style.
  out << "  CONTROL " << ControlText(control) << ", " << control.id << ", " << QuotedString(control.windowClass) << ", "
      << ControlStyle(control.style) << ", " << control.x << ", " << control.y << ", " << control.cx << ", "
      << control.cy << ", " << Hex(control.exStyle) << '\n';
}

void WriteFont(std::ostream& out, const window::DialogTemplate& dialog) {
  const window::DialogFont& font = dialog.font;
  out << "FONT " << font.pointSize << ", " << QuotedString(font.typeface);
  // Weight, italic and charset are allowed only in a DIALOGEX FONT line. int{} makes the byte
  // fields print as numbers rather than characters.
  if (dialog.extended) out << ", " << font.weight << ", " << int{font.italic} << ", " << int{font.charset};
  out << '\n';
}

void WriteDialog(std::ostream& out, const window::DialogTemplate& dialog) {
  out << dialog.id << (dialog.extended ? " DIALOGEX " : " DIALOG ") << dialog.x << ", " << dialog.y << ", " << dialog.cx
      << ", " << dialog.cy << '\n';
  out << "STYLE " << Hex(dialog.style) << '\n';
  // EXSTYLE is left out when it is zero.
  if (dialog.exStyle != 0) out << "EXSTYLE " << Hex(dialog.exStyle) << '\n';
  out << "CAPTION " << Quoted(dialog.caption) << '\n';
  WriteFont(out, dialog);
  out << "BEGIN\n";
  for (const window::ControlTemplate& control : dialog.controls) WriteControl(out, control);
  out << "END\n\n";
}

void WriteIcons(std::ostream& out) {
  for (const window::IconResource& icon : window::ProgramIcons()) {
    // Each icon's id with the .ico file that export_rc writes under the same name.
    out << icon.id << " ICON " << QuotedString(IconFileName(icon.id)) << "\n\n";
  }
}

std::string VersionNumbers(const std::array<WORD, 4>& version) {
  return std::to_string(version[0]) + ", " + std::to_string(version[1]) + ", " + std::to_string(version[2]) + ", " +
         std::to_string(version[3]);
}

// The StringFileInfo block's name: language and code page, eight hexadecimal digits.
std::string TranslationKey(const window::VersionRecord& version) {
  char key[16];
  // Example: language 0x0419 and code page 1251 give "041904E3".
  std::snprintf(key, sizeof key, "%04X%04X", version.language, version.codePage);
  return key;
}

void WriteVersion(std::ostream& out, const window::VersionRecord& version) {
  // The two version lines use comma-separated numbers. FILESUBTYPE is always 0.
  out << "1 VERSIONINFO\n"
      << "FILEVERSION " << VersionNumbers(version.fileVersion) << '\n'
      << "PRODUCTVERSION " << VersionNumbers(version.productVersion) << '\n'
      << "FILEFLAGSMASK 0x3F\n"
      << "FILEFLAGS " << Hex(version.fileFlags) << '\n'
      << "FILEOS " << Hex(version.fileOS) << '\n'
      << "FILETYPE " << Hex(version.fileType) << '\n'
      << "FILESUBTYPE 0x0\n"
      << "BEGIN\n  BLOCK \"StringFileInfo\"\n  BEGIN\n    BLOCK \"" << TranslationKey(version) << "\"\n    BEGIN\n";
  for (const window::VersionString& entry : version.strings) {
    out << "      VALUE " << QuotedString(entry.key) << ", " << Quoted(entry.value) << '\n';
  }
  // The Translation value is the same language and code-page pair as TranslationKey's block name,
  // with the language in hex and the code page in decimal.
  out << "    END\n  END\n  BLOCK \"VarFileInfo\"\n  BEGIN\n"
      << "    VALUE \"Translation\", " << Hex(version.language) << ", " << version.codePage << '\n'
      << "  END\nEND\n";
}

}  // namespace

std::string ScriptFileName(const ProgramResources& program) { return std::string(program.name) + ".rc"; }

std::string IconFileName(unsigned id) { return "icon-" + std::to_string(id) + ".ico"; }

std::string ManifestFileName(const ProgramResources& program) { return std::string(program.name) + ".manifest"; }

void WriteScript(std::ostream& out, const ProgramResources& program) {
  const window::VersionRecord version = program.VersionRecord();
  // Code page 65001 makes the resource compiler read the script as UTF-8.
  out << "// The resources of " << program.name << ", written by is_export_rc from the tables in res/.\n"
      << "#pragma code_page(65001)\n\n";
  // Language 0 covers the manifest alone. The program's language then covers everything written
  // after it.
  WriteLanguage(out, 0);
  WriteManifest(out, program);
  WriteLanguage(out, version.language);
  if (program.window) {
    WriteStringTable(out);
    WriteIcons(out);
    for (const window::DialogTemplate& dialog : window::ProgramDialogTemplates()) WriteDialog(out, dialog);
  }
  WriteVersion(out, version);
}

}  // namespace rc_script

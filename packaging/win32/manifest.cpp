/*
 * Assembles the application manifest as text from fixed XML pieces in a set order. The pieces are
 * the head, the assembly identity, an optional description, the common controls for the window
 * program, the supported systems, and the DPI setting with an optional UTF-8 code page. The trust
 * info closes the document. Only the name, the version and the description are computed. They come
 * from the program's version record, and their text goes through XmlText.
 */
#include "packaging/win32/manifest.h"

#include <string_view>

namespace rc_script {

namespace {

// Opens the assembly element that kTail closes.
constexpr std::string_view kHead = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">
)";

// Asks for version 6 of the common controls. Added only when program.window is set.
constexpr std::string_view kCommonControls = R"(  <dependency>
    <dependentAssembly>
      <assemblyIdentity type="win32" name="Microsoft.Windows.Common-Controls" version="6.0.0.0"
                        processorArchitecture="*" publicKeyToken="6595b64144ccf1df" language="*"/>
    </dependentAssembly>
  </dependency>
)";

// The systems the program is written for, by their compatibility GUIDs: each runs it with its
// own behaviour rather than with the shims it keeps for programs of Vista's time.
constexpr std::string_view kSupportedSystems = R"(  <compatibility xmlns="urn:schemas-microsoft-com:compatibility.v1">
    <application>
      <!-- Windows Vista -->
      <supportedOS Id="{e2011457-1546-43c5-a5fe-008deee3d3f0}"/>
      <!-- Windows 7 -->
      <supportedOS Id="{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"/>
      <!-- Windows 8 -->
      <supportedOS Id="{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}"/>
      <!-- Windows 8.1 -->
      <supportedOS Id="{1f676c76-80e1-4239-95bb-83d0f6d0da78}"/>
      <!-- Windows 10 and Windows 11 -->
      <supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>
    </application>
  </compatibility>
)";

// Opens the windowsSettings element that kSettingsTail closes, with the UTF-8 code page optionally
// between them.
constexpr std::string_view kSettingsHead = R"(  <application xmlns="urn:schemas-microsoft-com:asm.v3">
    <windowsSettings>
      <dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true</dpiAware>
)";

// Systems before Windows 10 version 1903 ignore it and keep the system's code page.
constexpr std::string_view kUtf8CodePage =
    R"(      <activeCodePage xmlns="http://schemas.microsoft.com/SMI/2019/WindowsSettings">UTF-8</activeCodePage>
)";

constexpr std::string_view kSettingsTail = R"(    </windowsSettings>
  </application>
)";

// Asks to run with the invoker's own rights, and ends the document.
constexpr std::string_view kTail = R"(  <trustInfo xmlns="urn:schemas-microsoft-com:asm.v3">
    <security>
      <requestedPrivileges>
        <requestedExecutionLevel level="asInvoker" uiAccess="false"/>
      </requestedPrivileges>
    </security>
  </trustInfo>
</assembly>
)";

// The characters XML gives a meaning to, as entities.
std::string XmlText(std::string_view text) {
  // Example: A&B becomes A&amp;B. Apostrophes pass unchanged; the values here are written in
  // double-quoted attributes or as element text.
  std::string out;
  for (char ch : text) {
    switch (ch) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += ch;
    }
  }
  return out;
}

std::string DottedVersion(const std::array<WORD, 4>& version) {
  return std::to_string(version[0]) + '.' + std::to_string(version[1]) + '.' + std::to_string(version[2]) + '.' +
         std::to_string(version[3]);
}

}  // namespace

std::string ApplicationManifest(const ProgramResources& program) {
  const window::VersionRecord version = program.VersionRecord();
  std::string manifest(kHead);
  manifest += "  <assemblyIdentity type=\"win32\" name=\"" + XmlText(program.name) + "\" version=\"" +
              DottedVersion(version.fileVersion) + "\" processorArchitecture=\"*\"/>\n";
  // The description element is left out when the record has no FileDescription string.
  if (const char* description = window::FindVersionString(version, "FileDescription")) {
    manifest += "  <description>" + XmlText(description) + "</description>\n";
  }
  if (program.window) manifest += kCommonControls;
  manifest += kSupportedSystems;
  manifest += kSettingsHead;
  if (program.utf8CodePage) manifest += kUtf8CodePage;
  manifest += kSettingsTail;
  // kTail closes the assembly element, so it must come last.
  return manifest + std::string(kTail);
}

}  // namespace rc_script

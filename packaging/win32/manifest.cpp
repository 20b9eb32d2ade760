#include "packaging/win32/manifest.h"

#include <string_view>

namespace rc_script {

namespace {

constexpr std::string_view kHead = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">
)";

constexpr std::string_view kBody = R"(  <dependency>
    <dependentAssembly>
      <assemblyIdentity type="win32" name="Microsoft.Windows.Common-Controls" version="6.0.0.0"
                        processorArchitecture="*" publicKeyToken="6595b64144ccf1df" language="*"/>
    </dependentAssembly>
  </dependency>
  <application xmlns="urn:schemas-microsoft-com:asm.v3">
    <windowsSettings>
      <dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true</dpiAware>
    </windowsSettings>
  </application>
  <trustInfo xmlns="urn:schemas-microsoft-com:asm.v3">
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

std::string ApplicationManifest(const window::VersionRecord& version) {
  std::string manifest(kHead);
  manifest += "  <assemblyIdentity type=\"win32\" name=\"instrument-search\" version=\"" +
              DottedVersion(version.fileVersion) + "\" processorArchitecture=\"*\"/>\n";
  if (const char* description = window::FindVersionString(version, "FileDescription")) {
    manifest += "  <description>" + XmlText(description) + "</description>\n";
  }
  return manifest + std::string(kBody);
}

}  // namespace rc_script

// The two Windows programs' resources as is_export_rc writes them: one version (res/'s) with each
// program's own name, each manifest with what that program asks of the system, each script with
// that program's resources alone.
#include "packaging/win32/program_resources.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "packaging/win32/manifest.h"
#include "packaging/win32/rc_script.h"
#include "platform/window/dialog_template.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The expected facts for each program, checked against the table FindProgramResources serves.
struct ProgramCase {
  const char* name;
  const char* originalFilename;
  bool window;
  bool utf8CodePage;
};

constexpr ProgramCase kPrograms[] = {
    {.name = "instrument-search", .originalFilename = "instrument-search.exe", .window = true, .utf8CodePage = false},
    {.name = "instrument-scan", .originalFilename = "instrument-scan.exe", .window = false, .utf8CodePage = true},
};

// The whole script as one string, for substring checks.
std::string Script(const rc_script::ProgramResources& program) {
  std::ostringstream script;
  rc_script::WriteScript(script, program);
  return script.str();
}

TEST(ProgramResourcesTest, EachProgramHasTheWindowsVersionAndItsOwnName) {
  // The shared record whose version numbers and common strings every program must carry.
  const window::VersionRecord& window = window::ProgramVersionRecord();
  for (const ProgramCase& c : kPrograms) {
    SCOPED_TRACE(c.name);
    const rc_script::ProgramResources* program = rc_script::FindProgramResources(c.name);
    ASSERT_NE(program, nullptr);
    const window::VersionRecord record = program->VersionRecord();
    EXPECT_EQ(record.fileVersion, window.fileVersion);
    EXPECT_EQ(record.productVersion, window.productVersion);
    EXPECT_EQ(record.language, window.language);
    EXPECT_EQ(record.codePage, window.codePage);
    // Strings that must equal the shared record's. ASSERT_NE comes first, so a missing key stops
    // the check before EXPECT_STREQ is handed null.
    for (const char* key : {"FileVersion", "ProductVersion", "ProductName", "CompanyName", "LegalCopyright"}) {
      SCOPED_TRACE(key);
      ASSERT_NE(window::FindVersionString(record, key), nullptr);
      EXPECT_STREQ(window::FindVersionString(record, key), window::FindVersionString(window, key));
    }
    // The strings that name the program must be each program's own.
    EXPECT_STREQ(window::FindVersionString(record, "OriginalFilename"), c.originalFilename);
    EXPECT_STREQ(window::FindVersionString(record, "InternalName"), c.name);
  }
  const auto description = [](const char* name) {
    return std::string(
        window::FindVersionString(rc_script::FindProgramResources(name)->VersionRecord(), "FileDescription"));
  };
  // The scan program replaces its FileDescription, so the two descriptions must differ.
  EXPECT_NE(description("instrument-scan"), description("instrument-search"));
  // Only the two Windows programs are in the table; any other name gives null.
  EXPECT_EQ(rc_script::FindProgramResources("instrument-sim"), nullptr);
}

TEST(ProgramResourcesTest, ManifestAsksWhatTheProgramNeeds) {
  const auto& version = window::ProgramVersionRecord().fileVersion;
  // The dotted version is built here separately, to check the version written in the manifest's
  // assembly identity.
  const std::string dotted = std::to_string(version[0]) + '.' + std::to_string(version[1]) + '.' +
                             std::to_string(version[2]) + '.' + std::to_string(version[3]);
  for (const ProgramCase& c : kPrograms) {
    SCOPED_TRACE(c.name);
    const std::string manifest = rc_script::ApplicationManifest(*rc_script::FindProgramResources(c.name));
    EXPECT_THAT(manifest, HasSubstr("name=\"" + std::string(c.name) + "\" version=\"" + dotted + "\""));
    EXPECT_THAT(manifest, HasSubstr("<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>"));
    EXPECT_THAT(manifest, HasSubstr(">true</dpiAware>"));
    // All five supportedOS entries must appear in every manifest.
    for (const char* system : {"e2011457-1546-43c5-a5fe-008deee3d3f0", "35138b9a-5d96-4fbd-8e2d-a2440225f93a",
                               "4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38", "1f676c76-80e1-4239-95bb-83d0f6d0da78",
                               "8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a"}) {
      EXPECT_THAT(manifest, HasSubstr("<supportedOS Id=\"{" + std::string(system) + "}\"/>"));
    }
    // The matchers are built once, then applied as they are or negated, according to each
    // program's flags.
    const auto utf8 = HasSubstr(">UTF-8</activeCodePage>");
    const auto commonControls = HasSubstr("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"");
    if (c.utf8CodePage) {
      EXPECT_THAT(manifest, utf8);
    } else {
      EXPECT_THAT(manifest, Not(utf8));
    }
    if (c.window) {
      EXPECT_THAT(manifest, commonControls);
    } else {
      EXPECT_THAT(manifest, Not(commonControls));
    }
  }
}

TEST(ProgramResourcesTest, ScriptHoldsTheProgramsResourcesAlone) {
  for (const ProgramCase& c : kPrograms) {
    SCOPED_TRACE(c.name);
    const rc_script::ProgramResources& program = *rc_script::FindProgramResources(c.name);
    const std::string script = Script(program);
    EXPECT_EQ(rc_script::ScriptFileName(program), std::string(c.name) + ".rc");
    // The manifest must appear as resource id 1 of type 24, under the program's own file name.
    EXPECT_THAT(script, HasSubstr("1 24 \"" + std::string(c.name) + ".manifest\""));
    // WriteVersion prints FILEVERSION as comma-separated numbers, so this check ties the shared
    // FileVersion string to that exact form.
    EXPECT_THAT(
        script,
        HasSubstr("1 VERSIONINFO\nFILEVERSION " +
                  std::string(window::FindVersionString(window::ProgramVersionRecord(), "FileVersion")) + "\n"));
    EXPECT_THAT(script, HasSubstr("VALUE \"OriginalFilename\", \"" + std::string(c.originalFilename) + "\""));
    // Parts only the window script may hold. " DIALOG" with its leading space also matches "
    // DIALOGEX". All three must be present for the window program and absent for the console
    // program.
    for (const char* windowPart : {"STRINGTABLE", " DIALOG", " ICON "}) {
      SCOPED_TRACE(windowPart);
      if (c.window) {
        EXPECT_THAT(script, HasSubstr(windowPart));
      } else {
        EXPECT_THAT(script, Not(HasSubstr(windowPart)));
      }
    }
  }
}

}  // namespace

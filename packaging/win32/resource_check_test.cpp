// Checks the resources of a Windows executable built from the generated resource script against
// the tables in res/: every text in UTF-16 as the program has it, the templates' styles, the
// version numbers, the icon's pixels. Run by rc_test, which builds the executable and extracts its
// resources with `wrestool -x --raw` into the folder named by IS_RC_EXTRACTED
// (files program.exe_TYPE_NAME_LANGUAGE); without it the tests are skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/text/codepage1251.h"
#include "platform/text/string_table.h"
#include "platform/window/dialog_template.h"
#include "res/resource.h"

namespace {

constexpr unsigned kRtIcon = 3;
constexpr unsigned kRtDialog = 5;
constexpr unsigned kRtString = 6;
constexpr unsigned kRtGroupIcon = 14;
constexpr unsigned kRtVersion = 16;
constexpr unsigned kRtManifest = 24;

class ExtractedResources : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* folder = std::getenv("IS_RC_EXTRACTED");
    if (!folder) GTEST_SKIP() << "IS_RC_EXTRACTED names no folder of extracted resources (rc_test sets it)";
    folder_ = folder;
  }

  // The data of resource TYPE/NAME in `language`; empty (and a failure) when the executable has none.
  std::string Resource(unsigned type, unsigned name, unsigned language) const {
    std::string path =
        folder_ + "/program.exe_" + std::to_string(type) + '_' + std::to_string(name) + '_' + std::to_string(language);
    if (type == kRtGroupIcon) path += ".ico";  // wrestool's name for a group, raw as the others
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << "no resource " << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::string Resource(unsigned type, unsigned name) const {
    return Resource(type, name, window::ProgramVersionRecord().language);
  }

 private:
  std::string folder_;
};

// A table's text as the executable stores it: UTF-16LE bytes of the program's code page 1251 text.
std::string Utf16Bytes(const char* utf8) {
  std::string bytes;
  for (char16_t unit : Cp1251ToUtf16(Utf8ToCp1251(utf8))) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

unsigned Word(const std::string& data, std::size_t offset) {
  return static_cast<unsigned char>(data.at(offset)) | static_cast<unsigned char>(data.at(offset + 1)) << 8;
}

DWORD Dword(const std::string& data, std::size_t offset) {
  return static_cast<DWORD>(Word(data, offset) | Word(data, offset + 2) << 16);
}

// Entry `index` of a string-table block: sixteen counted UTF-16 strings, as UTF-16LE bytes.
std::string BlockEntry(const std::string& block, unsigned index) {
  std::size_t offset = 0;
  for (unsigned i = 0; i < index; ++i) offset += 2 + 2 * Word(block, offset);
  return block.substr(offset + 2, 2 * Word(block, offset));
}

TEST_F(ExtractedResources, StringTableHoldsEveryTextInUtf16) {
  for (const StringResource& entry : ProgramStringTable()) {
    SCOPED_TRACE("string " + std::to_string(entry.id));
    const std::string block = Resource(kRtString, entry.id / 16 + 1);
    if (block.empty()) continue;
    EXPECT_EQ(BlockEntry(block, entry.id % 16), Utf16Bytes(entry.utf8));
  }
}

TEST_F(ExtractedResources, DialogsKeepTheirFormStylesAndTexts) {
  for (const window::DialogTemplate& dialog : window::ProgramDialogTemplates()) {
    SCOPED_TRACE("dialog " + std::to_string(dialog.id));
    const std::string data = Resource(kRtDialog, dialog.id);
    if (data.empty()) continue;
    const bool extended = Word(data, 0) == 1 && Word(data, 2) == 0xFFFF;
    EXPECT_EQ(extended, dialog.extended);
    EXPECT_EQ(Dword(data, extended ? 12 : 0), dialog.style);
    EXPECT_EQ(Dword(data, extended ? 8 : 4), dialog.exStyle);
    EXPECT_NE(data.find(Utf16Bytes(dialog.caption)), std::string::npos) << "caption " << dialog.caption;
    EXPECT_NE(data.find(Utf16Bytes(dialog.font.typeface)), std::string::npos);
    for (const window::ControlTemplate& control : dialog.controls) {
      if (control.text && *control.text) {
        EXPECT_NE(data.find(Utf16Bytes(control.text)), std::string::npos) << "control text " << control.text;
      }
    }
  }
}

TEST_F(ExtractedResources, VersionHoldsItsNumbersAndStrings) {
  const window::VersionRecord& record = window::ProgramVersionRecord();
  const std::string data = Resource(kRtVersion, 1);
  const std::size_t fixed = data.find("\xBD\x04\xEF\xFE");  // VS_FIXEDFILEINFO's signature
  ASSERT_NE(fixed, std::string::npos);
  const auto& file = record.fileVersion;
  EXPECT_EQ(Dword(data, fixed + 8), static_cast<DWORD>(file[0] << 16 | file[1]));
  EXPECT_EQ(Dword(data, fixed + 12), static_cast<DWORD>(file[2] << 16 | file[3]));
  EXPECT_EQ(Dword(data, fixed + 36), record.fileType);
  for (const window::VersionString& entry : record.strings) {
    SCOPED_TRACE(entry.key);
    EXPECT_NE(data.find(Utf16Bytes(entry.key) + std::string(2, '\0')), std::string::npos);
    EXPECT_NE(data.find(Utf16Bytes(entry.value)), std::string::npos);
  }
  const std::string translation{static_cast<char>(record.language & 0xFF), static_cast<char>(record.language >> 8),
                                static_cast<char>(record.codePage & 0xFF), static_cast<char>(record.codePage >> 8)};
  const std::size_t key = data.find(Utf16Bytes("Translation") + std::string(2, '\0'));
  ASSERT_NE(key, std::string::npos);
  EXPECT_NE(data.find(translation, key), std::string::npos);
}

// Every image of the icon group is the table's image: its size, and each pixel's palette index
// (rows stored bottom up, 4 bits a pixel) where the mask leaves it opaque.
TEST_F(ExtractedResources, IconGroupHoldsTheTablesImages) {
  const window::IconResource* icon = window::FindIconResource(IDI_MAIN);
  ASSERT_NE(icon, nullptr);
  const std::string group = Resource(kRtGroupIcon, IDI_MAIN);
  ASSERT_GE(group.size(), 6u);
  ASSERT_EQ(Word(group, 4), icon->images.size());
  for (std::size_t i = 0; i < icon->images.size(); ++i) {
    const window::IconImage& image = icon->images[i];
    SCOPED_TRACE("image " + std::to_string(image.width));
    const std::size_t entry = 6 + 14 * i;
    EXPECT_EQ(static_cast<unsigned char>(group.at(entry)), image.width);
    const std::string bitmap = Resource(kRtIcon, Word(group, entry + 12));
    if (bitmap.empty()) continue;
    ASSERT_EQ(Dword(bitmap, 4), static_cast<DWORD>(image.width));
    const std::size_t pixels = 40 + 16 * 4;
    const std::size_t stride = static_cast<std::size_t>(image.width + 7) / 8 * 4;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        const int index = window::IconPixelIndex(image, x, y);
        if (index < 0) continue;
        const auto byte = static_cast<unsigned char>(bitmap.at(
            pixels + static_cast<std::size_t>(image.height - 1 - y) * stride + static_cast<std::size_t>(x) / 2));
        ASSERT_EQ(x % 2 == 0 ? byte >> 4 : byte & 0x0F, index) << "pixel " << x << ", " << y;
      }
    }
  }
}

TEST_F(ExtractedResources, ManifestAsksForCommonControlsSixSystemDpiAndTheUsersRights) {
  const std::string manifest = Resource(kRtManifest, 1, 0);
  for (const char* part : {"name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
                           "<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true</dpiAware>",
                           "<requestedExecutionLevel level=\"asInvoker\""}) {
    EXPECT_NE(manifest.find(part), std::string::npos) << part;
  }
}

}  // namespace

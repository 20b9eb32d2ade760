// The version record compiled into the executable.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/window/dialog_template.h"

namespace {

// The numeric versions and the "FileVersion" and "ProductVersion" strings must agree on 1, 2, 1,
// 0; the flags are 0 and the code page is 1251.
TEST(VersionRecordTest, IsVersionOneTwoOneZeroInRussian) {
  const window::VersionRecord& record = window::ProgramVersionRecord();
  EXPECT_THAT(record.fileVersion, ::testing::ElementsAre(1, 2, 1, 0));
  EXPECT_THAT(record.productVersion, ::testing::ElementsAre(1, 2, 1, 0));
  EXPECT_EQ(record.language, 0x0419);
  EXPECT_EQ(record.codePage, 1251);
  EXPECT_EQ(record.fileType, window::VFT_APP);
  EXPECT_EQ(record.fileOS, window::VOS__WINDOWS32);
  EXPECT_EQ(record.fileFlags, 0u);
  for (const char* key : {"FileVersion", "ProductVersion"}) {
    SCOPED_TRACE(key);
    // ASSERT ends the test at a missing key, before its string is compared.
    ASSERT_NE(window::FindVersionString(record, key), nullptr);
    EXPECT_STREQ(window::FindVersionString(record, key), "1, 2, 1, 0");
  }
  EXPECT_STREQ(window::FindVersionString(record, "ProductName"), "Поиск приборов ВАРНИСТ");
  EXPECT_STREQ(window::FindVersionString(record, "CompanyName"), "НПП \"ВЕЛТРА\"");
  // A key the record lacks gives nullptr, not an empty string.
  EXPECT_EQ(window::FindVersionString(record, "NoSuchField"), nullptr);
}

}  // namespace

// Every JSON text a test of instrument-scan makes is kept, one file each, in IS_KEPT_JSON_DIR;
// after the tests, check_json_schema.py holds each to the schema the program installs
// (scan/instrument-scan.schema.json), so a field the program writes without the schema naming
// it fails. The files are named after the test that made them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace scan_test {

enum class JsonKind {
  kDocument,  // one document: a scan's or --list's
  kLines,     // one document a line: --monitor's
};

// Writes `text` to the folder and gives it back, so that a test parses what was kept.
inline std::string KeptJson(std::string text, JsonKind kind = JsonKind::kDocument) {
  static int kept = 0;
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "outside-a-test";
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  const std::filesystem::path folder = IS_KEPT_JSON_DIR;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  const std::filesystem::path file =
      folder / (name + "-" + std::to_string(++kept) + (kind == JsonKind::kLines ? ".jsonl" : ".json"));
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) ADD_FAILURE() << "could not keep a JSON text in " << file;
  return text;
}

}  // namespace scan_test

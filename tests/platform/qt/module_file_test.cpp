/*
 * Tests ModuleFileProblem, which returns an empty string for a module file it accepts and
 * otherwise a message that begins by naming the problem. The fixture makes a private directory
 * under /tmp for each test, reads the real module named by IS_WINDOW_MODULE_FILE into memory, and
 * removes the directory afterwards. The table test builds each bad file in that directory from the
 * module's bytes, by changing one byte, cutting it short or copying another file. It then checks
 * only the start of the message it gets back.
 */
#include "platform/qt/module_file.h"

#include <elf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes; a missing file yields an empty string, which SetUp's size
// check then rejects.
std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Binary mode keeps the bytes exactly as given, and the temporary stream is flushed and closed at
// the end of the statement.
void Write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

class ModuleFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the six X's in place, so the pattern must be a writable array and not a
    // string literal.
    char pattern[] = "/tmp/module_file_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    module_ = Contents(IS_WINDOW_MODULE_FILE);
    // The "cut to 100,000 bytes" case only cuts anything if the module is longer than that, so a
    // smaller module fails here instead.
    ASSERT_GT(module_.size(), 100000u);
  }
  // remove_all also takes away the folder and the FIFO that some cases make.
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
  std::string module_;
};

TEST_F(ModuleFileTest, TheBuildsOwnModulePasses) {
  // The module checked against its own build string must get the empty string, meaning no problem.
  EXPECT_EQ(qt_window::ModuleFileProblem(IS_WINDOW_MODULE_FILE, IS_WINDOW_MODULE_BUILD), "");
}

// Each case makes a file from the real module (or from nothing) and names the problem it must get.
TEST_F(ModuleFileTest, RefusesWhatTheLoaderWouldTrust) {
  // Each helper returns a fresh copy of the module, so the cases never change module_ itself.
  const auto withByte = [this](size_t offset, char value) {
    std::string bytes = module_;
    bytes[offset] = value;
    return bytes;
  };
  const auto cutTo = [this](size_t size) { return module_.substr(0, size); };
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    std::string build;
    std::string problem;  // the start of the expected problem
  };
  const std::string build = IS_WINDOW_MODULE_BUILD;
  // The class case swaps ELFCLASS32 (1) and ELFCLASS64 (2): with a 64-bit module, 1 + 2 - 2 gives
  // 1. The last case passes the real module with the build "0.0.1", so only the version check can
  // fail.
  const Case cases[] = {
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }, build, "is not a regular file"},
      // A FIFO would hold a blocking open for ever.
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, build, "is not a regular file"},
      {"an empty file", [](const fs::path& p) { Write(p, ""); }, build, "is not an ELF file"},
      {"a text", [](const fs::path& p) { Write(p, std::string(200, 'x')); }, build, "is not an ELF file"},
      {"the module cut to 100,000 bytes", [&](const fs::path& p) { Write(p, cutTo(100000)); }, build,
       "is cut short: 100000 bytes of the "},
      // The section-header table ends the file; the loadable segments are all there.
      {"the module without its last bytes", [&](const fs::path& p) { Write(p, cutTo(module_.size() - 16)); }, build,
       "is cut short"},
      {"the other class",
       [&](const fs::path& p) { Write(p, withByte(EI_CLASS, ELFCLASS32 + ELFCLASS64 - module_[EI_CLASS])); }, build,
       "is built for another kind of machine"},
      {"another machine", [&](const fs::path& p) { Write(p, withByte(offsetof(Elf64_Ehdr, e_machine), 0x7f)); }, build,
       "is built for another kind of machine"},
      {"a module without the build note", [](const fs::path& p) { fs::copy_file(IS_DECOY_MODULE_FILE, p); }, build,
       "belongs to another version of the program (this is " + build + ")"},
      {"the module of another build", [&](const fs::path& p) { Write(p, module_); }, "0.0.1",
       "belongs to version " + build + " of the program (this is 0.0.1)"},
  };
  // n gives each case its own file, module0, module1 and so on, so no case finds the file left by
  // an earlier one.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = dir_ / ("module" + std::to_string(n++));
    c.make(path);
    const std::string problem = qt_window::ModuleFileProblem(path.string(), c.build);
    // Only the prefix is compared because the message may go on, for example after "bytes of the";
    // the full message is printed when they differ.
    EXPECT_EQ(problem.substr(0, c.problem.size()), c.problem) << problem;
  }
}

}  // namespace

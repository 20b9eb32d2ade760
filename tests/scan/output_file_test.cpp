// --output: the results replace the file complete or not at all. A reader sees the old file or
// the new one; a write that fails (a folder this user may not write, a full disk) leaves the old
// file as it was, no half-written file beside it, and exits 2.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/scan/program_run.h"
#include "tests/scan/scan_fixture.h"

namespace {

namespace fs = std::filesystem;
using scan_test::ProgramRun;
using scan_test::RunScanProgram;
using ::testing::HasSubstr;
using Json = nlohmann::json;

using OutputFileTest = scan_test::ScanFixture;

constexpr const char* kOldResults = "{\"old\": true}\n";

std::string Contents(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

void WriteFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The names in `folder`, to see that no temporary file stays behind.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// A folder of its own under the temporary folder, removed at the end.
class Folder {
 public:
  Folder() : path_(fs::temp_directory_path() / ("instrument-scan-output-" + std::to_string(::getpid()))) {
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~Folder() { fs::remove_all(path_); }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// A file system of `bytes` mounted on `where` for as long as it lives (the tests run as root).
class SmallTmpfs {
 public:
  SmallTmpfs(const fs::path& where, int bytes)
      : where_(where),
        mounted_(::mount("tmpfs", where.c_str(), "tmpfs", 0, ("size=" + std::to_string(bytes)).c_str()) == 0) {}
  ~SmallTmpfs() {
    if (mounted_) ::umount2(where_.c_str(), MNT_DETACH);
  }
  bool Mounted() const { return mounted_; }

 private:
  fs::path where_;
  bool mounted_;
};

// The results go to the file and nothing to standard output; a file that was there is replaced
// whole, with the mode any new file of this user gets; a symbolic link stays a link to it.
TEST_F(OutputFileTest, ResultsReplaceTheFileWhole) {
  ASSERT_TRUE(Simulate("port 1\naddress 5 name ZRN101 date 150303 maker VELTRA\n"));
  const Folder folder;
  const fs::path results = folder.Path() / "found.json";
  WriteFile(results, kOldResults);
  fs::create_symlink("found.json", folder.Path() / "latest.json");

  const ProgramRun run =
      RunScanProgram({"--addresses", "5", "--format", "json", "--output", (folder.Path() / "latest.json").string()},
                     simulator_->PortMap());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  const Json document = Json::parse(Contents(results));
  EXPECT_EQ(document["ports"][0]["instruments"][0]["address"], 5);
  EXPECT_TRUE(fs::is_symlink(folder.Path() / "latest.json"));
  EXPECT_EQ(Names(folder.Path()), (std::vector<std::string>{"found.json", "latest.json"}));
  struct stat written {};
  ASSERT_EQ(::stat(results.c_str(), &written), 0);
  const mode_t mask = ::umask(022);
  ::umask(mask);
  EXPECT_EQ(written.st_mode & 0777, 0666 & ~mask);
}

// One scan, several files, each in the format its name says: what a timer keeps for its
// collectors.
TEST_F(OutputFileTest, EachFileGetsTheFormatItsNameSays) {
  ASSERT_TRUE(Simulate("port 1\naddress 5 name ZRN101 date 150303 maker VELTRA\n"));
  const Folder folder;
  const ProgramRun run =
      RunScanProgram({"--addresses", "5", "--output", (folder.Path() / "scan.json").string(), "--output",
                      (folder.Path() / "scan.prom").string(), "--output", (folder.Path() / "scan.txt").string()},
                     simulator_->PortMap());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(Json::parse(Contents(folder.Path() / "scan.json"))["ports"][0]["instruments"][0]["address"], 5);
  EXPECT_THAT(Contents(folder.Path() / "scan.prom"), HasSubstr("\ninstrument_info{port=\"COM1\""));
  EXPECT_THAT(Contents(folder.Path() / "scan.txt"), HasSubstr("    5  ВАРНИСТ ЗРН-101  15.03.03"));
}

// A write that fails leaves the old file: a folder the user may not write (root writes
// anyway, so the program runs as nobody) and a full disk (a small tmpfs). --list writes
// through the same path, and needs no port that nobody may open.
TEST_F(OutputFileTest, AFailedWriteLeavesTheOldFileAndExits2) {
  ASSERT_TRUE(Simulate("port 1\naddress 5 name ZRN101\nport 2\nport 3\nport 4\n"));
  const Folder folder;
  {
    SCOPED_TRACE("a folder nobody may write");
    const fs::path results = folder.Path() / "ports.json";
    WriteFile(results, kOldResults);
    fs::permissions(folder.Path(), fs::perms(0755));
    const ProgramRun run = RunScanProgram({"--list", "--format", "json", "--output", results.string()},
                                          simulator_->PortMap(), nullptr, /*asNobody=*/true);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_THAT(run.err, HasSubstr("instrument-scan: the results could not be written to " + results.string() +
                                   ": Permission denied; nothing was written there"));
    EXPECT_EQ(Contents(results), kOldResults);
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"ports.json"});
  }
  {
    SCOPED_TRACE("a full disk");
    const fs::path disk = folder.Path() / "disk";
    fs::create_directory(disk);
    const SmallTmpfs tmpfs(disk, 8192);
    ASSERT_TRUE(tmpfs.Mounted()) << "mounting a tmpfs needs root";
    const fs::path results = disk / "found.json";
    WriteFile(results, kOldResults);
    WriteFile(disk / "filler", std::string(8192, 'x'));  // fills what is left, as far as it goes
    const ProgramRun run =
        RunScanProgram({"--addresses", "0-3", "--format", "json", "--output", results.string()}, simulator_->PortMap());
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_THAT(run.err, HasSubstr("No space left on device; nothing was written there"));
    EXPECT_EQ(Contents(results), kOldResults);
    EXPECT_EQ(Names(disk), (std::vector<std::string>{"filler", "found.json"}));
  }
}

}  // namespace

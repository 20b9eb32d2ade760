// Who else has a device open, over a /proc tree of the test's own: descriptors are symlinks to
// real device nodes, as in /proc/PID/fd, so only the device numbers decide.
#include "platform/serial/device_holders.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Process numbers far above any the kernel hands out, so none is this test's own.
constexpr const char* kHolder = "4000001";
constexpr const char* kFarEnd = "4000002";
constexpr const char* kOtherLinesFarEnd = "4000003";

class FakeProc : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::path(::testing::TempDir()) / "proc-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    char name[128] = {};
    ASSERT_EQ(::openpty(&master_, &slave_, name, nullptr, nullptr), 0);
    slavePath_ = name;
    struct stat node {};
    ASSERT_EQ(::stat(name, &node), 0);
    device_ = node.st_rdev;
    index_ = std::stoi(fs::path(slavePath_).filename().string());
  }
  void TearDown() override {
    ::close(master_);
    ::close(slave_);
    fs::remove_all(root_);
  }

  // Process `pid` called `name`, with descriptor `fd` leading to `target`.
  void Descriptor(const std::string& pid, const std::string& name, int fd, const fs::path& target) const {
    fs::create_directories(root_ / pid / "fd");
    fs::create_directories(root_ / pid / "fdinfo");
    std::ofstream(root_ / pid / "comm") << name << '\n';
    fs::create_symlink(target, root_ / pid / "fd" / std::to_string(fd));
  }
  // A /dev/ptmx descriptor serving pseudo-terminal `index`.
  void Master(const std::string& pid, const std::string& name, int fd, int index) const {
    Descriptor(pid, name, fd, "/dev/ptmx");
    std::ofstream(root_ / pid / "fdinfo" / std::to_string(fd))
        << "pos:\t0\nflags:\t02\nmnt_id:\t23\ntty-index:\t" << index << '\n';
  }

  fs::path root_;
  int master_ = -1;
  int slave_ = -1;
  std::string slavePath_;
  dev_t device_ = 0;
  int index_ = 0;
};

TEST_F(FakeProc, ProcessWithTheSlaveOpenHoldsIt) {
  Descriptor(kHolder, "cat", 3, slavePath_);
  Descriptor(kFarEnd, "other", 0, "/dev/null");
  const serial::HolderSearch search = serial::FindOtherHolder(device_, root_);
  ASSERT_TRUE(search.holder.has_value());
  EXPECT_EQ(serial::Describe(*search.holder), std::string("cat, PID ") + kHolder);
}

// The simulator keeps a descriptor of its slave open beside the master: it is the line's far
// end, not a holder. A master of another pseudo-terminal makes no far end of this one.
TEST_F(FakeProc, FarEndOfThePseudoTerminalIsNoHolderThoughItKeepsTheSlaveOpen) {
  Master(kFarEnd, "instrument-sim", 4, index_);
  Descriptor(kFarEnd, "instrument-sim", 5, slavePath_);
  EXPECT_FALSE(serial::FindOtherHolder(device_, root_).holder.has_value());

  Master(kOtherLinesFarEnd, "tmux", 4, index_ + 1);
  Descriptor(kOtherLinesFarEnd, "tmux", 5, slavePath_);
  const serial::HolderSearch search = serial::FindOtherHolder(device_, root_);
  ASSERT_TRUE(search.holder.has_value());
  EXPECT_EQ(search.holder->name, "tmux");
}

// Another node of the same device (a symlink, a copy made with mknod) is the same device.
TEST_F(FakeProc, DescriptorsAreComparedByDeviceNumberNotByPath) {
  const fs::path link = root_ / "serial-by-id-link";
  fs::create_symlink(slavePath_, link);
  Descriptor(kHolder, "picocom", 3, link);
  EXPECT_TRUE(serial::FindOtherHolder(device_, root_).holder.has_value());
}

TEST_F(FakeProc, FlockHolderIsReadFromTheLockTable) {
  struct stat node {};
  ASSERT_EQ(::stat(slavePath_.c_str(), &node), 0);
  char file[64];
  std::snprintf(file, sizeof file, "%02x:%02x:%llu", major(node.st_dev), minor(node.st_dev),
                static_cast<unsigned long long>(node.st_ino));
  Descriptor(kHolder, "picocom", 3, slavePath_);
  std::ofstream(root_ / "locks") << "1: POSIX  ADVISORY  WRITE 77 " << file << " 0 EOF\n"
                                 << "2: FLOCK  ADVISORY  WRITE 78 00:01:1 0 EOF\n"
                                 << "3: FLOCK  ADVISORY  WRITE " << kHolder << " " << file << " 0 EOF\n"
                                 << "3: -> FLOCK  ADVISORY  WRITE 79 " << file << " 0 EOF\n";
  const auto holder = serial::FlockHolder(node.st_dev, node.st_ino, root_);
  ASSERT_TRUE(holder.has_value());
  EXPECT_EQ(serial::Describe(*holder), std::string("picocom, PID ") + kHolder);
  EXPECT_FALSE(serial::FlockHolder(node.st_dev, node.st_ino + 1, root_).has_value());
}

}  // namespace

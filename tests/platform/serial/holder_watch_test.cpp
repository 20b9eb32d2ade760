// When an open looks through every process for another holder of the device: a file of the
// test's own stands for the device node (inotify reports its opens as a device node's), and the
// full look is a stand-in that counts its calls and says what it was told to.
#include "platform/serial/holder_watch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

constexpr milliseconds kNever{3'600'000};

// One open of the node by this program (the watch asked first, told after) or by someone else.
enum class Step { kOwnOpen, kOwnOpenWithOtherInside, kOtherOpen, kNewSearch };

class HolderWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    node_ = fs::path(::testing::TempDir()) / ("holder-watch-node-" + std::to_string(::getpid()));
    std::ofstream(node_).put('\0');
  }
  void TearDown() override { fs::remove(node_); }

  serial::HolderLook CountingLook() {
    return [this](dev_t) {
      ++looks_;
      serial::HolderSearch search;
      if (holderPresent_) search.holder = serial::ProcessRef{4242, "cat"};
      return search;
    };
  }

  struct stat Node() const {
    struct stat node {};
    EXPECT_EQ(::stat(node_.c_str(), &node), 0);
    return node;
  }

  static void OpenAndClose(const fs::path& path) { ::close(::open(path.c_str(), O_RDONLY | O_CLOEXEC)); }

  // The open an exchange makes: asks the watch, opens, tells it; whether a holder was reported.
  bool OwnOpen(serial::HolderWatch& watch, bool otherOpensMeanwhile = false) const {
    const bool held = watch.BeforeOpen(node_, Node()).holder.has_value();
    const int fd = ::open(node_.c_str(), O_RDONLY | O_CLOEXEC);
    watch.AfterOwnOpen(Node());
    if (otherOpensMeanwhile) OpenAndClose(node_);
    ::close(fd);
    return held;
  }

  void Run(serial::HolderWatch& watch, Step step) const {
    switch (step) {
      case Step::kOwnOpen:
        OwnOpen(watch);
        break;
      case Step::kOwnOpenWithOtherInside:
        OwnOpen(watch, true);
        break;
      case Step::kOtherOpen:
        OpenAndClose(node_);
        break;
      case Step::kNewSearch:
        watch.Forget();
        break;
    }
  }

  fs::path node_;
  std::atomic<int> looks_ = 0;
  std::atomic<bool> holderPresent_ = false;
};

struct LookCase {
  const char* name;
  std::vector<Step> steps;
  int looks;
};

const LookCase kLookCases[] = {
    {"twenty exchanges with nobody else look once", std::vector<Step>(20, Step::kOwnOpen), 1},
    {"another's open makes the next open look, once",
     {Step::kOwnOpen, Step::kOtherOpen, Step::kOwnOpen, Step::kOwnOpen, Step::kOwnOpen},
     2},
    {"an open by someone else between each of ours",
     {Step::kOwnOpen, Step::kOtherOpen, Step::kOwnOpen, Step::kOtherOpen, Step::kOwnOpen},
     3},
    {"another's open while ours is open is not taken for ours",
     {Step::kOwnOpen, Step::kOwnOpenWithOtherInside, Step::kOwnOpen, Step::kOwnOpen},
     2},
    {"a new search looks again", {Step::kOwnOpen, Step::kOwnOpen, Step::kNewSearch, Step::kOwnOpen}, 2},
};

TEST_F(HolderWatchTest, FullLooksAreMadeForTheFirstOpenAndAfterOthersOpens) {
  for (const LookCase& c : kLookCases) {
    SCOPED_TRACE(c.name);
    looks_ = 0;
    serial::HolderWatch watch(kNever, CountingLook());
    for (const Step step : c.steps) Run(watch, step);
    EXPECT_EQ(looks_, c.looks);
  }
}

// A holder found stays busy for as long as it holds, each open naming who holds it now; once
// it has gone, the watch takes over again.
TEST_F(HolderWatchTest, WhileAHolderIsFoundEveryOpenLooks) {
  serial::HolderWatch watch(kNever, CountingLook());
  holderPresent_ = true;
  EXPECT_TRUE(OwnOpen(watch));
  EXPECT_TRUE(OwnOpen(watch));
  holderPresent_ = false;
  EXPECT_FALSE(OwnOpen(watch));
  EXPECT_FALSE(OwnOpen(watch));
  EXPECT_EQ(looks_, 3);
}

// A holder the watch cannot see (another node of the device, a handed descriptor): the look
// made beside the opens once the interval has passed finds it, and an open soon after is
// refused. The bound is generous: the machine is shared.
TEST_F(HolderWatchTest, AHolderTheWatchCannotSeeIsFoundAfterTheInterval) {
  serial::HolderWatch watch(milliseconds(100), CountingLook());
  EXPECT_FALSE(OwnOpen(watch));
  holderPresent_ = true;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  bool refused = false;
  while (!refused && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(milliseconds(20));
    refused = OwnOpen(watch);
  }
  EXPECT_TRUE(refused);
}

// A node made anew at the port's path (an adapter unplugged and plugged in again) is watched
// anew, after a full look: the old watch saw nothing of what happened to the new node.
TEST_F(HolderWatchTest, ANodeMadeAnewIsLookedForInFull) {
  serial::HolderWatch watch(kNever, CountingLook());
  OwnOpen(watch);
  OwnOpen(watch);
  fs::remove(node_);
  std::ofstream(node_).put('\0');
  OwnOpen(watch);
  OwnOpen(watch);
  EXPECT_EQ(looks_, 2);
}

}  // namespace

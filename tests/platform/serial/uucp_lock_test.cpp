// Other programs' UUCP lock files: the names a device's lock may have, the two forms of the
// process number, and which locks hold a port (only those whose process runs). Everything
// happens in a temporary tree: no test reads or writes the machine's /run/lock.
#include "platform/serial/uucp_lock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/fifo_rescue.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// A temporary folder holding a fake /dev and a lock directory, removed afterwards.
class LockTree : public ::testing::Test {
 protected:
  // Builds dev/pts, dev/serial/by-id, an elsewhere folder beside dev, and the lock folder inside a
  // fresh mkdtemp directory, so every test starts from the same tree.
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "/uucp-lock-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    fs::create_directories(Dev() / "pts");
    fs::create_directories(Dev() / "serial/by-id");
    fs::create_directories(root_ / "elsewhere");
    fs::create_directories(Locks());
    // Empty regular files are enough as devices, because the name tests only need the paths to
    // exist; an absent one yields no names at all.
    for (const char* node : {"ttyUSB0", "pts/3"}) std::ofstream(Dev() / node) << "";
    std::ofstream(root_ / "elsewhere/ttyX") << "";
    // The relative target resolves from dev/serial/by-id two levels up to dev/ttyUSB0, so the
    // by-id name must give the lock name of ttyUSB0.
    fs::create_symlink("../../ttyUSB0", Dev() / "serial/by-id/usb-FTDI_A10K1234-if00-port0");
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path Dev() const { return root_ / "dev"; }
  fs::path Locks() const { return root_ / "lock"; }

  // An ofstream opened this way truncates, so rewriting one lock name keeps nothing of a longer
  // earlier content. Binary mode writes the bytes of the binary form unchanged.
  void WriteLock(const std::string& name, const std::string& content) const {
    std::ofstream(Locks() / name, std::ios::binary) << content;
  }

  fs::path root_;
};

struct NameCase {
  const char* name;
  const char* device;  // below the fake /dev
  std::vector<std::string> expected;
};

// ElementsAreArray compares in order, so the order matters. For pts/3, the path below /dev with
// its slash turned into an underscore comes before the bare file name.
const NameCase kNames[] = {
    {"a device right below /dev", "ttyUSB0", {"LCK..ttyUSB0"}},
    {"a device in a folder: its path and its bare name", "pts/3", {"LCK..pts_3", "LCK..3"}},
    {"a symlink names the device it points to", "serial/by-id/usb-FTDI_A10K1234-if00-port0", {"LCK..ttyUSB0"}},
    {"a device outside /dev has its bare name only", "../elsewhere/ttyX", {"LCK..ttyX"}},
    {"an absent device has no lock to look for", "ttyUSB9", {}},
};

TEST_F(LockTree, LockNamesFollowTheDevicePathBelowDev) {
  for (const NameCase& c : kNames) {
    SCOPED_TRACE(c.name);
    EXPECT_THAT(serial::LockFileNames(Dev() / c.device, Dev()), ElementsAreArray(c.expected));
  }
}

// The old binary form is the four bytes of a 32-bit number in this machine's byte order, with no
// newline.
std::string Binary(std::int32_t owner) {
  std::string bytes(sizeof owner, '\0');
  std::memcpy(bytes.data(), &owner, sizeof owner);
  return bytes;
}

struct OwnerCase {
  const char* name;
  std::string content;
  std::optional<pid_t> expected;
};

// The last cases bound a lock's size. A 24-byte HDB line with words is read, while 72 bytes
// (ten-column number, space, 60 letters, newline) or 300 digits give no owner, so the accepted
// size lies somewhere between.
const OwnerCase kOwners[] = {
    {"HDB: ten characters right-aligned and a newline", "      4242\n", 4242},
    {"HDB with the locker's words after the number, as minicom writes", "      4242 minicom root\n", 4242},
    {"a number without padding", "4242\n", 4242},
    {"the old binary form", Binary(4242), 4242},
    {"a negative number is read (and later ignored)", "        -1\n", -1},
    {"an empty file", "", std::nullopt},
    {"words without a number", "locked by me\n", std::nullopt},
    {"a number run into other text", "4242abc\n", std::nullopt},
    {"a file far longer than a lock", std::string(300, '7'), std::nullopt},
    {"a number with words that run past any lock", "      4242 " + std::string(60, 'x') + "\n", std::nullopt},
};

TEST_F(LockTree, OwnerIsReadInEitherForm) {
  for (const OwnerCase& c : kOwners) {
    SCOPED_TRACE(c.name);
    WriteLock("LCK..ttyUSB0", c.content);
    const serial::LockFileContent content = serial::ReadLockFile(Locks() / "LCK..ttyUSB0");
    EXPECT_EQ(content.owner, c.expected);
    // notAFile stays null for a regular file. An absent lock, checked after the loop, gives
    // neither an owner nor a kind.
    EXPECT_EQ(content.notAFile, nullptr);
  }
  const serial::LockFileContent absent = serial::ReadLockFile(Locks() / "LCK..absent");
  EXPECT_EQ(absent.owner, std::nullopt);
  EXPECT_EQ(absent.notAFile, nullptr);
}

// A child process that lives until the object goes, or that has already ended.
class Process {
 public:
  enum class State { kRunning, kEnded };
  // The child either sleeps in pause until a signal ends it, or leaves at once through _exit,
  // which skips the exit handlers and stream flushes it shares with the test process.
  explicit Process(State state) : pid_(::fork()) {
    if (pid_ == 0) {
      if (state == State::kRunning) ::pause();
      ::_exit(0);
    }
    // Waiting here reaps the ended child before Pid is used, so its number names no process, not
    // even a zombie.
    if (state == State::kEnded) Reap();
  }
  // Only a child still running is killed. pid_ is negative if fork failed, and an ended child was
  // reaped already, so waitpid never runs twice for one child.
  ~Process() {
    if (running_ && pid_ > 0) {
      ::kill(pid_, SIGKILL);
      Reap();
    }
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  pid_t Pid() const { return pid_; }

 private:
  void Reap() {
    ::waitpid(pid_, nullptr, 0);
    running_ = false;
  }
  pid_t pid_;
  bool running_ = true;
};

enum class Owner { kRunning, kEnded, kZero, kNegative, kThisProcess };

struct LiveCase {
  const char* name;
  const char* lockName;
  Owner owner;
  // binary selects the four-byte form over the ten-column text line; holds says whether
  // FindLiveLock must report the lock.
  bool binary;
  bool holds;
};

// Only the first two cases hold. The third names a reaped child, the zero, negative and own-number
// cases are refused whatever runs, and LCK..pts_4 is no name of pts/3.
const LiveCase kLiveCases[] = {
    {.name = "a running owner, HDB form",
     .lockName = "LCK..pts_3",
     .owner = Owner::kRunning,
     .binary = false,
     .holds = true},
    {.name = "a running owner, binary form, bare name",
     .lockName = "LCK..3",
     .owner = Owner::kRunning,
     .binary = true,
     .holds = true},
    {.name = "a stale lock: its process has ended",
     .lockName = "LCK..pts_3",
     .owner = Owner::kEnded,
     .binary = false,
     .holds = false},
    {.name = "process 0 would ask about our own process group",
     .lockName = "LCK..pts_3",
     .owner = Owner::kZero,
     .binary = false,
     .holds = false},
    {.name = "a negative number names no process",
     .lockName = "LCK..pts_3",
     .owner = Owner::kNegative,
     .binary = true,
     .holds = false},
    {.name = "this process writes no locks: its number was reused",
     .lockName = "LCK..pts_3",
     .owner = Owner::kThisProcess,
     .binary = false,
     .holds = false},
    {.name = "another device's lock",
     .lockName = "LCK..pts_4",
     .owner = Owner::kRunning,
     .binary = false,
     .holds = false},
};

// Both children are made once and shared by every case; the running one is killed when the test
// returns.
TEST_F(LockTree, OnlyALockWhoseProcessRunsHoldsThePort) {
  const Process running(Process::State::kRunning);
  const Process ended(Process::State::kEnded);
  ASSERT_GT(running.Pid(), 0);
  ASSERT_GT(ended.Pid(), 0);
  for (const LiveCase& c : kLiveCases) {
    SCOPED_TRACE(c.name);
    // The lock folder is emptied for each case, so an earlier case's lock cannot be found instead.
    fs::remove_all(Locks());
    fs::create_directories(Locks());
    const pid_t owner = c.owner == Owner::kRunning       ? running.Pid()
                        : c.owner == Owner::kEnded       ? ended.Pid()
                        : c.owner == Owner::kThisProcess ? ::getpid()
                        : c.owner == Owner::kNegative    ? -1
                                                         : 0;
    const std::string number = std::to_string(owner);
    // The text form pads to ten columns, so 4242 becomes six spaces, 4242 and a newline.
    WriteLock(c.lockName, c.binary ? Binary(owner) : std::string(10 - number.size(), ' ') + number + "\n");

    // The first lock folder does not exist. Finding the lock in the second shows that a missing
    // folder is passed over and does not end the search.
    const auto lock = serial::FindLiveLock(Dev() / "pts/3", Dev(), {root_ / "nowhere", Locks()}).live;
    ASSERT_EQ(lock.has_value(), c.holds);
    if (lock) {
      EXPECT_EQ(lock->file, Locks() / c.lockName);
      EXPECT_EQ(lock->owner, owner);
    }
  }
}

// Every user may write in the lock directories, so under a lock's name there may be anything.
// What is no regular file is no lock, whatever it would give if read (a link to another
// process's lock, a FIFO that blocks a plain open for ever), and it is named once, even when two
// of the directories are one folder (/var/lock a link to /run/lock).
struct NotAFileCase {
  const char* name;
  const char* device;  // below the fake /dev
  // kind is the wording that both the warning and notAFile use, and it also selects what the loop
  // creates under the lock's name.
  const char* kind;
  std::string shownName;  // the lock's name as the warning shows it
};

// The link case points at the lock named elsewhere, which holds a running child's number, so
// reading through the link would find a live owner. In the last case, the raw escape byte in the
// device name appears in the warning as the text \x1B.
const NotAFileCase kNotFiles[] = {
    {"a FIFO", "ttyUSB0", "a FIFO", "LCK..ttyUSB0"},
    {"a directory", "ttyUSB0", "a directory", "LCK..ttyUSB0"},
    {"a link to a running process's lock", "ttyUSB0", "a symbolic link", "LCK..ttyUSB0"},
    {"a FIFO whose name holds an escape", "tty\x1b[2J", "a FIFO", "LCK..tty\\x1B[2J"},
};

TEST_F(LockTree, NameThatIsNoRegularFileIsNoLockAndIsNamedOnce) {
  const Process running(Process::State::kRunning);
  const std::string number = std::to_string(running.Pid());
  WriteLock("elsewhere", std::string(10 - number.size(), ' ') + number + "\n");
  // This gives the lock folder a second name, and both names are searched. ElementsAre with a
  // single warning then requires the entry to be reported once, not once per name.
  fs::create_directory_symlink(Locks(), root_ / "lock-by-another-name");
  for (const NotAFileCase& c : kNotFiles) {
    SCOPED_TRACE(c.name);
    std::ofstream(Dev() / c.device) << "";
    // The lock takes the device's file name, so for ttyUSB0 it is LCK..ttyUSB0.
    const fs::path lock = Locks() / ("LCK.." + fs::path(c.device).filename().string());
    std::optional<test_support::RescuedFifo> fifo;
    if (std::string(c.kind) == "a FIFO") {
      fifo.emplace(lock);
      ASSERT_TRUE(fifo->Made());
    } else if (std::string(c.kind) == "a directory") {
      fs::create_directory(lock);
    } else {
      fs::create_symlink(Locks() / "elsewhere", lock);
    }

    const serial::LockLook look =
        serial::FindLiveLock(Dev() / c.device, Dev(), {Locks(), root_ / "lock-by-another-name"});
    EXPECT_FALSE(look.live.has_value());
    EXPECT_THAT(look.warnings,
                ElementsAre((Locks() / c.shownName).string() + " is " + c.kind + ", not a lock file: it is ignored"));
    // ReadLockFile on its own must name the same kind the warning uses.
    EXPECT_STREQ(serial::ReadLockFile(lock).notAFile, c.kind);
    if (fifo) {
      EXPECT_FALSE(fifo->Rescued()) << "the FIFO was opened as a file and waited on";
    }
    // The FIFO holder is dropped before its entry is removed. remove_all deletes a link itself and
    // leaves the lock named elsewhere in place.
    fifo.reset();
    fs::remove_all(lock);
  }
}

}  // namespace

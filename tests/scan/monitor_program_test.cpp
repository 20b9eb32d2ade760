// instrument-scan --monitor with its output on a file, which it writes a second at a time: every
// line heard is in the file however the program ends, at the end of --duration, at a stop, or at
// a second stop, which ends it at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "tests/scan/scan_fixture.h"

namespace {

using Json = nlohmann::json;
using MonitorProgramTest = scan_test::ScanFixture;

std::vector<std::string> LinesOf(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Starts the program with its standard output on `file`.
pid_t StartMonitor(const std::vector<std::string>& args, const std::string& portMap,
                   const std::filesystem::path& file) {
  const pid_t child = ::fork();
  if (child != 0) return child;
  const int out = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int null = ::open("/dev/null", O_WRONLY);
  if (out < 0 || null < 0 || ::dup2(out, STDOUT_FILENO) < 0 || ::dup2(null, STDERR_FILENO) < 0) ::_exit(126);
  ::setenv("INSTRUMENT_SEARCH_PORTS", portMap.c_str(), 1);
  std::vector<const char*> argv{IS_SCAN_PROGRAM};
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  argv.push_back(nullptr);
  ::execv(IS_SCAN_PROGRAM, const_cast<char* const*>(argv.data()));
  ::_exit(127);
}

TEST_F(MonitorProgramTest, FileHoldsEveryLineHeardHoweverTheProgramEnds) {
  const struct Case {
    const char* name;
    std::vector<int> signals;  // sent one right after the other, a while after the first lines were written
    int status;
    bool portsEnd;  // each port's counters line is written
  } cases[] = {
      {"--duration passes", {}, 0, true},
      {"SIGTERM", {SIGTERM}, 143, true},
      {"SIGINT and SIGTERM together: a second stop", {SIGINT, SIGTERM}, 130, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(
        Simulate("pace line\nport 1\nmaster addresses 1 interval 20\naddress 1 name ZRN101\n"
                 "port 2\nmaster addresses 3 interval 20\naddress 3 name PVT205\n"));
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("monitor-" + std::to_string(::getpid()) + ".jsonl");
    const pid_t program = StartMonitor({"--monitor", "--format", "json", "--duration", c.signals.empty() ? "2" : "60"},
                                       simulator_->PortMap(), file);
    ASSERT_GT(program, 0);
    std::size_t firstWritten = 0;
    if (!c.signals.empty()) {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (firstWritten == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        firstWritten = LinesOf(file).size();
      }
      // More lines are heard, and held back until the next second.
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      for (const int signalNumber : c.signals) ::kill(program, signalNumber);
    }
    int waited = 0;
    ::waitpid(program, &waited, 0);
    const std::vector<std::string> lines = LinesOf(file);
    std::filesystem::remove(file);
    ASSERT_TRUE(WIFEXITED(waited));
    EXPECT_EQ(WEXITSTATUS(waited), c.status);
    EXPECT_GT(lines.size(), firstWritten) << "the lines heard since the latest second";
    int frames = 0;
    int counters = 0;
    for (const std::string& line : lines) {
      ASSERT_TRUE(Json::accept(line)) << "a whole line: " << line;
      const Json json = Json::parse(line);
      frames += json["kind"] == "frame";
      counters += json["kind"] == "counters";
    }
    EXPECT_GE(frames, 4);
    if (c.portsEnd) {
      EXPECT_EQ(counters, 2) << "each port's end";
    }
  }
}

}  // namespace

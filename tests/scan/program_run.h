// Runs the built instrument-scan as a child process with a given port map, and collects what
// it wrote on stdout and stderr and how it ended. A test may act while it runs (send it a
// signal once the simulator has seen its requests).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/scan/kept_json.h"

namespace scan_test {

// Whether `args` ask for JSON.
inline bool WritesJson(const std::vector<std::string>& args) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--format=json" ||
        ((args[i] == "--format" || args[i] == "-f") && i + 1 < args.size() && args[i + 1] == "json")) {
      return true;
    }
  }
  return false;
}

struct ProgramRun {
  int status = -1;  // the exit status; 128 + n when killed by signal n
  std::string out;
  std::string err;
};

// Starts IS_SCAN_PROGRAM with `args` and INSTRUMENT_SEARCH_PORTS set to `portSetting`, calls
// `whileRunning` with its process id, then reads its output to the end and waits for it.
// `asNobody` runs it as the user nobody (through setpriv; the test must be root), whose opens
// the system refuses where root's would succeed; from a copy in the temporary folder, as the
// build folder may lie where nobody cannot reach it. `terminal`, when given, is the terminal
// the program is started in: its controlling terminal (in a session of its own) and its
// standard input, as a user's shell would start it. `environment` holds more variables for it,
// "NAME=VALUE" each. What it writes in JSON is kept for the schema's check (kept_json.h).
inline ProgramRun RunScanProgram(const std::vector<std::string>& args, const std::string& portSetting,
                                 const std::function<void(pid_t)>& whileRunning = nullptr, bool asNobody = false,
                                 const std::string& terminal = "", const std::vector<std::string>& environment = {}) {
  std::string program = IS_SCAN_PROGRAM;
  if (asNobody) {
    const std::filesystem::path copy =
        std::filesystem::temp_directory_path() / ("instrument-scan-as-nobody-" + std::to_string(::getpid()));
    std::filesystem::copy_file(program, copy, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::permissions(copy, std::filesystem::perms(0755));
    program = copy.string();
  }
  int outPipe[2];
  int errPipe[2];
  if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(outPipe[1], STDOUT_FILENO);
    ::dup2(errPipe[1], STDERR_FILENO);
    if (!terminal.empty()) {
      const int line = ::setsid() < 0 ? -1 : ::open(terminal.c_str(), O_RDWR);
      if (line < 0 || ::dup2(line, STDIN_FILENO) < 0) ::_exit(126);
    }
    ::setenv("INSTRUMENT_SEARCH_PORTS", portSetting.c_str(), 1);
    for (const std::string& variable : environment) ::putenv(const_cast<char*>(variable.c_str()));
    std::vector<const char*> argv;
    if (asNobody) argv = {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
    argv.push_back(program.c_str());
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    argv.push_back(nullptr);
    ::execvp(argv[0], const_cast<char* const*>(argv.data()));
    ::_exit(127);
  }
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  if (whileRunning) whileRunning(child);
  ProgramRun run;
  pollfd streams[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  std::string* texts[2] = {&run.out, &run.err};
  int open = 2;
  while (open > 0 && ::poll(streams, 2, -1) > 0) {
    for (int i = 0; i < 2; ++i) {
      if (streams[i].fd < 0 || streams[i].revents == 0) continue;
      char chunk[4096];
      const ssize_t n = ::read(streams[i].fd, chunk, sizeof chunk);
      if (n > 0) {
        texts[i]->append(chunk, static_cast<std::size_t>(n));
      } else {
        ::close(streams[i].fd);
        streams[i].fd = -1;
        --open;
      }
    }
  }
  int waited = 0;
  ::waitpid(child, &waited, 0);
  run.status = WIFEXITED(waited) ? WEXITSTATUS(waited) : 128 + WTERMSIG(waited);
  if (asNobody) std::filesystem::remove(program);
  if (WritesJson(args) && !run.out.empty()) {
    const bool lines = std::find(args.begin(), args.end(), "--monitor") != args.end();
    KeptJson(run.out, lines ? JsonKind::kLines : JsonKind::kDocument);
  }
  return run;
}

}  // namespace scan_test

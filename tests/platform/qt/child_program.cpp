/*
 * Starts a program in a forked child, with its arguments and changed environment built before the
 * fork, and then watches it. WaitForExit polls waitpid without blocking until a deadline and keeps
 * the status once seen. The destructor kills and reaps a child that has not been seen to end.
 * FindProgram searches PATH for an executable, and DescribeWaitStatus turns a wait status into
 * words for test messages.
 */
#include "tests/platform/qt/child_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <thread>

extern char** environ;

namespace test_support {

namespace {

// The test's environment with `changes` applied (a later change of a name wins), as
// "NAME=value" strings.
std::vector<std::string> ChangedEnvironment(const std::vector<EnvChange>& changes) {
  // One map entry per name, so a later change overwrites an earlier one; nullopt records an unset.
  std::map<std::string, std::optional<std::string>> changed;
  for (const EnvChange& change : changes) changed[change.name] = change.value;
  std::vector<std::string> entries;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text(*entry);
    // An entry is dropped when its name, the text before the first '=', has any change; an entry
    // without '=' counts as a name in full.
    if (!changed.contains(text.substr(0, text.find('=')))) entries.push_back(text);
  }
  // Changed names are appended in the map's sorted order and unset ones are left out, so {A=1}
  // followed by {A unset} leaves no A at all.
  for (const auto& [name, value] : changed) {
    if (value) entries.push_back(name + "=" + *value);
  }
  return entries;
}

// The pointers point into the buffers of `strings`, which must stay alive and unchanged until
// execve; the trailing nullptr ends the array as execve requires.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

ChildProgram::ChildProgram(const std::vector<std::string>& argv, const std::vector<EnvChange>& env, int stderrFd) {
  // Everything the child needs is prepared before the fork: the test runs threads (Qt's), so
  // the child calls nothing but async-signal-safe functions before it executes the program.
  std::vector<std::string> arguments = argv;
  std::vector<std::string> environment = ChangedEnvironment(env);
  std::vector<char*> argumentPointers = Pointers(arguments);
  std::vector<char*> environmentPointers = Pointers(environment);
  // O_CLOEXEC keeps this descriptor out of the executed program; the dup2 copies in the child do
  // not carry the flag.
  const int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
  pid_ = fork();
  if (pid_ < 0) {
    std::perror("fork");
    std::abort();
  }
  if (pid_ == 0) {
    dup2(devNull, STDIN_FILENO);
    dup2(devNull, STDOUT_FILENO);
    dup2(stderrFd >= 0 ? stderrFd : devNull, STDERR_FILENO);
    execve(argumentPointers[0], argumentPointers.data(), environmentPointers.data());
    // Reached only when execve failed, so such a child reads as "exited with status 127"; _exit
    // skips the forked copy's atexit handlers and stdio flushing.
    _exit(127);
  }
  close(devNull);
}

ChildProgram::~ChildProgram() {
  // Does nothing when there is no child or WaitForExit has already reaped it, since that pid may
  // then belong to another process.
  if (pid_ <= 0 || status_) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

std::optional<int> ChildProgram::WaitForExit(int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!status_) {
    int status = 0;
    // WNOHANG returns 0 while the child runs; with timeoutMs 0 this checks once, then breaks at
    // the deadline test.
    const pid_t ended = waitpid(pid_, &status, WNOHANG);
    if (ended == pid_) {
      status_ = status;
    } else if (std::chrono::steady_clock::now() >= deadline) {
      break;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  return status_;
}

std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string rest = path ? path : "/usr/bin:/bin";
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    const std::string candidate = rest.substr(0, colon) + "/" + name;
    // An empty PATH field, as in "a::b", gives the candidate "/name".
    rest = colon == std::string::npos ? std::string() : rest.substr(colon + 1);
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

std::string DescribeWaitStatus(const std::optional<int>& status) {
  if (!status) return "still running";
  if (WIFEXITED(*status)) return "exited with status " + std::to_string(WEXITSTATUS(*status));
  if (WIFSIGNALED(*status)) {
    return "killed by signal " + std::to_string(WTERMSIG(*status)) + " (" + strsignal(WTERMSIG(*status)) + ")";
  }
  return "wait status " + std::to_string(*status);
}

}  // namespace test_support

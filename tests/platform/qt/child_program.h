// A program started by a test as a process of its own, with the test's environment changed as
// asked: the program as a user starts it, not code running inside the test. Killed and reaped
// when the object goes, if it still runs.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace test_support {

struct EnvChange {
  std::string name;
  std::optional<std::string> value;  // nothing: unset
};

class ChildProgram {
 public:
  // Starts argv[0], a path, with arguments argv[1..], in the test's environment with `env`
  // applied (a later change of a name wins). Standard input and output are /dev/null;
  // standard error is `stderrFd` (-1: /dev/null), which the caller keeps and closes.
  ChildProgram(const std::vector<std::string>& argv, const std::vector<EnvChange>& env, int stderrFd = -1);
  ~ChildProgram();
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;

  pid_t Pid() const { return pid_; }
  // The wait status once the program has ended, waiting at most `timeoutMs`; nothing while it
  // still runs.
  std::optional<int> WaitForExit(int timeoutMs);

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// The path of `name` on PATH; empty when it is not installed.
std::string FindProgram(const std::string& name);

// "exited with status 0", "killed by signal 13 (Broken pipe)", "still running".
std::string DescribeWaitStatus(const std::optional<int>& status);

}  // namespace test_support

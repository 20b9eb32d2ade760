// A device whose open never returns, as one whose driver waits on hardware that does not
// answer: preloaded into instrument-scan by a test, it makes an open of the path named in
// IS_TEST_BLOCKED_OPEN wait for ever, inside the open, and passes every other open on.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

using OpenCall = int (*)(const char*, int, ...);

[[noreturn]] void WaitForEver() {
  for (;;) ::pause();
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
  mode_t mode = 0;
  if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
    va_list arguments;
    va_start(arguments, flags);
    mode = va_arg(arguments, mode_t);
    va_end(arguments);
  }
  const char* blocked = std::getenv("IS_TEST_BLOCKED_OPEN");
  if (blocked != nullptr && std::strcmp(path, blocked) == 0) WaitForEver();
  static const auto next = reinterpret_cast<OpenCall>(::dlsym(RTLD_NEXT, "open"));
  return next(path, flags, mode);
}

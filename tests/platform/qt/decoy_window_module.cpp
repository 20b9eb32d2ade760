// A window module that must never be loaded: loading it says so and ends the process at once,
// so a test sees when the program took its module from anywhere but its own place.
#include <unistd.h>

#include <cstdio>

namespace {

[[gnu::constructor]] void SayLoadedAndEnd() {
  std::fputs("the decoy window module was loaded\n", stderr);
  _exit(42);
}

}  // namespace

#include "scan/program_info.h"

namespace scan {

// IS_SCAN_VERSION comes from the CMake project version (scan/CMakeLists.txt), so the program
// and the package never disagree.
const char* ProgramVersion() { return IS_SCAN_VERSION; }

}  // namespace scan

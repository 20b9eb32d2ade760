// The name and version instrument-scan gives itself: in --version, in the JSON document and
// at the start of every message on stderr.
#pragma once

namespace scan {

inline constexpr char kProgramName[] = "instrument-scan";

// "1.2.1": the project's version without its fourth (build) number.
const char* ProgramVersion();

// Exit statuses, in order of precedence: a stop signal's, then 2, 3, 1 and 0. A usage error and a
// scan that could open none of its ports share 2: either way nothing was searched.
inline constexpr int kExitFound = 0;         // at least one address answered, and nothing is wrong
inline constexpr int kExitNothingFound = 1;  // ports were searched, no address answered
inline constexpr int kExitUsage = 2;     // a malformed command line, no port could be searched, or no results written
inline constexpr int kExitFault = 3;     // a port's line is not sound (a fault finding), or a port was lost partway
inline constexpr int kExitChanged = 4;   // with --compare: the scan differs from the baseline
inline constexpr int kExitHungUp = 129;  // SIGHUP (128 + 1), partial results printed
inline constexpr int kExitInterrupted = 130;  // SIGINT (128 + 2), partial results printed
inline constexpr int kExitTerminated = 143;   // SIGTERM (128 + 15), partial results printed

}  // namespace scan

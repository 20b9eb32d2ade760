// A port's findings from what its reads saw (LineEvidence), worked out when its sweep has run to
// its end or was given up as noisy. A healthy port has none; where two would explain the same
// evidence only the more specific is given. The rules, in order:
//  - no byte came back at all: silent-line (a note: nothing answered, and why);
//  - only the copies of the requests came back: echo-only (a note);
//  - bytes came back and not one sound frame: held-low when every one was a lone 0x00, which a
//    receiver reads off a line held at the space level, else no-frames (faults);
//  - two instruments on one address, where a name asked again at the end came back another or
//    a request got a second sound reply: two-at-address (a fault), and those addresses count
//    for no rule below;
//  - sound frames came, and frames failed (a frame's length with a bad checksum or fields, or
//    bytes in an address's own read that formed no frame) at kSpreadAddresses addresses or
//    more, or at a kSpreadShareDivisor-th or more of the answering addresses once there are
//    kSpreadShareFrom of them: bad-frames-spread; at fewer: bad-frames-at (faults);
//  - instruments asked --quality times more that answered less than `minQuality` percent of
//    those asks (LinkQuality::Percent, rounded down): poor-link (a fault);
//  - and, besides any of those, answers after their read had ended: late (a note), with the
//    --timeout that would have covered them.
#pragma once

#include <vector>

#include "scan/finding.h"
#include "scan/line_evidence.h"
#include "scan/scan_report.h"

namespace scan {

inline constexpr int kSpreadAddresses = 3;
inline constexpr int kSpreadShareFrom = 10;
inline constexpr int kSpreadShareDivisor = 5;

// `lateAnswers` and `instruments` are the port's (PortReport), `timeoutMs` the scan's --timeout,
// `minQuality` its --min-quality.
std::vector<Finding> PortFindings(const LineEvidence& evidence, const std::vector<int>& lateAnswers, int timeoutMs,
                                  const std::vector<FoundInstrument>& instruments = {}, int minQuality = 100);

// Whether any finding is a fault (FindingKind::kFault).
bool HasFault(const std::vector<Finding>& findings);

}  // namespace scan

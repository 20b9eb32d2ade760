// A finding of a port's scan: what is wrong with its line, or why nothing answered, in a code a
// script can test (stable: documented in the man page), one plain sentence that says what to
// do, and the evidence it rests on.
#pragma once

#include <string>
#include <variant>
#include <vector>

namespace scan {

// One fact of a finding's evidence: a count, a yes or no, addresses, or texts (UTF-8).
struct EvidenceField {
  std::string name;  // "bad_frames", "addresses", "names", ...
  std::variant<long long, bool, std::vector<int>, std::vector<std::string>> value;
};

enum class FindingKind {
  kFault,  // the line is not sound: instrument-scan exits with 3
  kNote,   // an explanation (why nothing answered, how to save a second asking)
};

struct Finding {
  std::string code;  // "silent-line", "bad-frames-at", ...
  FindingKind kind = FindingKind::kFault;
  std::string text;  // the sentence, UTF-8: plain ASCII but for the instruments' names it quotes
  std::vector<EvidenceField> evidence;
};

}  // namespace scan

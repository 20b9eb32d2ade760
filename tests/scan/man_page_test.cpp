// The man page is written by hand; its version, its options and its JSON fields must follow the
// program's.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "scan/port_findings.h"
#include "scan/program_info.h"
#include "scan/report_format.h"
#include "scan/scan_options.h"
#include "scan/scan_report.h"
#include "tests/scan/kept_json.h"
#include "tests/scan/report_fixture.h"

namespace {

// The page as a reader sees its words: roff's "\-" is a hyphen and "\(dq" a double quote.
std::string ManPage() {
  std::ifstream file(IS_SCAN_MAN_PAGE);
  std::ostringstream text;
  text << file.rdbuf();
  std::string page = text.str();
  for (const auto& [roff, shown] : {std::pair<std::string, std::string>{"\\-", "-"}, {"\\(dq", "\""}}) {
    for (size_t at = page.find(roff); at != std::string::npos; at = page.find(roff, at + shown.size()))
      page.replace(at, roff.size(), shown);
  }
  return page;
}

bool IsNameCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; }

// Whether `word` stands in `page` as a word of its own, not inside a longer name.
bool HasWord(const std::string& page, const std::string& word) {
  for (size_t at = page.find(word); at != std::string::npos; at = page.find(word, at + 1)) {
    const size_t end = at + word.size();
    if ((at == 0 || !IsNameCharacter(page[at - 1])) && (end == page.size() || !IsNameCharacter(page[end]))) return true;
  }
  return false;
}

// The long options a text names: "--" and a lowercase name.
std::set<std::string> LongOptionsIn(const std::string& text) {
  std::set<std::string> options;
  for (size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at + 2)) {
    size_t end = at + 2;
    if (end == text.size() || !std::islower(static_cast<unsigned char>(text[end]))) continue;
    while (end < text.size() && (std::islower(static_cast<unsigned char>(text[end])) || text[end] == '-')) ++end;
    options.insert(text.substr(at, end - at));
  }
  return options;
}

void CollectKeys(const nlohmann::json& json, std::set<std::string>& keys) {
  if (json.is_object()) {
    for (const auto& [key, value] : json.items()) {
      keys.insert(key);
      CollectKeys(value, keys);
    }
  } else if (json.is_array()) {
    for (const nlohmann::json& value : json) CollectKeys(value, keys);
  }
}

// A finding of every code, from evidence that gives each.
std::vector<scan::Finding> EveryFinding() {
  scan::LineEvidence silent;
  silent.requests = 2;
  scan::LineEvidence echoes = silent;
  echoes.echoes = 2;
  echoes.echoBytes = echoes.bytesReceived = 16;
  scan::LineEvidence zeros = silent;
  zeros.bytesReceived = zeros.zeroBytes = 2;
  zeros.counters.breaks = 2;
  zeros.counters.framing = 1;
  scan::LineEvidence junk = silent;
  junk.bytesReceived = 3;
  junk.junkAddresses = {1};
  scan::LineEvidence failing = silent;
  failing.frames = 1;
  failing.answering = {1};
  failing.bytesReceived = 28;
  failing.badFrames[2] = 1;
  scan::LineEvidence spread = failing;
  spread.badFrames[3] = spread.badFrames[4] = 1;
  scan::LineEvidence two = failing;
  two.otherNames[1] = "B";
  two.secondFrames[1] = 1;
  two.foreignFrames = 2;
  two.polled[5] = 1;
  // A link that answered one of two asks, below the default --min-quality: poor-link.
  const std::vector<scan::FoundInstrument> found = {
      {.address = 1, .name = "A", .date = "", .maker = "", .quality = scan::LinkQuality{.asked = 2, .answered = 1}}};
  std::vector<scan::Finding> findings;
  for (const scan::LineEvidence& evidence : {silent, echoes, zeros, junk, failing, spread, two}) {
    for (scan::Finding& finding : scan::PortFindings(evidence, {1}, 200, found)) findings.push_back(finding);
  }
  return findings;
}

// The shared report with a value in every field the JSON can carry: those that only some
// systems or options fill in, a finding of every code, and a problem of the scan as a whole.
scan::ScanReport EveryFieldReport() {
  scan::ScanReport report = TwoPortReport();
  scan::PortReport& searched = report.ports[0];
  searched.echo = true;
  searched.echoUndecided = true;
  searched.findings = EveryFinding();
  report.ports[1].description = "USB Serial Port";
  report.problems = {"P"};
  return report;
}

TEST(ManPageTest, NamesTheProgramsVersion) {
  const std::string page = ManPage();
  const std::string version = std::string(scan::kProgramName) + " " + scan::ProgramVersion();

  EXPECT_NE(page.find(".TH INSTRUMENT-SCAN 1 \"\" \"" + version + "\""), std::string::npos);
  EXPECT_NE(page.find("Print\n.B " + version + "\nand exit."), std::string::npos);
}

TEST(ManPageTest, NamesEveryLongOptionTheHelpPrints) {
  const char* const argv[] = {"instrument-scan", "--help"};
  const auto parsed = scan::ParseCommandLine(2, argv);
  ASSERT_TRUE(std::holds_alternative<scan::EarlyExit>(parsed));
  const std::string help = std::get<scan::EarlyExit>(parsed).text;
  const std::string page = ManPage();

  const std::set<std::string> options = LongOptionsIn(help);
  ASSERT_GT(options.size(), 5u) << help;
  for (const std::string& name : options) EXPECT_TRUE(HasWord(page, name)) << name << " is not in the man page";
}

TEST(ManPageTest, NamesEveryFieldTheJsonHas) {
  const scan::ScanReport report = EveryFieldReport();
  std::set<std::string> keys;
  CollectKeys(nlohmann::json::parse(scan_test::KeptJson(scan::FormatJson(report))), keys);
  CollectKeys(nlohmann::json::parse(scan_test::KeptJson(scan::FormatJsonList(report.ports))), keys);
  const std::string page = ManPage();

  ASSERT_GT(keys.size(), 20u);
  for (const std::string& key : keys) EXPECT_TRUE(HasWord(page, key)) << key << " is not in the man page";
}

// Every metric the Prometheus format writes, the link's and the comparison's included, is
// described in the page.
TEST(ManPageTest, NamesEveryMetric) {
  scan::ScanReport report = EveryFieldReport();
  report.ports[0].instruments[0].quality = scan::LinkQuality{.asked = 2,
                                                             .answered = 1,
                                                             .badFrames = 1,
                                                             .silent = 0,
                                                             .firstByteMs = scan::TimeSpread{5, 6},
                                                             .replyEndMs = scan::TimeSpread{20, 21}};
  report.changes = std::vector<scan::Change>{};
  std::set<std::string> metrics;
  std::istringstream lines(scan::FormatPrometheus(report));
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("# TYPE ", 0) == 0) metrics.insert(line.substr(7, line.find(' ', 7) - 7));
  }
  const std::string page = ManPage();

  ASSERT_EQ(metrics.size(), 11u);
  for (const std::string& metric : metrics) {
    EXPECT_NE(page.find("\n.B " + metric + "\n"), std::string::npos) << metric << " has no entry in the man page";
  }
}

// A script tests the codes: each stands in the man page with its rule.
TEST(ManPageTest, NamesEveryFindingCode) {
  std::set<std::string> codes;
  for (const scan::Finding& finding : EveryFinding()) codes.insert(finding.code);
  const std::string page = ManPage();

  EXPECT_EQ(codes.size(), 10u);
  for (const std::string& code : codes) {
    EXPECT_NE(page.find("\n.B " + code + "\n"), std::string::npos) << code << " has no entry in the man page";
  }
}

}  // namespace

// The command line of instrument-scan: what good command lines set, the one-line message and
// status of each kind of mistake, help and version, and address lists.
#include "scan/scan_options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/ports/linux/port_map.h"
#include "platform/text/stderr_messages.h"
#include "scan/program_info.h"

namespace {

using scan::EarlyExit;
using scan::OutputFormat;
using scan::ScanOptions;

// As the program parses its command line: after it has given its name.
std::variant<ScanOptions, EarlyExit> Parse(const std::vector<std::string>& args) {
  // The name is set on every call, so each expected message can begin with the program's name
  // whichever test runs first.
  messages::SetProgramName(scan::kProgramName);
  // A path stands in argv[0], where a real run has the program's own path, so the test's arguments
  // start at index 1 as the parser sees them in a real run.
  std::vector<const char*> argv = {"/usr/bin/instrument-scan"};
  // The c_str pointers stay valid through the parse because `args` is held by reference until the
  // call returns.
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  return scan::ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

// Both ends are included, so Range(0, 255) gives the 256 addresses of the default scan; when first
// is above last the list is empty.
std::vector<int> Range(int first, int last) {
  std::vector<int> addresses;
  for (int address = first; address <= last; ++address) addresses.push_back(address);
  return addresses;
}

// Each case lists the whole expected result, so an option that changes a field it should not also
// fails the case.
TEST(ScanOptionsTest, GoodCommandLinesSetTheOptions) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> ports;
    std::vector<int> addresses;
    int timeoutMs;
    int retries;
    OutputFormat format;
    bool quiet;
    // Defaulted so that cases without --list or --echo expect false and kAuto without spelling
    // them out.
    bool list = false;
    scan::EchoMode echo = scan::EchoMode::kAuto;
  };
  // The last case shows that repeated -a replaces the list ({255}, not {1, 255}), while repeated
  // --port adds to it; in the COM case com8, Com1, COM8 become COM8 and COM1, the second COM8
  // being dropped and first-seen order kept.
  const Case cases[] = {
      {.name = "defaults",
       .args = {},
       .ports = {},
       .addresses = Range(0, 255),
       .timeoutMs = 200,
       .retries = 0,
       .format = OutputFormat::kTable,
       .quiet = false},
      {.name = "every long option",
       .args = {"--port", "COM2", "--port", "/dev/ttyUSB0", "--addresses", "1-3,20", "--timeout", "40", "--retries",
                "2", "--format", "json", "--quiet", "--list", "--echo", "on"},
       .ports = {"COM2", "/dev/ttyUSB0"},
       .addresses = {1, 2, 3, 20},
       .timeoutMs = 40,
       .retries = 2,
       .format = OutputFormat::kJson,
       .quiet = true,
       .list = true,
       .echo = scan::EchoMode::kOn},
      {.name = "short options and --opt=value",
       .args = {"-p", "/dev/serial/by-id/usb-FTDI-if00-port0", "-a", "7", "-t", "1", "-r", "10", "--format=csv", "-q",
                "-l", "--echo=off"},
       .ports = {"/dev/serial/by-id/usb-FTDI-if00-port0"},
       .addresses = {7},
       .timeoutMs = 1,
       .retries = 10,
       .format = OutputFormat::kCsv,
       .quiet = true,
       .list = true,
       .echo = scan::EchoMode::kOff},
      {.name = "COM names in any case are written in capitals, repeats dropped, order kept",
       .args = {"--port", "com8", "--port", "Com1", "--port", "COM8", "--port", "./ttyX"},
       .ports = {"COM8", "COM1", "./ttyX"},
       .addresses = Range(0, 255),
       .timeoutMs = 200,
       .retries = 0,
       .format = OutputFormat::kTable,
       .quiet = false},
      {.name = "the metrics of a scan",
       .args = {"-f", "prometheus", "-q"},
       .ports = {},
       .addresses = Range(0, 255),
       .timeoutMs = 200,
       .retries = 0,
       .format = OutputFormat::kPrometheus,
       .quiet = true},
      {.name = "a later value overrides an earlier one",
       .args = {"--timeout", "5", "--timeout", "60000", "--format", "csv", "--format", "table", "-a", "1", "-a", "255"},
       .ports = {},
       .addresses = {255},
       .timeoutMs = 60000,
       .retries = 0,
       .format = OutputFormat::kTable,
       .quiet = false},
  };
  // SCOPED_TRACE puts the case's name on any failure inside this loop, since every case runs the
  // same checks.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = Parse(c.args);
    // Asserting first keeps std::get<ScanOptions> below from throwing; the streamed EarlyExit text
    // is built only when the assertion fails.
    ASSERT_TRUE(std::holds_alternative<ScanOptions>(result)) << std::get<EarlyExit>(result).text;
    const ScanOptions& options = std::get<ScanOptions>(result);
    EXPECT_EQ(options.ports, c.ports);
    EXPECT_EQ(options.addresses, c.addresses);
    EXPECT_EQ(options.timeoutMs, c.timeoutMs);
    EXPECT_EQ(options.retries, c.retries);
    EXPECT_EQ(options.format, c.format);
    EXPECT_EQ(options.quiet, c.quiet);
    EXPECT_EQ(options.list, c.list);
    EXPECT_EQ(options.echo, c.echo);
  }
}

// Listening before a scan, --force, and listening only.
TEST(ScanOptionsTest, ListeningOptionsAndTheirDefaults) {
  // std::get would throw bad_variant_access if these command lines were refused, which fails the
  // test as well.
  const ScanOptions defaults = std::get<ScanOptions>(Parse({}));
  EXPECT_EQ(defaults.listenMs, 300);
  EXPECT_FALSE(defaults.force);
  EXPECT_FALSE(defaults.monitor);
  EXPECT_EQ(defaults.durationSeconds, 0);
  // The defaults above and the given values here differ in every field, so each option is shown to
  // reach its own field.
  const ScanOptions given =
      std::get<ScanOptions>(Parse({"--listen", "0", "--force", "--monitor", "--duration", "30", "--format", "json"}));
  EXPECT_EQ(given.listenMs, 0);
  EXPECT_TRUE(given.force);
  EXPECT_TRUE(given.monitor);
  EXPECT_EQ(given.durationSeconds, 30);
}

// --min-quality defaults to 100 and means something only with --quality.
TEST(ScanOptionsTest, QualityAndItsThreshold) {
  const ScanOptions defaults = std::get<ScanOptions>(Parse({}));
  EXPECT_EQ(defaults.quality, 0);
  EXPECT_EQ(defaults.minQuality, 100);
  // --quality alone leaves the threshold at 100; 90 is taken only beside --quality, and alone
  // --min-quality is refused (see the mistakes test).
  const ScanOptions asked = std::get<ScanOptions>(Parse({"--quality", "50"}));
  EXPECT_EQ(asked.quality, 50);
  EXPECT_EQ(asked.minQuality, 100);
  const ScanOptions lenient = std::get<ScanOptions>(Parse({"--quality", "10", "--min-quality", "90"}));
  EXPECT_EQ(lenient.minQuality, 90);
}

TEST(ScanOptionsTest, OutputNamesAFileOrStandardOutput) {
  // With no -o the list is empty.
  EXPECT_TRUE(std::get<ScanOptions>(Parse({})).outputs.empty());
  // Each file in the format its suffix names, any other in --format.
  const ScanOptions several = std::get<ScanOptions>(Parse({"-f", "csv", "-o", "found.json", "-o", "found.prom", "-o",
                                                           "found.txt", "-o", "/var/lib/x.csv", "-o", "/a/.json"}));
  // Pairs let one EXPECT_EQ compare path and format together and print both on failure.
  std::vector<std::pair<std::string, scan::OutputFormat>> files;
  for (const scan::OutputFile& file : several.outputs) files.emplace_back(file.path, file.format);
  // Only a known suffix picks the format: found.txt falls back to -f csv, and "/a/.json" also
  // does, since a name made only of ".json" has no suffix.
  const std::vector<std::pair<std::string, scan::OutputFormat>> expected = {
      {"found.json", scan::OutputFormat::kJson},
      {"found.prom", scan::OutputFormat::kPrometheus},
      {"found.txt", scan::OutputFormat::kCsv},
      {"/var/lib/x.csv", scan::OutputFormat::kCsv},
      {"/a/.json", scan::OutputFormat::kCsv}};
  EXPECT_EQ(files, expected);
}

// Every mistake must end the parse with status 2 and exactly one line ending in a newline.
TEST(ScanOptionsTest, MistakesGetOneLineNamingTheOptionAndStatus2) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // A missing value reads "got nothing"; an overflowing number such as 99999999999999 is quoted as
  // typed; in "-x --quiet" the first unknown argument is named; "-o ports.prom" makes a prometheus
  // output, so --list refuses it just as it refuses -f prometheus; with both --list and --monitor
  // the --list complaint is the one given.
  const Case cases[] = {
      {{"--timeout", "0"}, "instrument-scan: --timeout: expected milliseconds from 1 to 60000, got '0'\n"},
      {{"--timeout", "60001"}, "instrument-scan: --timeout: expected milliseconds from 1 to 60000, got '60001'\n"},
      {{"-t", "abc"}, "instrument-scan: --timeout: expected milliseconds from 1 to 60000, got 'abc'\n"},
      {{"--timeout=-5"}, "instrument-scan: --timeout: expected milliseconds from 1 to 60000, got '-5'\n"},
      {{"--timeout", "99999999999999"},
       "instrument-scan: --timeout: expected milliseconds from 1 to 60000, got '99999999999999'\n"},
      {{"--timeout"}, "instrument-scan: --timeout: expected milliseconds from 1 to 60000, got nothing\n"},
      {{"--retries", "11"}, "instrument-scan: --retries: expected a number of retries from 0 to 10, got '11'\n"},
      {{"--format", "xml"}, "instrument-scan: --format: expected table, json, csv or prometheus, got 'xml'\n"},
      {{"--format", "JSON"}, "instrument-scan: --format: expected table, json, csv or prometheus, got 'JSON'\n"},
      {{"-f"}, "instrument-scan: --format: expected table, json, csv or prometheus, got nothing\n"},
      {{"--echo", "yes"}, "instrument-scan: --echo: expected auto, on or off, got 'yes'\n"},
      {{"--listen", "-1"}, "instrument-scan: --listen: expected milliseconds from 0 to 60000, got '-1'\n"},
      {{"--duration", "604801"}, "instrument-scan: --duration: expected seconds from 0 to 604800, got '604801'\n"},
      {{"--monitor", "--format", "csv"}, "instrument-scan: --monitor writes a table or JSON lines, not csv\n"},
      {{"--monitor", "--format", "prometheus"},
       "instrument-scan: --monitor writes a table or JSON lines, not prometheus\n"},
      {{"--list", "--format", "prometheus"}, "instrument-scan: --list writes a table, JSON or CSV, not prometheus\n"},
      {{"--list", "-o", "ports.json", "-o", "ports.prom"},
       "instrument-scan: --list writes a table, JSON or CSV, not prometheus\n"},
      {{"-l", "-f", "prometheus", "--monitor"},
       "instrument-scan: --list writes a table, JSON or CSV, not prometheus\n"},
      {{"--quality", "0"}, "instrument-scan: --quality: expected a number of asks from 1 to 10000, got '0'\n"},
      {{"--quality", "10", "--min-quality", "101"},
       "instrument-scan: --min-quality: expected a percentage from 0 to 100, got '101'\n"},
      {{"--min-quality", "90"}, "instrument-scan: --min-quality needs --quality N\n"},
      {{"--output", ""}, "instrument-scan: --output: expected a file name, got ''\n"},
      {{"--monitor", "-o", "heard.txt"},
       "instrument-scan: --monitor prints each frame as it hears it, so it has no --output\n"},
      {{"--monitor", "--quality", "5"}, "instrument-scan: --monitor sends nothing, so it cannot ask --quality\n"},
      {{"--port", "ttyUSB0"},
       "instrument-scan: --port: expected COM1 to COM8 or a device path such as /dev/ttyUSB0, got 'ttyUSB0'\n"},
      {{"--port", "COM9"},
       "instrument-scan: --port: expected COM1 to COM8 or a device path such as /dev/ttyUSB0, got 'COM9'\n"},
      {{"--port"},
       "instrument-scan: --port: expected COM1 to COM8 or a device path such as /dev/ttyUSB0, got nothing\n"},
      {{"--addresses", "1-300"},
       "instrument-scan: --addresses: expected addresses 0 to 255 as numbers and ranges such as 1-10,20, got '1-300' "
       "(300 is above 255)\n"},
      {{"--addresses", "10-1"},
       "instrument-scan: --addresses: expected addresses 0 to 255 as numbers and ranges such as 1-10,20, got '10-1' "
       "(the range 10-1 runs backwards)\n"},
      {{"--addresses", "all"},
       "instrument-scan: --addresses: expected addresses 0 to 255 as numbers and ranges such as 1-10,20, got 'all' "
       "('all' is neither an address nor a range)\n"},
      {{"--bogus"},
       "instrument-scan: unknown option or argument '--bogus' (instrument-scan --help lists the options)\n"},
      {{"COM1"}, "instrument-scan: unknown option or argument 'COM1' (instrument-scan --help lists the options)\n"},
      {{"-x", "--quiet"},
       "instrument-scan: unknown option or argument '-x' (instrument-scan --help lists the options)\n"},
  };
  for (const Case& c : cases) {
    // The arguments are printed as the trace, since these cases have no names.
    SCOPED_TRACE(testing::PrintToString(c.args));
    const auto result = Parse(c.args);
    ASSERT_TRUE(std::holds_alternative<EarlyExit>(result));
    EXPECT_EQ(std::get<EarlyExit>(result).status, 2);
    EXPECT_EQ(std::get<EarlyExit>(result).text, c.message);
  }
}

TEST(ScanOptionsTest, VersionIsTheProjectVersionWithoutItsBuildNumber) {
  // The long and short flags must give the same text and status 0.
  for (const char* flag : {"--version", "-V"}) {
    SCOPED_TRACE(flag);
    const auto result = Parse({flag});
    ASSERT_TRUE(std::holds_alternative<EarlyExit>(result));
    EXPECT_EQ(std::get<EarlyExit>(result).status, 0);
    EXPECT_EQ(std::get<EarlyExit>(result).text, "instrument-scan 1.2.1\n");
  }
}

TEST(ScanOptionsTest, HelpIsTextForStdoutNamingEveryOption) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help"}, {"--quiet", "-h", "--timeout", "40"}}) {
    SCOPED_TRACE(testing::PrintToString(args));
    const auto result = Parse(args);
    ASSERT_TRUE(std::holds_alternative<EarlyExit>(result));
    const EarlyExit& help = std::get<EarlyExit>(result);
    EXPECT_EQ(help.status, 0);
    // Only substrings are checked, so the help text can be reworded without breaking the test as
    // long as each option keeps its name.
    EXPECT_NE(help.text.find("Usage: instrument-scan [OPTIONS]"), std::string::npos) << help.text;
    for (const char* option :
         {"--port", "--addresses", "--timeout", "--retries", "--echo", "--format", "--quiet", "--list", "--version"})
      EXPECT_NE(help.text.find(option), std::string::npos) << option;
  }
}

TEST(AddressListTest, ListsAndRangesBecomeAscendingAddresses) {
  struct Case {
    const char* text;
    std::vector<int> addresses;
  };
  // Entries are merged, sorted and deduplicated: "20,3,3-4,4" gives {3, 4, 20}; spaces around
  // entries are ignored and leading zeros are allowed ("007" is 7).
  const Case cases[] = {
      {"0-255", Range(0, 255)},
      {"1-10,20", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20}},
      {"20,3,3-4,4", {3, 4, 20}},
      {" 5 , 7-8 ", {5, 7, 8}},
      {"255", {255}},
      {"0-0", {0}},
      {"007", {7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The error starts non-empty, so the check below proves a success clears it rather than
    // leaving it untouched.
    std::string error = "left over";
    EXPECT_EQ(scan::ParseAddressList(c.text, error), c.addresses);
    EXPECT_EQ(error, "");
  }
}

TEST(AddressListTest, MalformedListsSayWhichEntryIsWrong) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Any fault gives an empty list: "-5" is a malformed entry rather than a negative address, and
  // 4294967296, past 32 bits, is reported as typed rather than wrapped into range.
  const Case cases[] = {
      {"", "no address given"},
      {" ", "no address given"},
      {"1,,2", "an entry is empty"},
      {"1,", "an entry is empty"},
      {"256", "256 is above 255"},
      {"250-300", "300 is above 255"},
      {"4294967296", "4294967296 is above 255"},
      {"9-3", "the range 9-3 runs backwards"},
      {"-5", "'-5' is neither an address nor a range"},
      {"1-", "'1-' is neither an address nor a range"},
      {"1-2-3", "'1-2-3' is neither an address nor a range"},
      {"0x10", "'0x10' is neither an address nor a range"},
      {"1 2", "'1 2' is neither an address nor a range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    // Comparing with an empty vector also shows that valid entries before the bad one ("1,,2") are
    // not kept.
    EXPECT_EQ(scan::ParseAddressList(c.text, error), std::vector<int>{});
    EXPECT_EQ(error, c.error);
  }
}

// One rule for COM names, whether --port or the COM port map's setting reads them: "COM" in any
// case, then the number without a leading zero, 1 to 8 on Linux.
TEST(PortNameTest, ComNamesMeanTheSameOnTheCommandLineAndInTheMap) {
  struct Case {
    const char* name;
    // outOfRange separates "COM0"/"COM9", refused as beyond COM1 to COM8, from "COM01" or "COM1x",
    // which are no COM name at all.
    std::optional<int> com;  // the port it names; nullopt: no port
    bool outOfRange;         // a COM name out of range rather than no COM name
  };
  const Case cases[] = {
      {"COM1", 1, false},
      {"com1", 1, false},
      {"cOm8", 8, false},
      {"COM01", std::nullopt, false},
      {"COM0", std::nullopt, true},
      {"COM9", std::nullopt, true},
      {"COM99999999999", std::nullopt, true},
      {"COM", std::nullopt, false},
      {"COM1x", std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same name goes through both parsers: the command line as --port, and the map as
    // "NAME=/dev/ttyUSB0".
    const auto parsed = Parse({"--port", c.name});
    // get_if gives null when the command line was refused, so one pointer serves both branches.
    const auto* options = std::get_if<ScanOptions>(&parsed);
    const serial::PortMap map = serial::ParsePortSetting(std::string(c.name) + "=/dev/ttyUSB0");
    if (c.com) {
      ASSERT_NE(options, nullptr);
      EXPECT_EQ(options->ports, std::vector<std::string>{"COM" + std::to_string(*c.com)});
      // at() throws if the map did not take the entry, which fails the case.
      EXPECT_EQ(map.devices.at(*c.com), "/dev/ttyUSB0");
      EXPECT_TRUE(map.warnings.empty());
    } else {
      // A name the command line refuses must also be left out of the map, with exactly one warning
      // whose wording shows which kind of fault it was.
      EXPECT_EQ(options, nullptr);
      EXPECT_TRUE(map.devices.empty());
      ASSERT_EQ(map.warnings.size(), 1u);
      EXPECT_NE(map.warnings[0].find(c.outOfRange ? "only COM1 to COM8" : "expected COMn=PATH"), std::string::npos)
          << map.warnings[0];
    }
  }
}

}  // namespace

// The command line of instrument-scan, read with CLI11. Every option's value is checked by a
// validator of ours before CLI11 converts it, so each mistake gets one line that names the
// option and says what it expects. Each option is one row of kOptions (its names, its value's
// placeholder, its help and what it expects), which the parser, the help text and every
// message read; each output format is one row of kFormats, each echo mode one of kEchoModes.
#include "scan/scan_options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <functional>
#include <limits>
#include <sstream>
#include <utility>

#include "platform/text/stderr_messages.h"
#include "protocol/instrument_link.h"
#include "scan/port_names.h"
#include "scan/program_info.h"

namespace scan {
namespace {

constexpr int kHighestAddress = LINK_ADDRESS_COUNT - 1;
constexpr int kShortestTimeoutMs = 1;
constexpr int kLongestTimeoutMs = 60000;
constexpr int kLongestDurationSeconds = 7 * 24 * 3600;
constexpr int kMostRetries = 10;
constexpr int kLongestWaitSeconds = 3600;
constexpr int kMostQualityAsks = 10000;

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A decimal number of digits only; a number too large for an int reads as INT_MAX, which is
// above every bound here.
std::optional<int> DecimalNumber(std::string_view text) {
  if (!AllDigits(text)) return std::nullopt;
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc::result_out_of_range) return std::numeric_limits<int>::max();
  return value;
}

std::string_view TrimBlanks(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// One entry of an address list, "N" or "N-M", as the first and last address; an error text
// instead when it is neither.
std::variant<std::pair<int, int>, std::string> ParseAddressEntry(std::string_view entry) {
  if (entry.empty()) return std::string("an entry is empty");
  const std::size_t dash = entry.find('-');
  const std::string_view firstText = entry.substr(0, dash);
  const std::string_view lastText = dash == std::string_view::npos ? firstText : entry.substr(dash + 1);
  const std::optional<int> first = DecimalNumber(firstText);
  const std::optional<int> last = DecimalNumber(lastText);
  if (!first || !last) return "'" + std::string(entry) + "' is neither an address nor a range";
  const std::string above = " is above " + std::to_string(kHighestAddress);
  if (*first > kHighestAddress) return std::string(firstText) + above;
  if (*last > kHighestAddress) return std::string(lastText) + above;
  if (*first > *last) return "the range " + std::string(entry) + " runs backwards";
  return std::pair{*first, *last};
}

// What is wrong with an option's value beyond not being what the option expects (often
// nothing more: an empty text); nullopt when the value is good.
using ValueCheck = std::function<std::optional<std::string>(const std::string&)>;

ValueCheck NumberFrom(int low, int high) {
  return [low, high](const std::string& text) -> std::optional<std::string> {
    const std::optional<int> value = DecimalNumber(text);
    if (value && *value >= low && *value <= high) return std::nullopt;
    return "";
  };
}

std::optional<std::string> NonEmpty(const std::string& text) {
  if (!text.empty()) return std::nullopt;
  return "";
}

std::optional<std::string> PortNameProblem(const std::string& text) {
  if (IsPortName(text)) return std::nullopt;
  return "";
}

std::optional<std::string> AddressListProblem(const std::string& text) {
  std::string error;
  ParseAddressList(text, error);
  if (error.empty()) return std::nullopt;
  return error;
}

// A value that names one of a few choices, one row each.
template <typename Choice>
struct ChoiceRow {
  const char* name;
  Choice choice;
};

constexpr ChoiceRow<OutputFormat> kFormats[] = {
    {"table", OutputFormat::kTable},
    {"json", OutputFormat::kJson},
    {"csv", OutputFormat::kCsv},
    {"prometheus", OutputFormat::kPrometheus},
};

constexpr ChoiceRow<EchoMode> kEchoModes[] = {
    {"auto", EchoMode::kAuto},
    {"on", EchoMode::kOn},
    {"off", EchoMode::kOff},
};

// "table, json, csv or prometheus".
template <typename Choice, std::size_t N>
std::string ChoiceNames(const ChoiceRow<Choice> (&rows)[N]) {
  std::string names;
  for (std::size_t i = 0; i < N; ++i) {
    if (i > 0) names += i + 1 == N ? " or " : ", ";
    names += rows[i].name;
  }
  return names;
}

template <typename Choice, std::size_t N>
const ChoiceRow<Choice>* ChoiceNamed(const ChoiceRow<Choice> (&rows)[N], const std::string& text) {
  for (const ChoiceRow<Choice>& row : rows)
    if (text == row.name) return &row;
  return nullptr;
}

template <typename Choice, std::size_t N>
ValueCheck OneOf(const ChoiceRow<Choice> (&rows)[N]) {
  return [&rows](const std::string& text) -> std::optional<std::string> {
    if (ChoiceNamed(rows, text)) return std::nullopt;
    return "";
  };
}

// One option that takes a value.
struct OptionRow {
  std::string names;      // as CLI11 takes them: "-p,--port"
  std::string valueName;  // the placeholder in the help: "PORT"
  std::string help;
  std::string expects;  // what the value must be, in words, for every message about it
  ValueCheck check;

  // "--port": the name messages use.
  std::string LongName() const { return names.substr(names.rfind(',') + 1); }
};

enum Option {
  kPort,
  kAddresses,
  kTimeout,
  kRetries,
  kWait,
  kListen,
  kQuality,
  kMinQuality,
  kDuration,
  kFormat,
  kOutput,
  kCompare,
  kEcho,
  kOptionCount
};

const std::array<OptionRow, kOptionCount>& Options() {
  static const std::array<OptionRow, kOptionCount> rows = {{
      {"-p,--port", "PORT", PortOptionHelp(), PortOptionExpects(), PortNameProblem},
      {"-a,--addresses", "LIST", "The addresses to ask: numbers and ranges such as 1-10,20",
       "addresses 0 to " + std::to_string(kHighestAddress) + " as numbers and ranges such as 1-10,20",
       AddressListProblem},
      {"-t,--timeout", "MS", "How long a silent address is waited for, in milliseconds",
       "milliseconds from " + std::to_string(kShortestTimeoutMs) + " to " + std::to_string(kLongestTimeoutMs),
       NumberFrom(kShortestTimeoutMs, kLongestTimeoutMs)},
      {"-r,--retries", "N", "How many times more a silent address is asked",
       "a number of retries from 0 to " + std::to_string(kMostRetries), NumberFrom(0, kMostRetries)},
      {"-w,--wait", "SECONDS", "How long after the start a port named with --port may still appear and open",
       "seconds from 0 to " + std::to_string(kLongestWaitSeconds), NumberFrom(0, kLongestWaitSeconds)},
      {"--listen", "MS",
       "How long each port is listened to before its first request, in milliseconds (0: not at all): a sound frame "
       "heard is another master's, and the port is left alone",
       "milliseconds from 0 to " + std::to_string(kLongestTimeoutMs), NumberFrom(0, kLongestTimeoutMs)},
      {"--quality", "N",
       "Ask each instrument found for its name N times more and report how its link did: answered of asked, "
       "failed frames, silences, and the times to the reply's first and last byte",
       "a number of asks from 1 to " + std::to_string(kMostQualityAsks), NumberFrom(1, kMostQualityAsks)},
      {"--min-quality", "PERCENT",
       "With --quality: the least share of its asks, in percent, an instrument must answer for its link to pass "
       "(default 100)",
       "a percentage from 0 to 100", NumberFrom(0, 100)},
      {"--duration", "SECONDS", "With --monitor: how long to listen, in seconds (0: until stopped)",
       "seconds from 0 to " + std::to_string(kLongestDurationSeconds), NumberFrom(0, kLongestDurationSeconds)},
      {"-f,--format", "FORMAT",
       "The output: " + ChoiceNames(kFormats) + " (metrics for node_exporter's textfile collector)",
       ChoiceNames(kFormats), OneOf(kFormats)},
      {"-o,--output", "FILE",
       "Write the results to FILE instead of standard output (repeatable; a name ending in .json, .csv or .prom "
       "gets that format, any other the --format), complete or not at all (a new file beside it, "
       "then renamed over it)",
       "a file name", NonEmpty},
      {"--compare", "BASELINE",
       "Compare the results with an earlier JSON result of this program and report what was added, removed, "
       "moved or changed (exit status 4 when anything was)",
       "the file of an earlier result of --format json", NonEmpty},
      {"--echo", "MODE",
       "Whether a port returns each request before the reply (a two-wire RS-485 adapter with local echo): " +
           ChoiceNames(kEchoModes) + "; auto tells from the first two addresses",
       ChoiceNames(kEchoModes), OneOf(kEchoModes)},
  }};
  return rows;
}

// A validator whose message names what the option expects, the value given and, when the
// check knows it, the detail: "expected ..., got '1-300' (300 is above 255)".
CLI::Validator Expecting(const OptionRow& row) {
  return CLI::Validator(
      [&row](std::string& text) -> std::string {
        const std::optional<std::string> problem = row.check(text);
        if (!problem) return {};
        return "expected " + row.expects + ", got '" + text + "'" + (problem->empty() ? "" : " (" + *problem + ")");
      },
      "");
}

// The option of a row with its value's checks; one given twice takes its last value, as in
// most Unix commands.
template <typename Value>
CLI::Option* AddOption(CLI::App& app, Option option, Value& value) {
  const OptionRow& row = Options()[option];
  CLI::Option* added = app.add_option(row.names, value, row.help)->type_name(row.valueName)->check(Expecting(row));
  if constexpr (!std::is_same_v<Value, std::vector<std::string>>) {
    added->capture_default_str()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  }
  return added;
}

std::vector<std::string> CanonicalPortList(const std::vector<std::string>& given) {
  std::vector<std::string> ports;
  for (const std::string& port : given) {
    std::string name = CanonicalPortName(port);
    if (std::find(ports.begin(), ports.end(), name) == ports.end()) ports.push_back(std::move(name));
  }
  return ports;
}

constexpr char kDescription[] =
    "Finds the instruments of the ВАРНИСТ series on every serial port at once: asks each network\n"
    "address for its name, program date and maker, and prints what answered.";

// A missing value: CLI11 says "--timeout: 1 required MS missing"; ours says what the option
// expects, as a bad value's message does.
std::string MissingValueLine(const std::string& cliMessage) {
  for (const OptionRow& row : Options())
    if (cliMessage.rfind(row.LongName() + ":", 0) == 0)
      return row.LongName() + ": expected " + row.expects + ", got nothing";
  return cliMessage;
}

std::string UsageError(const std::string& line) { return messages::Attributed(line) + "\n"; }

// The format a name's suffix names, else `given`.
OutputFormat FormatOfFile(const std::string& path, OutputFormat given) {
  constexpr ChoiceRow<OutputFormat> kSuffixes[] = {
      {".json", OutputFormat::kJson}, {".csv", OutputFormat::kCsv}, {".prom", OutputFormat::kPrometheus}};
  const std::string_view name = std::string_view(path).substr(path.find_last_of("/\\") + 1);
  for (const ChoiceRow<OutputFormat>& suffix : kSuffixes) {
    if (name.size() > std::strlen(suffix.name) && name.ends_with(suffix.name)) return suffix.choice;
  }
  return given;
}

// Whether anything is written in `format`: a file named with --output, or standard output.
bool WritesFormat(const ScanOptions& options, OutputFormat format) {
  if (options.outputs.empty()) return options.format == format;
  return std::any_of(options.outputs.begin(), options.outputs.end(),
                     [format](const OutputFile& file) { return file.format == format; });
}

}  // namespace

std::vector<int> ParseAddressList(const std::string& text, std::string& error) {
  error.clear();
  if (TrimBlanks(text).empty()) {
    error = "no address given";
    return {};
  }
  std::vector<int> addresses;
  std::string_view rest = text;
  for (;;) {
    const std::size_t comma = rest.find(',');
    const auto entry = ParseAddressEntry(TrimBlanks(rest.substr(0, comma)));
    if (const auto* message = std::get_if<std::string>(&entry)) {
      error = *message;
      return {};
    }
    const auto [first, last] = std::get<std::pair<int, int>>(entry);
    for (int address = first; address <= last; ++address) addresses.push_back(address);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  std::sort(addresses.begin(), addresses.end());
  addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
  return addresses;
}

std::variant<ScanOptions, EarlyExit> ParseCommandLine(int argc, const char* const* argv) {
  ScanOptions options;
  std::vector<std::string> ports;
  std::string addresses = "0-" + std::to_string(kHighestAddress);
  std::string format = kFormats[0].name;
  std::string echo = kEchoModes[0].name;

  CLI::App app(kDescription, kProgramName);
  app.footer(HelpFooter());
  // Extras are reported by us, in the same one-line form as the other mistakes.
  app.allow_extras();
  app.set_version_flag("-V,--version", std::string(kProgramName) + " " + ProgramVersion());
  AddOption(app, kPort, ports);
  AddOption(app, kAddresses, addresses);
  AddOption(app, kTimeout, options.timeoutMs);
  AddOption(app, kRetries, options.retries);
  AddOption(app, kWait, options.waitSeconds);
  AddOption(app, kListen, options.listenMs);
  AddOption(app, kQuality, options.quality);
  const CLI::Option* minQuality = AddOption(app, kMinQuality, options.minQuality);
  AddOption(app, kDuration, options.durationSeconds);
  AddOption(app, kFormat, format);
  std::vector<std::string> outputs;
  AddOption(app, kOutput, outputs);
  std::string compare;
  const CLI::Option* compareOption = AddOption(app, kCompare, compare);
  AddOption(app, kEcho, echo);
  app.add_flag("--monitor", options.monitor,
               "Send nothing: listen on the ports and print every frame heard, until stopped or --duration");
  app.add_flag("--force", options.force,
               "Ask the addresses of a port even where another master was heard polling (the two collide)");
  app.add_flag("-q,--quiet", options.quiet, "No progress line on stderr");
  app.add_flag("-l,--list", options.list,
               "Print the ports a search would search, with their adapters, in the --format; search nothing");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == 0) {
      std::ostringstream out;
      std::ostringstream err;
      app.exit(error, out, err);
      return EarlyExit{.status = 0, .text = out.str()};
    }
    const std::string what = error.what();
    const bool missingValue = error.get_name() == "ArgumentMismatch" && what.find(" missing") != std::string::npos;
    return EarlyExit{.status = kExitUsage, .text = UsageError(missingValue ? MissingValueLine(what) : what)};
  }
  if (!app.remaining().empty()) {
    return EarlyExit{.status = kExitUsage,
                     .text = UsageError("unknown option or argument '" + app.remaining().front() +
                                        "' (instrument-scan --help lists the options)")};
  }

  std::string unused;
  options.ports = CanonicalPortList(ports);
  options.addresses = ParseAddressList(addresses, unused);
  options.format = ChoiceNamed(kFormats, format)->choice;
  options.echo = ChoiceNamed(kEchoModes, echo)->choice;
  for (const std::string& path : outputs) options.outputs.push_back({path, FormatOfFile(path, options.format)});
  if (compareOption->count() > 0) options.compare = compare;
  if (minQuality->count() > 0 && options.quality == 0) {
    return EarlyExit{.status = kExitUsage, .text = UsageError("--min-quality needs --quality N")};
  }
  if ((options.monitor || options.list) && options.compare) {
    return EarlyExit{.status = kExitUsage,
                     .text = UsageError("--compare compares a scan's results, so it needs a scan")};
  }
  if (options.monitor && !options.outputs.empty()) {
    return EarlyExit{.status = kExitUsage,
                     .text = UsageError("--monitor prints each frame as it hears it, so it has no --output")};
  }
  if (options.monitor && options.quality > 0) {
    return EarlyExit{.status = kExitUsage, .text = UsageError("--monitor sends nothing, so it cannot ask --quality")};
  }
  // Metrics describe a finished scan: a list of ports or a stream of frames has none.
  if (options.list && WritesFormat(options, OutputFormat::kPrometheus)) {
    return EarlyExit{.status = kExitUsage, .text = UsageError("--list writes a table, JSON or CSV, not prometheus")};
  }
  if (options.monitor && (options.format == OutputFormat::kCsv || options.format == OutputFormat::kPrometheus)) {
    return EarlyExit{.status = kExitUsage, .text = UsageError("--monitor writes a table or JSON lines, not " + format)};
  }
  return options;
}

}  // namespace scan

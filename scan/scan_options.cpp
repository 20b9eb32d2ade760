// The command line of instrument-scan, read with CLI11. Every option's value is checked by a
// validator of ours before CLI11 converts it, so each mistake gets one line that names the
// option and says what it expects.
#include "scan/scan_options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <functional>
#include <limits>
#include <sstream>
#include <utility>

#include "platform/serial/port_map.h"
#include "scan/program_info.h"

namespace scan {
namespace {

constexpr int kHighestAddress = 255;
constexpr int kShortestTimeoutMs = 1;
constexpr int kLongestTimeoutMs = 60000;
constexpr int kMostRetries = 10;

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
  if (*first > kHighestAddress) return std::string(firstText) + " is above 255";
  if (*last > kHighestAddress) return std::string(lastText) + " is above 255";
  if (*first > *last) return "the range " + std::string(entry) + " runs backwards";
  return std::pair{*first, *last};
}

// What is wrong with an option's value beyond not being what the option expects (often
// nothing more: an empty text); nullopt when the value is good.
using ValueCheck = std::function<std::optional<std::string>(const std::string&)>;

// A validator whose message names what the option expects, the value given and, when the
// check knows it, the detail: "expected ..., got '1-300' (300 is above 255)".
CLI::Validator Expecting(const std::string& expects, ValueCheck check) {
  return CLI::Validator(
      [expects, check = std::move(check)](std::string& text) -> std::string {
        const std::optional<std::string> problem = check(text);
        if (!problem) return {};
        return "expected " + expects + ", got '" + text + "'" + (problem->empty() ? "" : " (" + *problem + ")");
      },
      "");
}

ValueCheck NumberFrom(int low, int high) {
  return [low, high](const std::string& text) -> std::optional<std::string> {
    const std::optional<int> value = DecimalNumber(text);
    if (value && *value >= low && *value <= high) return std::nullopt;
    return "";
  };
}

std::optional<std::string> PortNameProblem(const std::string& text) {
  if (ComNumberOfPortName(text) || text.find('/') != std::string::npos) return std::nullopt;
  return "";
}

std::optional<std::string> AddressListProblem(const std::string& text) {
  std::string error;
  ParseAddressList(text, error);
  if (error.empty()) return std::nullopt;
  return error;
}

const std::pair<const char*, OutputFormat> kFormats[] = {
    {"table", OutputFormat::kTable},
    {"json", OutputFormat::kJson},
    {"csv", OutputFormat::kCsv},
};

std::optional<std::string> FormatProblem(const std::string& text) {
  for (const auto& [name, format] : kFormats)
    if (text == name) return std::nullopt;
  return "";
}

OutputFormat FormatNamed(const std::string& text) {
  for (const auto& [name, format] : kFormats)
    if (text == name) return format;
  return OutputFormat::kTable;
}

// "com3" -> "COM3"; device paths as given.
std::string CanonicalPortName(const std::string& port) {
  const std::optional<int> com = ComNumberOfPortName(port);
  return com ? "COM" + std::to_string(*com) : port;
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

constexpr char kFooter[] =
    "Ports: every port of the COM port map (INSTRUMENT_SEARCH_PORTS=\"COM1=/dev/ttyUSB0 ...\", else the serial\n"
    "devices found in sysfs) unless --port names them.\n"
    "Exit status: 0 an address answered, 1 none did, 2 a usage error or no port could be searched,\n"
    "130 after Ctrl-C, 143 after SIGTERM. See instrument-scan(1).";

// What each option expects, in words, for the messages.
const std::string kPortExpects =
    "COM1 to COM" + std::to_string(serial::kHighestMappedCom) + " or a device path such as /dev/ttyUSB0";
const std::string kAddressesExpects = "addresses 0 to 255 as numbers and ranges such as 1-10,20";
const std::string kTimeoutExpects =
    "milliseconds from " + std::to_string(kShortestTimeoutMs) + " to " + std::to_string(kLongestTimeoutMs);
const std::string kRetriesExpects = "a number of retries from 0 to " + std::to_string(kMostRetries);
const std::string kFormatExpects = "table, json or csv";

// A missing value: CLI11 says "--timeout: 1 required MS missing"; ours says what the option
// expects, as a bad value's message does.
std::string MissingValueLine(const std::string& cliMessage) {
  const std::pair<const char*, const std::string*> options[] = {
      {"--port", &kPortExpects},       {"--addresses", &kAddressesExpects}, {"--timeout", &kTimeoutExpects},
      {"--retries", &kRetriesExpects}, {"--format", &kFormatExpects},
  };
  for (const auto& [name, expects] : options)
    if (cliMessage.rfind(std::string(name) + ":", 0) == 0)
      return std::string(name) + ": expected " + *expects + ", got nothing";
  return cliMessage;
}

std::string UsageError(const std::string& line) { return std::string(kProgramName) + ": " + line + "\n"; }

}  // namespace

std::optional<int> ComNumberOfPortName(std::string_view port) {
  if (port.size() < 4) return std::nullopt;
  const auto upper = [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); };
  if (upper(port[0]) != 'C' || upper(port[1]) != 'O' || upper(port[2]) != 'M') return std::nullopt;
  const std::string_view digits = port.substr(3);
  if (digits.front() == '0') return std::nullopt;
  const std::optional<int> number = DecimalNumber(digits);
  if (!number || *number > serial::kHighestMappedCom) return std::nullopt;
  return number;
}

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
  std::string addresses = "0-255";
  std::string format = "table";
  // An option given twice takes its last value, as in most Unix commands.
  constexpr auto kLastWins = CLI::MultiOptionPolicy::TakeLast;

  CLI::App app(kDescription, kProgramName);
  app.footer(kFooter);
  // Extras are reported by us, in the same one-line form as the other mistakes.
  app.allow_extras();
  app.set_version_flag("-V,--version", std::string(kProgramName) + " " + ProgramVersion());
  app.add_option("-p,--port", ports, "A port to search: COM1 to COM8, or a device path (repeatable)")
      ->type_name("PORT")
      ->check(Expecting(kPortExpects, PortNameProblem));
  app.add_option("-a,--addresses", addresses, "The addresses to ask: numbers and ranges such as 1-10,20")
      ->type_name("LIST")
      ->check(Expecting(kAddressesExpects, AddressListProblem))
      ->capture_default_str()
      ->multi_option_policy(kLastWins);
  app.add_option("-t,--timeout", options.timeoutMs, "How long a silent address is waited for, in milliseconds")
      ->type_name("MS")
      ->check(Expecting(kTimeoutExpects, NumberFrom(kShortestTimeoutMs, kLongestTimeoutMs)))
      ->capture_default_str()
      ->multi_option_policy(kLastWins);
  app.add_option("-r,--retries", options.retries, "How many times more a silent address is asked")
      ->type_name("N")
      ->check(Expecting(kRetriesExpects, NumberFrom(0, kMostRetries)))
      ->capture_default_str()
      ->multi_option_policy(kLastWins);
  app.add_option("-f,--format", format, "The output: table, json or csv")
      ->type_name("FORMAT")
      ->check(Expecting(kFormatExpects, FormatProblem))
      ->capture_default_str()
      ->multi_option_policy(kLastWins);
  app.add_flag("-q,--quiet", options.quiet, "No progress line on stderr");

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
  options.format = FormatNamed(format);
  return options;
}

}  // namespace scan

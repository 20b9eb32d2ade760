/*
 * Parses scenario text line by line into per-port setups. Each line is split into words, its first
 * word picks a directive, and the rest is read through a Words cursor that throws SyntaxError on
 * anything missing, out of range or left over. Directives other than port and seed write into the
 * setup of the current COM number, which is created on first use, so a later port line with the
 * same number resumes that setup. The first failing line stops AddText and leaves its message in
 * error_, after which Finish returns nothing; otherwise Finish copies the ports out together with
 * the seed.
 */
#include "tools/instrument-sim/scenario_parser.h"

#include <cctype>
#include <charconv>
#include <stdexcept>
#include <vector>

#include "platform/text/codepage1251.h"

namespace sim {

namespace {

struct SyntaxError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Words of one line. A quoted word may hold blanks and #; \" and \\ stand for " and \.
std::vector<std::string> SplitWords(std::string_view line) {
  // Outside quotes, space, tab and CR separate words, so CRLF text works, and # ends the line. A
  // quote inside an unquoted word is kept as an ordinary character.
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      break;
    } else if (c == '"') {
      std::string word;
      for (++i; i < line.size() && line[i] != '"'; ++i) {
        // A backslash escapes whatever follows, not only a quote or a backslash. A backslash as
        // the line's last character is kept, and the missing closing quote then throws.
        if (line[i] == '\\' && i + 1 < line.size()) ++i;
        word.push_back(line[i]);
      }
      if (i == line.size()) throw SyntaxError("a quoted text is not closed");
      ++i;
      // An empty pair of quotes yields an empty word.
      words.push_back(std::move(word));
    } else {
      const std::size_t end = line.find_first_of(" \t\r#", i);
      const std::size_t stop = end == std::string_view::npos ? line.size() : end;
      words.emplace_back(line.substr(i, stop - i));
      i = stop;
    }
  }
  return words;
}

bool IsHexWord(const std::string& word) {
  // Only even-length runs of hex digits count, so 0A0B gives two bytes while A or 0A0 ends the
  // byte list. A word such as cafe also reads as hex.
  if (word.empty() || word.size() % 2 != 0) return false;
  for (const char c : word) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

void AppendHexWord(const std::string& word, Bytes& out) {
  for (std::size_t i = 0; i < word.size(); i += 2) {
    unsigned value = 0;
    // IsHexWord already checked both digits, so this two-character parse always succeeds.
    std::from_chars(word.data() + i, word.data() + i + 2, value, 16);
    out.push_back(static_cast<std::uint8_t>(value));
  }
}

// Reads the words of one directive left to right.
class Words {
 public:
  explicit Words(std::vector<std::string> words) : words_(std::move(words)) {}

  bool AtEnd() const { return next_ == words_.size(); }
  const std::string& Peek() const { return words_[next_]; }

  const std::string& Take(const char* what) {
    // Running out of words gives the message "missing <what>".
    if (AtEnd()) throw SyntaxError(std::string("missing ") + what);
    return words_[next_++];
  }

  // long long: a seed goes up to 2^32 - 1, past a 32-bit long.
  long long Number(const char* what, long long min, long long max) {
    const std::string& word = Take(what);
    long long value = 0;
    // from_chars accepts no leading plus sign, and the whole word must be consumed, so 12ms and +5
    // are rejected just like out-of-range values.
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || value < min || value > max) {
      throw SyntaxError(std::string(what) + " must be a number from " + std::to_string(min) + " to " +
                        std::to_string(max) + ", not \"" + word + "\"");
    }
    return value;
  }

  std::uint8_t Byte(const char* what) { return static_cast<std::uint8_t>(Number(what, 0, 255)); }

  // Hex words up to the first word that is none; `min` to `max` bytes.
  Bytes HexBytes(const char* what, std::size_t min, std::size_t max) {
    Bytes bytes;
    while (!AtEnd() && IsHexWord(Peek())) AppendHexWord(Take(what), bytes);
    if (bytes.size() < min) throw SyntaxError(std::string(what) + " needs hex bytes, e.g. 00 0A FF");
    if (bytes.size() > max) throw SyntaxError(std::string(what) + " is longer than a frame");
    return bytes;
  }

  void ExpectEnd() {
    if (!AtEnd()) throw SyntaxError("unexpected \"" + Peek() + "\"");
  }

 private:
  std::vector<std::string> words_;
  std::size_t next_ = 0;
};

// Limits shared by every directive that takes them: 600000 ms is ten minutes.
constexpr long kMaxMs = 600000;
constexpr long kMinBaud = 300;
constexpr long kMaxBaud = 230400;
// The data of a reply frame: what the header and the checksum leave of a frame.
constexpr std::size_t kMaxDataSize = kMaxFrameSize - kHeaderSize - 1;

Pause TakePause(Words& words) {
  Pause pause;
  // The count is at least 1, so a pause never holds back the first byte.
  pause.afterBytes = static_cast<int>(words.Number("pause byte count", 1, kMaxFrameSize));
  pause.ms = static_cast<int>(words.Number("pause length (ms)", 0, kMaxMs));
  return pause;
}

ReplyRule TextRule(const std::string& utf8) {
  ReplyRule rule;
  rule.kind = ReplyKind::kData;
  // The size limit is checked on the converted bytes, not on the UTF-8 length.
  const std::string cp1251 = Utf8ToCp1251(utf8);
  rule.data.assign(cp1251.begin(), cp1251.end());
  if (rule.data.size() > kMaxDataSize) throw SyntaxError("text is longer than a frame");
  return rule;
}

// A reply clause at the cursor, or nothing when the word is no reply clause.
std::optional<ReplyRule> TakeReply(const std::string& word, Words& words) {
  ReplyRule rule;
  // text takes the next word whole, so a reply with blanks needs quotes.
  if (word == "text") return TextRule(words.Take("text"));
  if (word == "data") {
    rule.kind = ReplyKind::kData;
    // data may be empty, which gives a frame with no data. raw needs at least one byte and, being
    // sent verbatim, may fill a whole frame.
    rule.data = words.HexBytes("data", 0, kMaxDataSize);
  } else if (word == "raw") {
    rule.kind = ReplyKind::kRaw;
    rule.data = words.HexBytes("raw", 1, kMaxFrameSize);
  } else if (word == "error") {
    rule.kind = ReplyKind::kError;
    rule.errorCode = words.Byte("error code");
  } else if (word == "silent") {
    rule.kind = ReplyKind::kSilent;
  } else {
    // Not a reply word: ParseAddress goes on to try the other clause kinds.
    return std::nullopt;
  }
  return rule;
}

// A modifier of the reply clause before it; false when the word is no modifier.
bool TakeModifier(const std::string& word, Words& words, ReplyRule& rule) {
  // Each modifier changes the rule stored most recently and overwrites any earlier value; delay,
  // pause and speed override the port's timing for that rule only.
  if (word == "badsum") {
    rule.badChecksum = true;
  } else if (word == "echo-address") {
    rule.echoAddress = words.Byte("echoed address");
  } else if (word == "echo-param") {
    rule.echoParam = words.Byte("echoed param");
  } else if (word == "echo-element") {
    rule.echoElement = words.Byte("echoed element");
  } else if (word == "delay") {
    rule.delayMs = static_cast<int>(words.Number("delay (ms)", 0, kMaxMs));
  } else if (word == "pause") {
    rule.pause = TakePause(words);
  } else if (word == "speed") {
    rule.baud = static_cast<int>(words.Number("speed (baud)", kMinBaud, kMaxBaud));
  } else {
    return false;
  }
  return true;
}

// "10%": a share from 0 to 100 percent.
int TakePercent(Words& words) {
  const std::string& word = words.Take("share (e.g. 10%)");
  long value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // The word must be digits followed by exactly one % at its end: 10% gives 10, while 10 or 10%%
  // throws. The length test runs first, so *end is never read past the word.
  if (error != std::errc() || end + 1 != word.data() + word.size() || *end != '%' || value < 0 || value > 100) {
    throw SyntaxError("marginal takes a share from 0% to 100%, not \"" + word + "\"");
  }
  return static_cast<int>(value);
}

Marginal TakeMarginal(Words& words) {
  Marginal marginal;
  marginal.percent = TakePercent(words);
  if (!words.AtEnd() && words.Peek() == "seed") {
    // seed is optional; without it, Marginal's default seed stays.
    words.Take("seed");
    marginal.seed = static_cast<std::uint32_t>(words.Number("seed", 0, 4294967295LL));
  }
  return marginal;
}

// address A, then clauses: param P | name T | date T | maker T | text T | data HEX.. |
// error C | silent | raw HEX..; modifiers after a reply clause change that reply. marginal
// P% [seed N] spoils a share of the address's replies; twin [delay MS] begins the clauses of
// a second instrument at the same address.
void ParseAddress(Words& words, PortSetup& port) {
  const std::uint8_t address = words.Byte("address");
  // operator[] creates the instrument, and a later address line with the same address adds to it.
  // std::map keeps element addresses on insertion, so `instrument` and `last` stay valid.
  Instrument* instrument = &port.instruments[address];
  bool inTwin = false;
  std::optional<std::uint8_t> param;
  ReplyRule* last = nullptr;
  // Without a param the rule becomes the any-parameter answer; a second rule for the same key
  // replaces the first.
  auto store = [&](std::optional<std::uint8_t> key, ReplyRule rule) -> ReplyRule* {
    if (!key) return &instrument->anyParam.emplace(std::move(rule));
    return &(instrument->byParam[*key] = std::move(rule));
  };
  if (words.AtEnd()) throw SyntaxError("address needs a reply, e.g. name ZRN101 or error 2");
  while (!words.AtEnd()) {
    const std::string word = words.Take("clause");
    if (word == "param") {
      param = words.Byte("param");
    } else if (word == "name" || word == "date" || word == "maker") {
      // name, date and maker fill parameters 0, 1 and 2 whatever param is set, and leave param
      // unchanged for the clauses after them.
      const std::uint8_t key = word == "name" ? 0 : word == "date" ? 1 : 2;
      last = store(key, TextRule(words.Take(word.c_str())));
    } else if (std::optional<ReplyRule> rule = TakeReply(word, words)) {
      // The rule goes under the latest param clause, which stays in force for further replies on
      // the same line.
      last = store(param, std::move(*rule));
    } else if (last && TakeModifier(word, words, *last)) {
      continue;
    } else if (word == "twin" && !inTwin) {
      inTwin = true;
      instrument = &port.twins[address];
      // From here the clauses fill the second instrument; param and the modifier target start
      // afresh, so nothing carries over from the first.
      param.reset();
      last = nullptr;
      // delay right after twin sets the twin's reaction time for all its replies; anywhere else,
      // delay is a modifier of one rule.
      if (!words.AtEnd() && words.Peek() == "delay") {
        words.Take("delay");
        instrument->delayMs = static_cast<int>(words.Number("delay (ms)", 0, kMaxMs));
      }
    } else if (word == "marginal" && !inTwin) {
      instrument->marginal = TakeMarginal(words);
    } else if (word == "marginal") {
      throw SyntaxError("marginal belongs to the first instrument, before twin");
    } else {
      throw SyntaxError("unknown word \"" + word + "\" in an address line");
    }
  }
}

void ParseNoise(Words& words, PortSetup& port) {
  const std::string& kind = words.Take("noise kind (before or rate)");
  if (kind == "before") {
    port.noiseBefore = static_cast<int>(words.Number("noise byte count", 0, 1000));
  } else if (kind == "rate") {
    // The rate is read as a whole number of bytes a second.
    port.noiseRate = static_cast<double>(words.Number("noise rate (bytes a second)", 0, 10000));
  } else {
    throw SyntaxError("noise takes before N or rate N");
  }
}

void ParseHangUp(Words& words, PortSetup& port) {
  // Take throws "missing after" when the line ends right after hangup.
  if (words.Take("after") != "after") throw SyntaxError("hangup takes after N [bytes K]");
  port.hangUpAfter = static_cast<int>(words.Number("request count", 1, 1000000000));
  // Without bytes K, hangUpBytes keeps its value, which is 0 unless set by an earlier hangup line
  // for this port.
  if (words.AtEnd()) return;
  if (words.Take("bytes") != "bytes") throw SyntaxError("hangup takes after N [bytes K]");
  port.hangUpBytes = static_cast<int>(words.Number("byte count", 0, kMaxFrameSize));
}

// The addresses of a master line: "1,5,9".
std::vector<std::uint8_t> TakeAddressList(Words& words) {
  const std::string& list = words.Take("addresses (e.g. 1,5)");
  std::vector<std::uint8_t> addresses;
  std::size_t from = 0;
  for (;;) {
    const std::size_t comma = list.find(',', from);
    const std::string item = list.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    // Each item goes through a one-word cursor to get the same range check and message. An empty
    // item, as in 1,,5 or after a trailing comma, fails as not a number.
    Words one({item});
    addresses.push_back(one.Byte("address"));
    if (comma == std::string::npos) return addresses;
    from = comma + 1;
  }
}

// master addresses A,B.. [param P] interval MS
void ParseMaster(Words& words, PortSetup& port) {
  constexpr const char* kForm = "master takes addresses A,B.. [param P] interval MS";
  if (words.Take("addresses") != "addresses") throw SyntaxError(kForm);
  ForeignMaster master;
  master.addresses = TakeAddressList(words);
  if (!words.AtEnd() && words.Peek() == "param") {
    words.Take("param");
    // Without param the master asks parameter 0, ForeignMaster's default.
    master.param = words.Byte("param");
  }
  if (words.Take("interval") != "interval") throw SyntaxError(kForm);
  master.intervalMs = static_cast<int>(words.Number("interval (ms)", 1, kMaxMs));
  port.master = std::move(master);
}

// space [interval MS]
void ParseSpace(Words& words, PortSetup& port) {
  SpaceLine space;
  if (!words.AtEnd()) {
    if (words.Take("interval") != "interval") throw SyntaxError("space takes [interval MS]");
    // Without interval, breakEveryMs stays 0: the line garbles replies but sends no breaks of its
    // own.
    space.breakEveryMs = static_cast<int>(words.Number("interval (ms)", 1, kMaxMs));
  }
  port.space = space;
}

void ParsePace(Words& words, PortSetup& port) {
  const std::string& how = words.Take("pace (line or instant)");
  if (how != "line" && how != "instant") throw SyntaxError("pace takes line or instant");
  port.paced = how == "line";
}

}  // namespace

PortSetup& ScenarioParser::CurrentPort() {
  // operator[] creates the port on first use; com is set on every call so it always matches the
  // key.
  PortSetup& port = ports_[currentCom_];
  port.com = currentCom_;
  return port;
}

bool ScenarioParser::AddLine(std::string_view line, const std::string& origin, int lineNumber) {
  try {
    Words words(SplitWords(line));
    // A blank or comment-only line is accepted and changes nothing.
    if (words.AtEnd()) return true;
    const std::string directive = words.Take("directive");
    if (directive == "port") {
      // A port line only switches the current port; settings made earlier under the same number
      // are kept.
      currentCom_ = static_cast<int>(words.Number("port number", 1, 8));
      PortSetup& port = CurrentPort();
      if (!words.AtEnd()) {
        if (words.Take("device") != "device") throw SyntaxError("port takes N [device PATH]");
        port.device = words.Take("device path");
      }
    } else if (directive == "address") {
      ParseAddress(words, CurrentPort());
    } else if (directive == "delay") {
      CurrentPort().delayMs = static_cast<int>(words.Number("delay (ms)", 0, kMaxMs));
    } else if (directive == "pace") {
      ParsePace(words, CurrentPort());
    } else if (directive == "pause") {
      CurrentPort().pause = TakePause(words);
    } else if (directive == "noise") {
      ParseNoise(words, CurrentPort());
    } else if (directive == "hangup") {
      ParseHangUp(words, CurrentPort());
    } else if (directive == "echo") {
      CurrentPort().echo = true;
    } else if (directive == "speed") {
      CurrentPort().baud = static_cast<int>(words.Number("speed (baud)", kMinBaud, kMaxBaud));
    } else if (directive == "master") {
      ParseMaster(words, CurrentPort());
    } else if (directive == "space") {
      ParseSpace(words, CurrentPort());
    } else if (directive == "seed") {
      seed_ = static_cast<std::uint32_t>(words.Number("seed", 0, 4294967295LL));
    } else {
      throw SyntaxError("unknown directive \"" + directive + "\"");
    }
    // Every directive must use all its words, and any leftover word is an error.
    words.ExpectEnd();
    return true;
  } catch (const SyntaxError& e) {
    // Example: "scenario:7: missing address".
    error_ = origin + ":" + std::to_string(lineNumber) + ": " + e.what();
    return false;
  }
}

bool ScenarioParser::AddText(std::string_view text, const std::string& origin) {
  // Numbering restarts at 1 on every call.
  int lineNumber = 0;
  while (!text.empty()) {
    // Lines split on LF alone, and SplitWords drops a CR before it as a blank. A final newline
    // ends the loop without an extra empty line.
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    if (!AddLine(line, origin, ++lineNumber)) return false;
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return true;
}

std::optional<Scenario> ScenarioParser::Finish() {
  // A failing line from any earlier call, even one that AddText already reported, makes the whole
  // scenario fail.
  if (!error_.empty()) return std::nullopt;
  // With no port line at all, one default port is created at the current COM number.
  if (ports_.empty()) CurrentPort();
  Scenario scenario;
  scenario.seed = seed_;
  for (auto& [com, port] : ports_) scenario.ports.push_back(port);
  return scenario;
}

std::optional<Scenario> ParseScenario(std::string_view text, std::string* error) {
  ScenarioParser parser;
  // The result of AddText can be ignored here because a failure shows up as Finish returning
  // nothing.
  parser.AddText(text, "scenario");
  std::optional<Scenario> scenario = parser.Finish();
  // The message is written only on failure, and only when the caller asked for it.
  if (!scenario && error) *error = parser.Error();
  return scenario;
}

}  // namespace sim

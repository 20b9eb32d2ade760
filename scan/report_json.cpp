// The JSON document of a scan, written with nlohmann/json. Instrument texts are converted from
// code page 1251 first, zero bytes left out (ShownText): every byte has a code point in our
// table, so they are always valid UTF-8, which dump() insists on. Their other control
// characters, and bidirectional controls, become JSON's own escapes ("\u001b", "\u009b",
// "\u202e"), which lose nothing.
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string_view>
#include <variant>

#include "platform/text/utf8.h"
#include "scan/program_info.h"
#include "scan/report_format.h"
#include "scan/shown_text.h"

namespace scan {
namespace {

// Keeps the fields in the order they are written, which is the order the document is
// described in.
using Json = nlohmann::ordered_json;

Json SpreadJson(const TimeSpread& spread) {
  Json json;
  json["median"] = spread.median;
  json["p95"] = spread.p95;
  return json;
}

// How the link did on the --quality asks; the times only where a sound reply came.
Json QualityJson(const LinkQuality& quality) {
  Json json;
  json["asked"] = quality.asked;
  json["answered"] = quality.answered;
  json["bad_frames"] = quality.badFrames;
  json["silent"] = quality.silent;
  json["percent"] = quality.Percent();
  if (quality.firstByteMs) json["first_byte_ms"] = SpreadJson(*quality.firstByteMs);
  if (quality.replyEndMs) json["reply_end_ms"] = SpreadJson(*quality.replyEndMs);
  return json;
}

Json InstrumentJson(const FoundInstrument& instrument) {
  Json json;
  json["address"] = instrument.address;
  json["name"] = ShownText(instrument.name);
  json["date"] = ShownText(instrument.date);
  json["maker"] = ShownText(instrument.maker);
  if (instrument.quality) json["quality"] = QualityJson(*instrument.quality);  // only with --quality
  return json;
}

Json ErrorJson(const AddressError& error) {
  Json json;
  json["address"] = error.address;
  json["result"] = error.result;
  json["text"] = ShownText(error.text);
  return json;
}

// A finding's code, sentence and evidence, each fact under its own name.
Json FindingJson(const Finding& finding) {
  Json json;
  json["code"] = finding.code;
  json["text"] = finding.text;
  Json evidence = Json::object();
  for (const EvidenceField& field : finding.evidence) {
    std::visit([&evidence, &field](const auto& value) { evidence[field.name] = value; }, field.value);
  }
  json["evidence"] = evidence;
  return json;
}

// The facts sysfs gives, each only when it gives it.
Json UsbJson(const serial::UsbFacts& usb) {
  Json json = Json::object();
  const auto add = [&json](const char* key, const std::optional<std::string>& value) {
    if (value) json[key] = *value;
  };
  add("vid", usb.vid);
  add("pid", usb.pid);
  add("serial", usb.serial);
  add("manufacturer", usb.manufacturer);
  add("product", usb.product);
  add("driver", usb.driver);
  add("usb_path", usb.usbPath);
  if (usb.latencyTimerMs) json["latency_timer_ms"] = *usb.latencyTimerMs;
  return json;
}

// What names a port, the same in a scan and in --list.
Json PortNamesJson(const PortReport& port) {
  Json json;
  json["port"] = port.com ? Json(ComName(port)) : Json(nullptr);
  json["device"] = port.device;
  if (port.byId) json["by_id"] = *port.byId;
  if (port.byPath) json["by_path"] = *port.byPath;
  if (port.description) json["description"] = *port.description;
  if (port.usb) json["usb"] = UsbJson(*port.usb);
  return json;
}

Json PortJson(const PortReport& port) {
  Json json = PortNamesJson(port);
  json["status"] = StatusName(port.status);
  if (port.status != PortStatus::kSearched) json["reason"] = port.reason;
  json["instruments"] = Json::array();
  for (const FoundInstrument& instrument : port.instruments) json["instruments"].push_back(InstrumentJson(instrument));
  json["errors"] = Json::array();
  for (const AddressError& error : port.errors) json["errors"].push_back(ErrorJson(error));
  json["late_answers"] = port.lateAnswers;
  json["findings"] = Json::array();
  for (const Finding& finding : port.findings) json["findings"].push_back(FindingJson(finding));
  if (port.echo) json["echo"] = true;  // only on a port that echoes: other ports' documents are as they were
  if (port.echoUndecided) json["echo_undecided"] = true;  // only where --echo auto could not tell
  return json;
}

// nlohmann/json escapes only C0 controls; DEL, the C1 controls (U+009B is a terminal's CSI) and
// the bidirectional controls would pass raw to whoever shows the file. Outside strings a document
// is ASCII, so every such character met here is inside one, and its \u escape means the same.
std::string WithInvisiblesEscaped(std::string_view dumped) {
  std::string shown;
  shown.reserve(dumped.size());
  while (!dumped.empty()) {
    const Utf8Sequence sequence = FirstUtf8Sequence(dumped);
    const char32_t codePoint = sequence.codePoint.value_or(0);
    if (codePoint >= 0x7F && (IsControlCharacter(codePoint) || IsBidiControl(codePoint))) {
      char escape[12];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(codePoint));
      shown += escape;
    } else {
      shown += dumped.substr(0, sequence.length);
    }
    dumped.remove_prefix(sequence.length);
  }
  return shown;
}

// Device paths, reasons and the adapters' strings come from the system unconverted; a byte
// there that is not UTF-8 becomes U+FFFD rather than an exception.
std::string Dumped(const Json& json) {
  return WithInvisiblesEscaped(json.dump(2, ' ', false, Json::error_handler_t::replace)) + "\n";
}

// The number of the documents' schema (instrument-scan.schema.json), raised only on a change a
// reader of the earlier documents would misread: a field removed, renamed or changed in meaning.
constexpr int kSchema = 1;

Json ProgramJson() {
  Json json;
  json["program"] = kProgramName;
  json["version"] = ProgramVersion();
  json["schema"] = kSchema;
  json["ports"] = Json::array();
  return json;
}

Json IdentityJson(const std::optional<Identity>& identity) {
  if (!identity) return nullptr;
  Json json;
  json["name"] = identity->name;
  json["date"] = identity->date;
  json["maker"] = identity->maker;
  return json;
}

// Where the change is now (where it was, for one removed or not searched), where a move came
// from, and both identities (null where there is none).
Json ChangeJson(const Change& change) {
  const Place& place = change.now ? *change.now : *change.then;
  Json json;
  json["kind"] = ChangeKindName(change.kind);
  json["port"] = place.port;
  json["address"] = change.kind == ChangeKind::kNotSearched ? Json(nullptr) : Json(place.address);
  if (change.kind == ChangeKind::kMoved)
    json["from"] = {{"port", change.then->port}, {"address", change.then->address}};
  json["before"] = IdentityJson(change.before);
  json["after"] = IdentityJson(change.after);
  return json;
}

}  // namespace

std::string FormatJson(const ScanReport& report) {
  Json json = ProgramJson();
  for (const PortReport& port : report.ports) json["ports"].push_back(PortJson(port));
  json["problems"] = report.problems;
  json["elapsed_ms"] = report.elapsedMs;
  if (report.changes) {  // with --compare only
    json["changes"] = Json::array();
    for (const Change& change : *report.changes) json["changes"].push_back(ChangeJson(change));
  }
  return Dumped(json);
}

std::string FormatJsonList(const std::vector<PortReport>& ports) {
  Json json = ProgramJson();
  for (const PortReport& port : ports) json["ports"].push_back(PortNamesJson(port));
  return Dumped(json);
}

}  // namespace scan

// The metrics of a scan in Prometheus's text exposition format, for node_exporter's textfile
// collector: every metric a gauge, each written whole (help, type, then all its samples) before
// the next, since the format wants a metric's samples together.
#include <algorithm>
#include <charconv>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/text/terminal_escape.h"
#include "platform/text/utf8.h"
#include "scan/change.h"
#include "scan/report_format.h"
#include "scan/shown_text.h"

namespace scan {
namespace {

using Labels = std::vector<std::pair<std::string, std::string>>;

struct Sample {
  Labels labels;
  std::string value;
};

struct Metric {
  const char* name;
  const char* help;
  std::vector<Sample> samples{};
};

// A label's value as the format writes it between quotes. A line feed, a double quote and a
// backslash have the format's own escapes; a control character or a bidirectional control has
// none, so it is written as the table shows it ("\x1B", as text); what is not UTF-8 becomes
// U+FFFD, which the collector needs (it refuses a file that is not UTF-8).
std::string LabelValue(std::string_view text) {
  const std::string valid = ValidUtf8(text);
  std::string shown;
  std::string_view rest = valid;
  for (std::size_t feed = rest.find('\n');; feed = rest.find('\n')) {
    shown += EscapeForTerminal(rest.substr(0, feed), Backslash::kKept);
    if (feed == std::string_view::npos) break;
    shown += '\n';
    rest.remove_prefix(feed + 1);
  }
  std::string escaped;
  for (const char c : shown) {
    if (c == '\\' || c == '"') {
      escaped += '\\';
      escaped += c;
    } else if (c == '\n') {
      escaped += "\\n";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

// A number as the format reads it, in the fewest digits that read back as the same double.
std::string Number(double value) {
  char digits[32];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  return std::string(digits, end);
}

std::string Seconds(long long ms) { return Number(static_cast<double>(ms) / 1000.0); }

// What every series of a port carries: how it is named, and the adapter's serial number,
// which stays when the port's device is renumbered.
Labels PortLabels(const PortReport& port) {
  Labels labels{{"port", PortLabel(port)}, {"device", port.device}};
  if (port.usb && port.usb->serial) labels.emplace_back("usb_serial", *port.usb->serial);
  return labels;
}

Labels InstrumentLabels(const PortReport& port, const FoundInstrument& instrument) {
  Labels labels = PortLabels(port);
  labels.emplace_back("address", std::to_string(instrument.address));
  return labels;
}

Labels With(Labels labels, std::string name, std::string value) {
  labels.emplace_back(std::move(name), std::move(value));
  return labels;
}

const char* KindName(FindingKind kind) { return kind == FindingKind::kFault ? "fault" : "note"; }

// The median and 95th percentile of a link's times, as two samples of one metric.
void AddSpread(Metric& metric, const Labels& labels, const std::optional<TimeSpread>& spread) {
  if (!spread) return;
  metric.samples.push_back({With(labels, "quantile", "0.5"), Seconds(spread->median)});
  metric.samples.push_back({With(labels, "quantile", "0.95"), Seconds(spread->p95)});
}

std::string Written(const Metric& metric) {
  if (metric.samples.empty()) return "";
  std::string text = std::string("# HELP ") + metric.name + " " + metric.help + "\n# TYPE " + metric.name + " gauge\n";
  for (const Sample& sample : metric.samples) {
    text += metric.name;
    if (!sample.labels.empty()) {
      text += '{';
      for (std::size_t i = 0; i < sample.labels.size(); ++i) {
        text += (i ? "," : "") + sample.labels[i].first + "=\"" + LabelValue(sample.labels[i].second) + '"';
      }
      text += '}';
    }
    text += " " + sample.value + "\n";
  }
  return text;
}

}  // namespace

std::string FormatPrometheus(const ScanReport& report) {
  Metric info{"instrument_info",
              "An instrument that answered the scan: its port, address, name, program date and maker."};
  Metric ratio{"instrument_link_answered_ratio",
               "With --quality: the share of the asks for an instrument's name that got a sound reply."};
  Metric asks{"instrument_link_asks", "With --quality: how many times an instrument was asked for its name."};
  Metric firstByte{"instrument_link_first_byte_seconds",
                   "With --quality: from a request to its reply's first byte, median (quantile 0.5) and 95th "
                   "percentile (0.95) of the sound replies."};
  Metric replyEnd{"instrument_link_reply_end_seconds",
                  "With --quality: from a request to its reply's last byte, median (quantile 0.5) and 95th "
                  "percentile (0.95) of the sound replies."};
  Metric status{"instrument_scan_port_status",
                "A port's status: searched, absent, busy, denied, error, lost, stopped or in-use."};
  Metric count{"instrument_scan_port_instruments", "How many instruments answered on a port."};
  Metric finding{"instrument_scan_port_finding", "A finding of a port's scan: its code, and its kind (fault or note)."};
  Metric changes{"instrument_scan_changes",
                 "With --compare: how many differences from the baseline the scan found, of each kind."};

  for (const PortReport& port : report.ports) {
    const Labels portLabels = PortLabels(port);
    for (const FoundInstrument& instrument : port.instruments) {
      Labels labels = InstrumentLabels(port, instrument);
      info.samples.push_back(
          {With(With(With(labels, "name", ShownText(instrument.name)), "date", ShownText(instrument.date)), "maker",
                ShownText(instrument.maker)),
           "1"});
      if (const std::optional<LinkQuality>& quality = instrument.quality) {
        // 1 when nothing was asked, as LinkQuality::Percent has it.
        const double answered =
            quality->asked == 0 ? 1.0 : static_cast<double>(quality->answered) / static_cast<double>(quality->asked);
        ratio.samples.push_back({labels, Number(answered)});
        asks.samples.push_back({labels, std::to_string(quality->asked)});
        AddSpread(firstByte, labels, quality->firstByteMs);
        AddSpread(replyEnd, labels, quality->replyEndMs);
      }
    }
    status.samples.push_back({With(portLabels, "status", StatusName(port.status)), "1"});
    count.samples.push_back({portLabels, std::to_string(port.instruments.size())});
    for (const Finding& found : port.findings) {
      finding.samples.push_back({With(With(portLabels, "code", found.code), "kind", KindName(found.kind)), "1"});
    }
  }

  // Every kind, none found included, so that a rule on a kind always has its series.
  if (report.changes) {
    for (const ChangeKind kind : {ChangeKind::kAdded, ChangeKind::kRemoved, ChangeKind::kMoved, ChangeKind::kChanged,
                                  ChangeKind::kNotSearched}) {
      const auto found = std::count_if(report.changes->begin(), report.changes->end(),
                                       [kind](const Change& change) { return change.kind == kind; });
      changes.samples.push_back({{{"kind", ChangeKindName(kind)}}, std::to_string(found)});
    }
  }

  const long long finishedMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(report.finishedAt.time_since_epoch()).count();
  Metric duration{"instrument_scan_duration_seconds", "How long the scan took.", {{{}, Seconds(report.elapsedMs)}}};
  Metric finished{"instrument_scan_end_timestamp_seconds",
                  "When the scan ended, in seconds since the Unix epoch.",
                  {{{}, Seconds(finishedMs)}}};

  std::string text;
  for (const Metric* metric :
       {&info, &ratio, &asks, &firstByte, &replyEnd, &status, &count, &finding, &changes, &duration, &finished}) {
    text += Written(*metric);
  }
  return text;
}

}  // namespace scan

// The output formats, each compared with its exact text for one small report
// (report_fixture.h). Then what each format does with awkward bytes, and the formats of --list.
#include "scan/report_format.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/text/codepage1251.h"
#include "tests/scan/kept_json.h"
#include "tests/scan/report_fixture.h"

namespace {

using namespace std::string_view_literals;
using scan::PortReport;
using scan::PortStatus;
using scan::ScanReport;
using ::testing::HasSubstr;

// Instrument text reaches the formats as code page 1251 bytes, so each test writes its Cyrillic in
// UTF-8 and converts it here; a correct output shows the same UTF-8 again, which proves the
// formats decode it.
std::string Cp1251(std::string_view utf8) { return Utf8ToCp1251(utf8); }

TEST(ReportFormatTest, TableShowsEachPortThenASummary) {
  // The expected text fixes the whole layout. Each port gets a heading, then its rows indented by
  // four spaces, with a blank line after the port. A USB port's heading adds its by-id path, its
  // product and serial, and its status. A port that was not searched shows its reason in place of
  // rows. The summary follows: 12345 ms prints as 12.3 s, and "1 of 2" counts only the port whose
  // status is searched.
  EXPECT_EQ(scan::FormatTable(TwoPortReport()),
            "COM1  /dev/pts/3  searched\n"
            "    5  ВАРНИСТ ЗРН-101  15.03.03  НПП \"ВЕЛТРА\"\n"
            "    9  error 2          Прибор не готов к обмену данными\n"
            "\n"
            "/dev/ttyUSB0  /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0  "
            "FT232R USB UART, serial A10K1234  busy\n"
            "    /dev/ttyUSB0: busy, another program holds it\n"
            "\n"
            "Searched 1 of 2 ports in 12.3 s: 1 instrument, 1 error.\n"
            "Answered late: COM1 address 12. They were asked again with a longer read; a longer --timeout saves asking "
            "twice.\n");
}

// A date or maker the instrument did not give shows as a dash, so the columns stay apart.
TEST(ReportFormatTest, TableListsAddressesInOrderAndSaysWhenNothingAnswered) {
  // A port whose status is never set heads as "searched". With no instruments and no errors, it
  // gets the single line "no address answered".
  PortReport silent;
  silent.com = 3;
  silent.device = "/dev/pts/5";
  PortReport lost;
  lost.device = "/dev/pts/6";
  lost.status = PortStatus::kLost;
  lost.reason = "/dev/pts/6 vanished during the search";
  // Instruments and errors share one list sorted by address: 1, 2, 7 (the error), 200. The address
  // is right-aligned in five columns ("    1", "  200"). The name column is padded to its widest
  // entry, "Long name" and "error 257" at nine characters. An empty date or maker prints as an em
  // dash.
  lost.instruments = {{.address = 1, .name = "A", .date = "", .maker = ""},
                      {.address = 2, .name = "B", .date = "", .maker = "M"},
                      {.address = 200, .name = "Long name", .date = "01.01.01", .maker = "M"}};
  lost.errors = {{.address = 7, .result = 257, .text = "bad frame"}};
  // With two late answers the summary says "addresses 40, 41". A port without a COM number is
  // named by its device, here and in its heading.
  lost.lateAnswers = {40, 41};

  // A stopped port with no reason gets only its heading line. It still counts toward the "of 3
  // ports" total.
  PortReport stopped;
  stopped.com = 4;
  stopped.device = "/dev/pts/7";
  stopped.status = PortStatus::kStopped;

  // 999 ms rounds to 1.0 s. Only the silent port counts as searched. The "3 instruments, 1 error"
  // totals come from the lost port, so these counts take every port, whatever its status.
  EXPECT_EQ(scan::FormatTable(ScanReport{.ports = {silent, lost, stopped}, .elapsedMs = 999}),
            "COM3  /dev/pts/5  searched\n"
            "    no address answered\n"
            "\n"
            "/dev/pts/6  lost\n"
            "    /dev/pts/6 vanished during the search\n"
            "    1  A          —  —\n"
            "    2  B          —  M\n"
            "    7  error 257  bad frame\n"
            "  200  Long name  01.01.01  M\n"
            "\n"
            "COM4  /dev/pts/7  stopped\n"
            "\n"
            "Searched 1 of 3 ports in 1.0 s: 3 instruments, 1 error.\n"
            "Answered late: /dev/pts/6 addresses 40, 41. They were asked again with a longer read; a longer --timeout "
            "saves asking twice.\n");
}

// Every piece of outside text (name, date, maker, error text, USB product) gets a control byte.
// Each must come out as a visible \xNN escape, never as the raw byte.
TEST(ReportFormatTest, TableNeverPassesControlBytesToTheTerminal) {
  ScanReport report = TwoPortReport();
  // ESC ] 0 ; ... BEL is the terminal sequence that sets a window title. The Cyrillic after it
  // checks that decoding still happens around the escapes.
  report.ports[0].instruments[0].name = "ZRN\x1B]0;owned\x07" + Cp1251("ЗРН");
  // Byte 0x98 decodes to U+0098, a C1 control, so it is escaped rather than printed.
  report.ports[0].instruments[0].date = "\x98";
  // The explicit length keeps the trailing zero byte. The expected "M\x0D" shows the zero byte
  // dropped and the carriage return escaped.
  report.ports[0].instruments[0].maker = std::string("M\r\0", 3);
  report.ports[0].errors[0].text = "\x1B[31mred";
  report.ports[1].usb->product = "UART\x1B[2J";

  const std::string table = scan::FormatTable(report);

  // Column widths are measured on the escaped text, in characters rather than bytes. The name
  // "ZRN\x1B]0;owned\x07ЗРН" is 22 characters, so "error 2" (7) gets 15 spaces of padding plus the
  // 2-space gap: the 17 spaces seen in the next line.
  EXPECT_NE(table.find("    5  ZRN\\x1B]0;owned\\x07ЗРН  \\x98  M\\x0D\n"), std::string::npos) << table;
  EXPECT_NE(table.find("    9  error 2                 \\x1B[31mred\n"), std::string::npos) << table;
  EXPECT_NE(table.find("  UART\\x1B[2J, serial A10K1234  busy\n"), std::string::npos) << table;
  // Byte by byte, the table may hold no C0 control except the line feed, and no DEL. The lead byte
  // 0xC2 followed by 0x80–0x9F is the UTF-8 form of U+0080–U+009F, so that pair catches a raw C1
  // control.
  for (std::size_t i = 0; i + 1 < table.size(); ++i) {
    const auto byte = static_cast<unsigned char>(table[i]);
    const auto next = static_cast<unsigned char>(table[i + 1]);
    EXPECT_FALSE((byte < 0x20 && byte != '\n') || byte == 0x7F) << "control byte at " << i;
    EXPECT_FALSE(byte == 0xC2 && next >= 0x80 && next <= 0x9F) << "C1 control at " << i;
  }
}

constexpr char kTwoPortJson[] = R"({
  "program": "instrument-scan",
  "version": "1.2.1",
  "schema": 1,
  "ports": [
    {
      "port": "COM1",
      "device": "/dev/pts/3",
      "status": "searched",
      "instruments": [
        {
          "address": 5,
          "name": "ВАРНИСТ ЗРН-101",
          "date": "15.03.03",
          "maker": "НПП \"ВЕЛТРА\""
        }
      ],
      "errors": [
        {
          "address": 9,
          "result": 2,
          "text": "Прибор не готов к обмену данными"
        }
      ],
      "late_answers": [
        12
      ],
      "findings": []
    },
    {
      "port": null,
      "device": "/dev/ttyUSB0",
      "by_id": "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0",
      "usb": {
        "vid": "0403",
        "pid": "6001",
        "serial": "A10K1234",
        "manufacturer": "FTDI",
        "product": "FT232R USB UART",
        "driver": "ftdi_sio",
        "usb_path": "1-1.4",
        "latency_timer_ms": 16
      },
      "status": "busy",
      "reason": "/dev/ttyUSB0: busy, another program holds it",
      "instruments": [],
      "errors": [],
      "late_answers": [],
      "findings": []
    }
  ],
  "problems": [],
  "elapsed_ms": 12345
}
)";

// The text comparison pins the layout. The parsed comparison proves the text is one valid JSON
// value with the same content.
TEST(ReportFormatTest, JsonIsOneDocumentOfTheDocumentedShape) {
  const std::string json = scan_test::KeptJson(scan::FormatJson(TwoPortReport()));

  EXPECT_EQ(json, kTwoPortJson);
  const nlohmann::json document = nlohmann::json::parse(json);
  EXPECT_EQ(document, nlohmann::json::parse(kTwoPortJson));
  EXPECT_EQ(document["ports"][0]["instruments"][0]["maker"], "НПП \"ВЕЛТРА\"");
  // Optional port facts are omitted when absent, while "port" is always written, as null when
  // there is no COM number.
  EXPECT_FALSE(document["ports"][0].contains("by_id"));
  EXPECT_FALSE(document["ports"][0].contains("reason"));
  EXPECT_FALSE(document["ports"][0].contains("usb"));
  EXPECT_TRUE(document["ports"][1]["port"].is_null());
}

// An adapter without a port has no row to carry its line: JSON lists it at the top, the table,
// the CSV and the metrics leave it to standard error.
TEST(ReportFormatTest, ProblemsAreATopLevelListOfJsonAlone) {
  // The problem text is long and holds a comma, a colon and parentheses. The JSON must carry it as
  // one string, unchanged.
  ScanReport report = TwoPortReport();
  const std::string problem =
      "instrument-scan: USB adapter 1a86:7523 [USB Serial] at USB 1-1.4 has no port: no driver is bound to it, "
      "though the kernel's ch341 driver is loaded and would take it; brltty (the braille display program) runs";
  report.problems = {problem};

  const nlohmann::json document = nlohmann::json::parse(scan_test::KeptJson(scan::FormatJson(report)));
  EXPECT_EQ(document["problems"], nlohmann::json::array({problem}));
  EXPECT_EQ(document["ports"].size(), 2u);
  // Table, CSV and Prometheus output must be byte-identical with and without a problem, so
  // problems change JSON alone.
  for (const scan::OutputFormat format :
       {scan::OutputFormat::kTable, scan::OutputFormat::kCsv, scan::OutputFormat::kPrometheus}) {
    EXPECT_EQ(scan::FormatReport(report, format), scan::FormatReport(TwoPortReport(), format));
  }
}

// A Windows port: its device "\\.\NAME" shows as NAME, and not at all beside its own COM name;
// the device's friendly name follows, escaped like every outside text; JSON carries it as
// `description` beside the device as opened.
TEST(ReportFormatTest, WindowsPortIsHeadedByItsNameAndDescription) {
  // The optional fields default to nullopt, so each case sets only what it varies.
  struct HeadingCase {
    const char* name;
    std::optional<int> com = std::nullopt;
    std::string device;
    std::optional<std::string> description = std::nullopt;
    std::string heading;
  };
  // The C++ literal "\\\\.\\COM3" is the device \\.\COM3. Its name after the prefix matches COM3,
  // so the heading shows COM3 once. For CNCA0 under COM4 the names differ, and both appear.
  const HeadingCase cases[] = {
      {.name = "a COM port with a friendly name",
       .com = 3,
       .device = "\\\\.\\COM3",
       .description = "USB Serial Port (COM3)",
       .heading = "COM3  USB Serial Port (COM3)  searched\n"},
      {.name = "a COM port without one", .com = 12, .device = "\\\\.\\COM12", .heading = "COM12  searched\n"},
      {.name = "a port of another name", .device = "\\\\.\\CNCA0", .heading = "CNCA0  searched\n"},
      {.name = "a COM name that is not the device's",
       .com = 4,
       .device = "\\\\.\\CNCA0",
       .heading = "COM4  CNCA0  searched\n"},
      {.name = "a friendly name with a control character",
       .com = 5,
       .device = "\\\\.\\COM5",
       .description = "Port\x1b[31m",
       .heading = "COM5  Port\\x1B[31m  searched\n"},
  };
  for (const HeadingCase& c : cases) {
    SCOPED_TRACE(c.name);
    PortReport port;
    port.com = c.com;
    port.device = c.device;
    port.description = c.description;
    const ScanReport report{.ports = {port}, .elapsedMs = 0};
    const std::string table = scan::FormatTable(report);
    // Only the heading line is compared: everything up to and including the first newline.
    EXPECT_EQ(table.substr(0, table.find('\n') + 1), c.heading);
    const nlohmann::json json = nlohmann::json::parse(scan_test::KeptJson(scan::FormatJson(report)))["ports"][0];
    // JSON keeps the device exactly as opened, prefix included. "description" is present exactly
    // when the port has one.
    EXPECT_EQ(json["device"], c.device);
    EXPECT_EQ(json.contains("description"), c.description.has_value());
    if (c.description) {
      EXPECT_EQ(json["description"], *c.description);
    }
  }
}

// Every code page 1251 byte has a code point in our table, 0x98 included (iconv stops there),
// so an instrument's bytes always make valid UTF-8; control characters, C1's U+0098 too, become
// JSON escapes, and a zero byte is left out as the window leaves it out.
TEST(ReportFormatTest, JsonCarriesEveryInstrumentByteAsValidUtf8) {
  ScanReport report = TwoPortReport();
  // The name ends in 0x98, ESC and a zero byte, covering a C1 control, a C0 control and the
  // dropped byte in one value.
  report.ports[0].instruments[0].name = Cp1251("ЗРН") + "\x98\x1B" + std::string(1, '\0');
  report.ports[0].errors[0].text = Cp1251("Ёё№");
  // The reason is not code page 1251. Its 0xFF is invalid UTF-8 and must become U+FFFD rather than
  // a Cyrillic letter.
  report.ports[1].reason = "odd byte \xFF in a path";

  const std::string json = scan_test::KeptJson(scan::FormatJson(report));

  EXPECT_NE(json.find(R"("name": "ЗРН\u0098\u001b")"), std::string::npos) << json;
  const nlohmann::json document = nlohmann::json::parse(json);
  EXPECT_EQ(document["ports"][0]["instruments"][0]["name"], "ЗРН\u0098\x1B");
  // Ё, ё and № lie outside the letter block А–я in code page 1251. They check that the whole table
  // maps, not just the alphabet.
  EXPECT_EQ(document["ports"][0]["errors"][0]["text"], "Ёё№");
  EXPECT_EQ(document["ports"][1]["reason"], "odd byte \uFFFD in a path");
}

// The header has 27 columns. An instrument row fills name, date and maker. An error row fills
// result and text. A port that was not searched gets one row of kind "port", with its reason in
// text and its USB facts in the usb_ columns. A searched port gets no row of its own. A quote
// inside a cell doubles, and the cell is quoted.
TEST(ReportFormatTest, CsvHasARowPerInstrumentErrorAndUnsearchedPort) {
  EXPECT_EQ(scan::FormatCsv(TwoPortReport()),
            "port,device,status,address,kind,name,date,maker,result,text,usb_vid,usb_pid,usb_serial,usb_manufacturer,"
            "usb_product,usb_driver,usb_path,usb_latency_timer_ms,findings,"
            "quality_asked,quality_answered,quality_bad_frames,quality_silent,first_byte_ms_median,first_byte_ms_p95,"
            "reply_end_ms_median,reply_end_ms_p95\n"
            "COM1,/dev/pts/3,searched,5,instrument,ВАРНИСТ ЗРН-101,15.03.03,\"НПП \"\"ВЕЛТРА\"\"\",,,,,,,,,,,,,,,,,,,\n"
            "COM1,/dev/pts/3,searched,9,error,,,,2,Прибор не готов к обмену данными,,,,,,,,,,,,,,,,,\n"
            ",/dev/ttyUSB0,busy,,port,,,,,\"/dev/ttyUSB0: busy, another program holds it\","
            "0403,6001,A10K1234,FTDI,FT232R USB UART,ftdi_sio,1-1.4,16,,,,,,,,,\n");
}

// A stopped port with instruments gets its port row first, then its instrument rows. The comma and
// the quotes force quoting. An empty date stays an empty cell, not the table's dash.
TEST(ReportFormatTest, CsvQuotesFieldsAsRfc4180) {
  PortReport port;
  port.com = 2;
  port.device = "/dev/pts/1";
  port.status = PortStatus::kStopped;
  port.reason = "stopped";
  port.instruments = {{.address = 3, .name = "a,b", .date = "line\nbreak", .maker = "say \"hi\""},
                      {.address = 4, .name = "cr\r", .date = "", .maker = Cp1251("Ё")}};

  // A line break is a control character, written as the table writes it, so it needs no quotes.
  EXPECT_EQ(scan::FormatCsv(ScanReport{.ports = {port}, .elapsedMs = 1}),
            "port,device,status,address,kind,name,date,maker,result,text,usb_vid,usb_pid,usb_serial,usb_manufacturer,"
            "usb_product,usb_driver,usb_path,usb_latency_timer_ms,findings,"
            "quality_asked,quality_answered,quality_bad_frames,quality_silent,first_byte_ms_median,first_byte_ms_p95,"
            "reply_end_ms_median,reply_end_ms_p95\n"
            "COM2,/dev/pts/1,stopped,,port,,,,,stopped,,,,,,,,,,,,,,,,,\n"
            "COM2,/dev/pts/1,stopped,3,instrument,\"a,b\",line\\x0Abreak,\"say \"\"hi\"\"\",,,,,,,,,,,,,,,,,,,\n"
            "COM2,/dev/pts/1,stopped,4,instrument,cr\\x0D,,Ё,,,,,,,,,,,,,,,,,,,\n");
}

// One searched port, COM1, with the instrument `name` (code page 1251) at address 5.
ScanReport ReportNaming(std::string name) {
  // Status is left at its default, so the port heads as searched. Only the name varies between
  // callers.
  PortReport port;
  port.com = 1;
  port.device = "/dev/pts/3";
  port.instruments = {{.address = 5, .name = std::move(name), .date = "15.03.03", .maker = "M"}};
  return ScanReport{.ports = {port}, .elapsedMs = 1};
}

// Reply bytes reach an instrument's name unchanged, a zero byte in the model number too; the
// window shows nothing for it, and so does every format.
TEST(ReportFormatTest, EveryFormatLeavesOutZeroBytesAsTheWindowDoes) {
  // The zero byte sits mid-name. Every format must show "ВАРНИСТ ЗРН-12" joined, as if the byte
  // were never there.
  const ScanReport report = ReportNaming(Cp1251("ВАРНИСТ ЗРН-") + '\0' + "12");
  const struct Case {
    const char* name;
    // A plain function pointer works because the three formatters share the signature
    // std::string(const ScanReport&).
    std::string (*format)(const ScanReport&);
    std::string shown;
  } cases[] = {
      {.name = "table", .format = scan::FormatTable, .shown = "    5  ВАРНИСТ ЗРН-12  15.03.03  M\n"},
      {.name = "JSON", .format = scan::FormatJson, .shown = R"("name": "ВАРНИСТ ЗРН-12",)"},
      {.name = "CSV",
       .format = scan::FormatCsv,
       .shown = ",5,instrument,ВАРНИСТ ЗРН-12,15.03.03,M,,,,,,,,,,,,,,,,,,,\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = c.format(report);
    EXPECT_NE(text.find(c.shown), std::string::npos) << text;
    for (const std::string_view zero : {"\0"sv, "\\u0000"sv, "\\x00"sv})
      EXPECT_EQ(text.find(zero), std::string::npos) << text;
  }
}

// The CSV carries no control character raw (no escape sequence for a terminal that shows the
// file, no line break inside a cell for a tool that reads lines): each is written as the
// table shows it.
TEST(ReportFormatTest, CsvWritesControlCharactersAsTheTableShowsThem) {
  // Each case gives raw code page 1251 bytes and the exact CSV cell expected. Every control
  // becomes \xNN, including tab, carriage return and line feed.
  const struct Case {
    const char* name;
    std::string cp1251;
    std::string field;
  } cases[] = {
      {.name = "escape sequence", .cp1251 = "A\x1B[31mB", .field = "A\\x1B[31mB"},
      {.name = "bell and delete", .cp1251 = "\x07x\x7F", .field = "\\x07x\\x7F"},
      {.name = "tab and line breaks", .cp1251 = "a\tb\r\nc", .field = "a\\x09b\\x0D\\x0Ac"},
      {.name = "0x98, a C1 control in our table", .cp1251 = "x\x98", .field = "x\\x98"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The CSV row must match as a whole, and the table must show the same cell text between its
    // two-space column gaps.
    const ScanReport report = ReportNaming(c.cp1251);
    const std::string csv = scan::FormatCsv(report);

    EXPECT_EQ(csv,
              "port,device,status,address,kind,name,date,maker,result,text,usb_vid,usb_pid,usb_serial,usb_manufacturer,"
              "usb_product,usb_driver,usb_path,usb_latency_timer_ms,findings,"
              "quality_asked,quality_answered,quality_bad_frames,quality_silent,first_byte_ms_median,first_byte_ms_p95,"
              "reply_end_ms_median,reply_end_ms_p95\n"
              "COM1,/dev/pts/3,searched,5,instrument," +
                  c.field + ",15.03.03,M,,,,,,,,,,,,,,,,,,,\n");
    EXPECT_NE(scan::FormatTable(report).find("  " + c.field + "  "), std::string::npos);
  }
}

// An adapter's product string is the system's text: a C1 control (U+009B, a terminal's CSI) or a
// bidirectional override (U+202E, which would show "FTDI" reversed and what follows it before
// it) reaches no reader raw, in any format; JSON's escapes still read back as the same text. A
// Windows device keeps its own backslashes in the CSV.
TEST(ReportFormatTest, NoFormatPassesC1OrBidirectionalControlsRaw) {
  // U+202E is a right-to-left override and U+009B is the single-character CSI. In the reason,
  // U+2067 and U+2069 open and close a directional isolate.
  ScanReport report = TwoPortReport();
  report.ports[1].usb->product = "UART\u202EIDTF\u009B2J";
  report.ports[1].reason = "held by \u2067x\u2069";
  // This device holds backslashes. The CSV must keep them as they are, since CSV has no backslash
  // escape.
  report.ports[0].device = "\\\\.\\COM1";

  const std::string table = scan::FormatTable(report);
  const std::string csv = scan::FormatCsv(report);
  const std::string json = scan_test::KeptJson(scan::FormatJson(report));

  EXPECT_NE(table.find("UART\\u202EIDTF\\x9B2J, serial A10K1234"), std::string::npos) << table;
  EXPECT_NE(csv.find(",UART\\u202EIDTF\\x9B2J,"), std::string::npos) << csv;
  EXPECT_NE(csv.find("held by \\u2067x\\u2069"), std::string::npos) << csv;
  EXPECT_NE(csv.find("COM1,\\\\.\\COM1,searched"), std::string::npos) << csv;
  EXPECT_NE(json.find(R"("product": "UART\u202eIDTF\u009b2J")"), std::string::npos) << json;
  // The table takes a port's reason as the serial layer made it, escaped already.
  for (const std::string_view raw : {"\u202E"sv, "\u009B"sv}) EXPECT_EQ(table.find(raw), std::string::npos) << table;
  // CSV and JSON are checked for all four raw characters, the reason's isolates included.
  for (const std::string& text : {csv, json}) {
    for (const std::string_view raw : {"\u202E"sv, "\u009B"sv, "\u2067"sv, "\u2069"sv})
      EXPECT_EQ(text.find(raw), std::string::npos) << text;
  }
  const nlohmann::json document = nlohmann::json::parse(json);
  // After parsing, the escaped JSON strings are identical to the original characters.
  EXPECT_EQ(document["ports"][1]["usb"]["product"], "UART\u202EIDTF\u009B2J");
  EXPECT_EQ(document["ports"][1]["reason"], "held by \u2067x\u2069");
}

// A cell beginning with =, +, - or @ would run as a formula when a spreadsheet opens the file:
// it gets a single quote before it and quotes round it, the sign inside.
TEST(ReportFormatTest, CsvDefusesANameThatASpreadsheetWouldRunAsAFormula) {
  // The defused cell becomes a single quote, then the original text, all inside double quotes. A
  // spreadsheet therefore shows the sign as text.
  const struct Case {
    const char* name;
    std::string cp1251;
    std::string field;
  } cases[] = {
      {.name = "equals sign", .cp1251 = "=1+2", .field = "\"'=1+2\""},
      {.name = "plus sign", .cp1251 = "+7", .field = "\"'+7\""},
      {.name = "minus sign", .cp1251 = "-2+3", .field = "\"'-2+3\""},
      {.name = "at sign", .cp1251 = "@SUM(A1)", .field = "\"'@SUM(A1)\""},
      {.name = "a comma and quotes inside: quoted once, quotes doubled",
       .cp1251 = "=HYPERLINK(\"http://x\",\"y\")",
       .field = "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
      {.name = "a zero byte before the sign is left out first", .cp1251 = std::string("\0=1", 3), .field = "\"'=1\""},
      {.name = "a leading tab is written \\x09 and starts nothing", .cp1251 = "\t=1", .field = "\\x09=1"},
      {.name = "a leading carriage return likewise", .cp1251 = "\r=1", .field = "\\x0D=1"},
      {.name = "a sign inside the text", .cp1251 = Cp1251("ВАРНИСТ ЗРН-101"), .field = "ВАРНИСТ ЗРН-101"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(scan::FormatCsv(ReportNaming(c.cp1251)),
              "port,device,status,address,kind,name,date,maker,result,text,usb_vid,usb_pid,usb_serial,usb_manufacturer,"
              "usb_product,usb_driver,usb_path,usb_latency_timer_ms,findings,"
              "quality_asked,quality_answered,quality_bad_frames,quality_silent,first_byte_ms_median,first_byte_ms_p95,"
              "reply_end_ms_median,reply_end_ms_p95\n"
              "COM1,/dev/pts/3,searched,5,instrument," +
                  c.field + ",15.03.03,M,,,,,,,,,,,,,,,,,,,\n");
  }
}

// Every column whose text comes from outside the program is defused: name, date, maker, an
// error's text, the device path and a reason. The program's own columns need it not.
TEST(ReportFormatTest, CsvDefusesFormulasInEveryColumnOfOutsideText) {
  // The leading @ on the device is defused on both rows of this port, the instrument row and the
  // error row alike.
  PortReport searched;
  searched.com = 1;
  searched.device = "@/dev/pts/3";
  searched.instruments = {{.address = 5, .name = "=1+2", .date = "+15.03.03", .maker = "-VELTRA"}};
  searched.errors = {{.address = 9, .result = 2, .text = "@SUM(A1:A9)"}};
  PortReport busy;
  busy.device = "/dev/ttyUSB0";
  busy.status = PortStatus::kBusy;
  // The reason is defused in the text column of the busy port's row, its inner single quotes kept
  // as they are.
  busy.reason = "=cmd|' /C calc'!A0";

  // "COM1", "searched", "instrument" and the other columns the program writes itself are never
  // prefixed.
  EXPECT_EQ(scan::FormatCsv(ScanReport{.ports = {searched, busy}, .elapsedMs = 1}),
            "port,device,status,address,kind,name,date,maker,result,text,usb_vid,usb_pid,usb_serial,usb_manufacturer,"
            "usb_product,usb_driver,usb_path,usb_latency_timer_ms,findings,"
            "quality_asked,quality_answered,quality_bad_frames,quality_silent,first_byte_ms_median,first_byte_ms_p95,"
            "reply_end_ms_median,reply_end_ms_p95\n"
            "COM1,\"'@/dev/pts/3\",searched,5,instrument,\"'=1+2\",\"'+15.03.03\",\"'-VELTRA\",,,,,,,,,,,,,,,,,,,\n"
            "COM1,\"'@/dev/pts/3\",searched,9,error,,,,2,\"'@SUM(A1:A9)\",,,,,,,,,,,,,,,,,\n"
            ",/dev/ttyUSB0,busy,,port,,,,,\"'=cmd|' /C calc'!A0\",,,,,,,,,,,,,,,,,\n");
}

// Device paths and reasons are the system's text, passed unconverted: each byte sequence in
// them that is not UTF-8 becomes one U+FFFD in the CSV, exactly as in the JSON document.
TEST(ReportFormatTest, CsvReplacesWhatIsNotUtf8AsJsonDoes) {
  // Invalid UTF-8 is replaced by maximal invalid run. A lead byte followed by its valid
  // continuations so far becomes one U+FFFD ("\xE2\x82z" gives U+FFFD then z). A byte that can
  // neither lead nor continue becomes one U+FFFD each. So overlong C0 AF, surrogate ED A0 80 and
  // F4 90 80 80 give one per byte. In "\xC2\xC0\xD0", C2 lacks its continuation, C0 never leads,
  // and D0 meets the end: three in all.
  const struct Case {
    const char* name;
    std::string bytes;
    std::string shown;
  } cases[] = {
      {.name = "a byte that starts no sequence", .bytes = "\xFF", .shown = "\uFFFD"},
      {.name = "two stray continuation bytes", .bytes = "\x80\x80", .shown = "\uFFFD\uFFFD"},
      {.name = "a sequence cut short by the end", .bytes = "\xE2\x82", .shown = "\uFFFD"},
      {.name = "a sequence cut short by a letter", .bytes = "\xE2\x82z", .shown = "\uFFFDz"},
      {.name = "a four-byte sequence cut short", .bytes = "\xF0\x9F\x94", .shown = "\uFFFD"},
      {.name = "an overlong form of '/'", .bytes = "\xC0\xAF", .shown = "\uFFFD\uFFFD"},
      {.name = "a three-byte overlong form", .bytes = "\xE0\x80\xAF", .shown = "\uFFFD\uFFFD\uFFFD"},
      {.name = "a surrogate", .bytes = "\xED\xA0\x80", .shown = "\uFFFD\uFFFD\uFFFD"},
      {.name = "above U+10FFFF", .bytes = "\xF4\x90\x80\x80", .shown = "\uFFFD\uFFFD\uFFFD\uFFFD"},
      {.name = "code page 1251 letters", .bytes = "\xC2\xC0\xD0", .shown = "\uFFFD\uFFFD\uFFFD"},
      {.name = "UTF-8 passes", .bytes = "\xC3\xBC\xF0\x9F\x94\x8C", .shown = "\xC3\xBC\xF0\x9F\x94\x8C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PortReport busy;
    // The reason is built from the device, so one case checks the replacement in both the device
    // and text columns.
    busy.device = "/dev/x" + c.bytes;
    busy.status = PortStatus::kBusy;
    busy.reason = busy.device + ": busy";
    const ScanReport report{.ports = {busy}, .elapsedMs = 1};
    const std::string device = "/dev/x" + c.shown;

    EXPECT_EQ(scan::FormatCsv(report),
              "port,device,status,address,kind,name,date,maker,result,text,usb_vid,usb_pid,usb_serial,usb_manufacturer,"
              "usb_product,usb_driver,usb_path,usb_latency_timer_ms,findings,"
              "quality_asked,quality_answered,quality_bad_frames,quality_silent,first_byte_ms_median,first_byte_ms_p95,"
              "reply_end_ms_median,reply_end_ms_p95\n," +
                  device + ",busy,,port,,,,," + device + ": busy,,,,,,,,,,,,,,,,,\n");
    // JSON must replace the same bytes the same way, so both formats show a path identically.
    const nlohmann::json document = nlohmann::json::parse(scan_test::KeptJson(scan::FormatJson(report)));
    EXPECT_EQ(document["ports"][0]["device"], device);
    EXPECT_EQ(document["ports"][0]["reason"], device + ": busy");
  }
}

// FormatReport must return exactly what the named formatter returns, for each of the four formats.
TEST(ReportFormatTest, FormatReportPicksTheFormatNamed) {
  const ScanReport report = TwoPortReport();
  EXPECT_EQ(scan::FormatReport(report, scan::OutputFormat::kTable), scan::FormatTable(report));
  EXPECT_EQ(scan::FormatReport(report, scan::OutputFormat::kJson), scan::FormatJson(report));
  EXPECT_EQ(scan::FormatReport(report, scan::OutputFormat::kCsv), scan::FormatCsv(report));
  EXPECT_EQ(scan::FormatReport(report, scan::OutputFormat::kPrometheus), scan::FormatPrometheus(report));
}

// The shared report with a measured link and a finding on its searched port: every metric has
// samples, each metric's together under its help and type, none with a timestamp.
TEST(ReportFormatTest, PrometheusWritesEachMetricWithItsHelpAndType) {
  ScanReport report = TwoPortReport();
  // These values give the samples below. 19 of 20 answered is a ratio of 0.95. Times in ms become
  // seconds: 21 is 0.021 and 1041 is 1.041.
  report.ports[0].instruments[0].quality = scan::LinkQuality{.asked = 20,
                                                             .answered = 19,
                                                             .badFrames = 1,
                                                             .silent = 0,
                                                             .firstByteMs = scan::TimeSpread{21, 24},
                                                             .replyEndMs = scan::TimeSpread{38, 1041}};
  // Each finding becomes one sample labelled with its code and its kind, written in lower case as
  // "fault" or "note".
  report.ports[0].findings = {{.code = "bad-frames-at", .kind = scan::FindingKind::kFault, .text = "T", .evidence = {}},
                              {.code = "silent-line", .kind = scan::FindingKind::kNote, .text = "T", .evidence = {}}};

  // The port label falls back to the device when there is no COM number. A known USB serial adds a
  // usb_serial label. Label quotes escape as \". The 12345 ms duration becomes 12.345 seconds.
  EXPECT_EQ(
      scan::FormatPrometheus(report),
      "# HELP instrument_info An instrument that answered the scan: its port, address, name, program date and "
      "maker.\n"
      "# TYPE instrument_info gauge\n"
      "instrument_info{port=\"COM1\",device=\"/dev/pts/3\",address=\"5\",name=\"ВАРНИСТ ЗРН-101\","
      "date=\"15.03.03\",maker=\"НПП \\\"ВЕЛТРА\\\"\"} 1\n"
      "# HELP instrument_link_answered_ratio With --quality: the share of the asks for an instrument's name "
      "that got a sound reply.\n"
      "# TYPE instrument_link_answered_ratio gauge\n"
      "instrument_link_answered_ratio{port=\"COM1\",device=\"/dev/pts/3\",address=\"5\"} 0.95\n"
      "# HELP instrument_link_asks With --quality: how many times an instrument was asked for its name.\n"
      "# TYPE instrument_link_asks gauge\n"
      "instrument_link_asks{port=\"COM1\",device=\"/dev/pts/3\",address=\"5\"} 20\n"
      "# HELP instrument_link_first_byte_seconds With --quality: from a request to its reply's first byte, "
      "median (quantile 0.5) and 95th percentile (0.95) of the sound replies.\n"
      "# TYPE instrument_link_first_byte_seconds gauge\n"
      "instrument_link_first_byte_seconds{port=\"COM1\",device=\"/dev/pts/3\",address=\"5\",quantile=\"0.5\"} "
      "0.021\n"
      "instrument_link_first_byte_seconds{port=\"COM1\",device=\"/dev/pts/3\",address=\"5\",quantile=\"0.95\"} "
      "0.024\n"
      "# HELP instrument_link_reply_end_seconds With --quality: from a request to its reply's last byte, "
      "median (quantile 0.5) and 95th percentile (0.95) of the sound replies.\n"
      "# TYPE instrument_link_reply_end_seconds gauge\n"
      "instrument_link_reply_end_seconds{port=\"COM1\",device=\"/dev/pts/3\",address=\"5\",quantile=\"0.5\"} "
      "0.038\n"
      "instrument_link_reply_end_seconds{port=\"COM1\",device=\"/dev/pts/3\",address=\"5\",quantile=\"0.95\"} "
      "1.041\n"
      "# HELP instrument_scan_port_status A port's status: searched, absent, busy, denied, error, lost, stopped "
      "or in-use.\n"
      "# TYPE instrument_scan_port_status gauge\n"
      "instrument_scan_port_status{port=\"COM1\",device=\"/dev/pts/3\",status=\"searched\"} 1\n"
      "instrument_scan_port_status{port=\"/dev/ttyUSB0\",device=\"/dev/ttyUSB0\",usb_serial=\"A10K1234\","
      "status=\"busy\"} 1\n"
      "# HELP instrument_scan_port_instruments How many instruments answered on a port.\n"
      "# TYPE instrument_scan_port_instruments gauge\n"
      "instrument_scan_port_instruments{port=\"COM1\",device=\"/dev/pts/3\"} 1\n"
      "instrument_scan_port_instruments{port=\"/dev/ttyUSB0\",device=\"/dev/ttyUSB0\",usb_serial=\"A10K1234\"} 0\n"
      "# HELP instrument_scan_port_finding A finding of a port's scan: its code, and its kind (fault or note).\n"
      "# TYPE instrument_scan_port_finding gauge\n"
      "instrument_scan_port_finding{port=\"COM1\",device=\"/dev/pts/3\",code=\"bad-frames-at\",kind=\"fault\"} 1\n"
      "instrument_scan_port_finding{port=\"COM1\",device=\"/dev/pts/3\",code=\"silent-line\",kind=\"note\"} 1\n"
      "# HELP instrument_scan_duration_seconds How long the scan took.\n"
      "# TYPE instrument_scan_duration_seconds gauge\n"
      "instrument_scan_duration_seconds 12.345\n"
      "# HELP instrument_scan_end_timestamp_seconds When the scan ended, in seconds since the Unix epoch.\n"
      "# TYPE instrument_scan_end_timestamp_seconds gauge\n"
      "instrument_scan_end_timestamp_seconds 1797120000.5\n");
}

// Without --quality, instruments or findings, their metrics are left out whole: no help or type
// line stands without a sample beneath it.
TEST(ReportFormatTest, PrometheusLeavesOutMetricsWithoutSamples) {
  // The fixture has no quality and no findings. Neither the link metrics nor the finding metric
  // may leave even a HELP or TYPE line.
  const std::string text = scan::FormatPrometheus(TwoPortReport());
  for (const char* absent : {"instrument_link_", "instrument_scan_port_finding"}) {
    EXPECT_THAT(text, Not(HasSubstr(absent)));
  }
  // instrument_info has samples here, so its TYPE line is followed directly by a sample.
  EXPECT_THAT(text, HasSubstr("# TYPE instrument_info gauge\ninstrument_info{"));

  PortReport busy = TwoPortReport().ports[1];
  // With only the busy port, no instrument answered, so instrument_info is dropped entirely. A 5
  // ms scan prints as 0.005 seconds.
  const std::string none = scan::FormatPrometheus(ScanReport{.ports = {busy}, .elapsedMs = 5});
  EXPECT_THAT(none, Not(HasSubstr("instrument_info")));
  EXPECT_THAT(none, HasSubstr("\ninstrument_scan_duration_seconds 0.005\n"));
}

// With --compare, the differences counted by kind, every kind written, none found included;
// without it, no such metric.
TEST(ReportFormatTest, PrometheusCountsTheChangesOfEachKind) {
  ScanReport report = TwoPortReport();
  // Two moves and one add. Every kind is then written in a fixed order (added, removed, moved,
  // changed, not-searched), zeros included, just before the duration metric.
  report.changes = std::vector<scan::Change>{
      {.kind = scan::ChangeKind::kMoved}, {.kind = scan::ChangeKind::kAdded}, {.kind = scan::ChangeKind::kMoved}};
  EXPECT_THAT(scan::FormatPrometheus(report),
              HasSubstr("# HELP instrument_scan_changes With --compare: how many differences from the baseline the "
                        "scan found, of each kind.\n"
                        "# TYPE instrument_scan_changes gauge\n"
                        "instrument_scan_changes{kind=\"added\"} 1\n"
                        "instrument_scan_changes{kind=\"removed\"} 0\n"
                        "instrument_scan_changes{kind=\"moved\"} 2\n"
                        "instrument_scan_changes{kind=\"changed\"} 0\n"
                        "instrument_scan_changes{kind=\"not-searched\"} 0\n"
                        "# HELP instrument_scan_duration_seconds"));
  // An engaged but empty change list still writes the metric with zero counts. An absent one
  // writes no metric at all.
  report.changes = std::vector<scan::Change>{};
  EXPECT_THAT(scan::FormatPrometheus(report), HasSubstr("instrument_scan_changes{kind=\"added\"} 0\n"));
  EXPECT_THAT(scan::FormatPrometheus(TwoPortReport()), Not(HasSubstr("instrument_scan_changes")));
}

// What a label value holds as the format reads it back: its three escapes, Cyrillic as UTF-8,
// U+FFFD for bytes that are not UTF-8 (as JSON has it), and the other controls as the table
// shows them, for the format has no escape for them.
TEST(ReportFormatTest, PrometheusEscapesLabelValuesAsTheFormatRequires) {
  // The format itself escapes only backslash, quote and line feed. Other controls first take the
  // table's \xNN form, then that backslash is doubled, so ESC appears as \\x1B. Zero bytes are
  // dropped. Braces, commas and equals signs inside the quoted value need nothing.
  const struct Case {
    const char* name;
    std::string cp1251;
    std::string written;
  } cases[] = {
      {.name = "Cyrillic", .cp1251 = Cp1251("ЗРН-101 Ёё№"), .written = "ЗРН-101 Ёё№"},
      {.name = "a double quote", .cp1251 = "say \"hi\"", .written = R"(say \"hi\")"},
      {.name = "a backslash", .cp1251 = R"(a\b)", .written = R"(a\\b)"},
      {.name = "a backslash before a quote", .cp1251 = R"(a\")", .written = R"(a\\\")"},
      {.name = "a line feed", .cp1251 = "two\nlines", .written = R"(two\nlines)"},
      {.name = "a line feed at either end", .cp1251 = "\nx\n", .written = R"(\nx\n)"},
      {.name = "an escape sequence, shown as text", .cp1251 = "A\x1B[31m", .written = R"(A\\x1B[31m)"},
      {.name = "a carriage return and a tab", .cp1251 = "a\r\tb", .written = R"(a\\x0D\\x09b)"},
      {.name = "0x98, a C1 control", .cp1251 = "x\x98", .written = R"(x\\x98)"},
      {.name = "a zero byte is left out", .cp1251 = std::string("a\0b", 3), .written = "ab"},
      {.name = "a closing brace and a comma", .cp1251 = "a},b=\"", .written = R"(a},b=\")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THAT(scan::FormatPrometheus(ReportNaming(c.cp1251)),
                HasSubstr("\ninstrument_info{port=\"COM1\",device=\"/dev/pts/3\",address=\"5\",name=\"" + c.written +
                          "\",date=\"15.03.03\",maker=\"M\"} 1\n"));
  }

  // A device path is the system's text: what is not UTF-8 becomes U+FFFD, a bidirectional
  // control is shown, and a Windows device's backslashes are escaped.
  const struct DeviceCase {
    const char* name;
    std::string device;
    std::string written;
  } devices[] = {
      {.name = "a byte that starts no sequence", .device = "/dev/x\xFF", .written = "/dev/x\uFFFD"},
      {.name = "a sequence cut short", .device = "/dev/x\xE2\x82z", .written = "/dev/x\uFFFDz"},
      {.name = "a bidirectional override", .device = "/dev/\u202Ex", .written = R"(/dev/\\u202Ex)"},
      {.name = "a Windows device", .device = R"(\\.\CNCA0)", .written = R"(\\\\.\\CNCA0)"},
  };
  for (const DeviceCase& c : devices) {
    SCOPED_TRACE(c.name);
    PortReport port;
    port.device = c.device;
    port.status = PortStatus::kBusy;
    // A busy port without a COM number uses its device for both labels, so each case is checked
    // twice.
    EXPECT_THAT(scan::FormatPrometheus(ScanReport{.ports = {port}, .elapsedMs = 1}),
                HasSubstr("\ninstrument_scan_port_status{port=\"" + c.written + "\",device=\"" + c.written +
                          "\",status=\"busy\"} 1\n"));
  }
}

// --list: the ports by what names them, a USB adapter with some facts missing beside a
// pseudo-terminal, in each format; an adapter's own texts are outside text like any other.
TEST(ReportFormatTest, PortListNamesEachPortAndItsAdapter) {
  // Only some USB facts are set. The table line and the JSON object must leave out the missing
  // ones, with no empty placeholders.
  PortReport adapter;
  adapter.com = 1;
  adapter.device = "/dev/ttyUSB0";
  adapter.byId = "/dev/serial/by-id/usb-1a86_USB_Serial-if00-port0";
  // The product starts with "=". The table and JSON show it raw, while the CSV list defuses it
  // like any outside text.
  adapter.usb =
      serial::UsbFacts{.vid = "1a86", .pid = "7523", .product = "=USB Serial", .driver = "ch341", .usbPath = "3-2"};
  PortReport pty;
  pty.com = 2;
  pty.device = "/dev/pts/4";
  const std::vector<PortReport> ports{adapter, pty};

  // An adapter gets a heading with COM, device, by-id and product, then an indented facts line.
  // The pseudo-terminal gets just its COM name and device.
  EXPECT_EQ(scan::FormatTableList(ports),
            "COM1  /dev/ttyUSB0  /dev/serial/by-id/usb-1a86_USB_Serial-if00-port0  =USB Serial\n"
            "    USB 1a86:7523, =USB Serial, driver ch341, USB path 3-2\n"
            "COM2  /dev/pts/4\n");
  // The list CSV has 12 columns. Missing facts and the absent description are empty cells, and the
  // pseudo-terminal's row is empty after its device.
  EXPECT_EQ(scan::FormatCsvList(ports),
            "port,device,by_id,description,usb_vid,usb_pid,usb_serial,usb_manufacturer,usb_product,usb_driver,"
            "usb_path,usb_latency_timer_ms\n"
            "COM1,/dev/ttyUSB0,/dev/serial/by-id/usb-1a86_USB_Serial-if00-port0,,1a86,7523,,,\"'=USB Serial\",ch341,"
            "3-2,\n"
            "COM2,/dev/pts/4,,,,,,,,,,\n");
  const nlohmann::json document = nlohmann::json::parse(scan_test::KeptJson(scan::FormatJsonList(ports)));
  EXPECT_EQ(document["program"], "instrument-scan");
  EXPECT_EQ(document["ports"][0]["usb"],
            nlohmann::json::parse(
                R"({"vid": "1a86", "pid": "7523", "product": "=USB Serial", "driver": "ch341", "usb_path": "3-2"})"));
  // A port with nothing but COM and device carries only those two keys. The optional ones are
  // omitted rather than set to null.
  EXPECT_EQ(document["ports"][1], nlohmann::json::parse(R"({"port": "COM2", "device": "/dev/pts/4"})"));
  // FormatPortList must return the named list formatter's output, checked here for CSV.
  EXPECT_EQ(scan::FormatPortList(ports, scan::OutputFormat::kCsv), scan::FormatCsvList(ports));
}

// An instrument's link as --quality measured it: a line beneath it in the table, an object in
// JSON, the last columns of its CSV row; without replies, no times.
TEST(ReportFormatTest, EveryFormatShowsAMeasuredLink) {
  ScanReport report = ReportNaming("A");
  report.ports[0].instruments.push_back({.address = 7, .name = "B", .date = "", .maker = ""});
  // 18 of 20 answered is 90%. badFrames appears as "failed" in the table. The two TimeSpread
  // values are median and 95th percentile, in ms.
  report.ports[0].instruments[0].quality = scan::LinkQuality{.asked = 20,
                                                             .answered = 18,
                                                             .badFrames = 1,
                                                             .silent = 1,
                                                             .firstByteMs = scan::TimeSpread{21, 24},
                                                             .replyEndMs = scan::TimeSpread{38, 41}};
  // Without a single answer the quality has no time spreads. Every format then leaves out the
  // times, not just blanks them.
  report.ports[0].instruments[1].quality = scan::LinkQuality{.asked = 20, .answered = 0, .badFrames = 0, .silent = 20};

  const std::string table = scan::FormatTable(report);
  // The link line sits under its instrument, indented seven spaces. The second instrument's line
  // ends after "silent".
  EXPECT_THAT(table,
              HasSubstr("    5  A  15.03.03  M\n"
                        "       link: 18 of 20 answered (90%), 1 failed, 1 silent, first byte 21 ms (95%: 24 ms), "
                        "last byte 38 ms (95%: 41 ms)\n"
                        "    7  B  —  —\n"
                        "       link: 0 of 20 answered (0%), 0 failed, 20 silent\n"));

  const nlohmann::json instruments =
      nlohmann::json::parse(scan_test::KeptJson(scan::FormatJson(report)))["ports"][0]["instruments"];
  // JSON adds a computed "percent" (90) and writes each time spread as a median/p95 object. Those
  // objects are omitted when there are no replies.
  EXPECT_EQ(instruments[0]["quality"], nlohmann::json::parse(R"({"asked": 20, "answered": 18, "bad_frames": 1,
      "silent": 1, "percent": 90, "first_byte_ms": {"median": 21, "p95": 24},
      "reply_end_ms": {"median": 38, "p95": 41}})"));
  EXPECT_EQ(instruments[1]["quality"], nlohmann::json::parse(R"({"asked": 20, "answered": 0, "bad_frames": 0,
      "silent": 20, "percent": 0})"));

  const std::string csv = scan::FormatCsv(report);
  // The eight quality columns come last, in the order of the header: asked, answered, bad frames,
  // silent, then the four times.
  EXPECT_THAT(csv, HasSubstr(",5,instrument,A,15.03.03,M,,,,,,,,,,,,20,18,1,1,21,24,38,41\n"));
  // With no replies, the four time columns are empty while the counts are still filled.
  EXPECT_THAT(csv, HasSubstr(",7,instrument,B,,,,,,,,,,,,,,20,0,0,20,,,,\n"));
  // With no quality measured, all eight quality columns are empty.
  EXPECT_THAT(scan::FormatCsv(ReportNaming("A")), HasSubstr(",5,instrument,A,15.03.03,M,,,,,,,,,,,,,,,,,,,\n"))
      << "no --quality, empty columns";
}

}  // namespace

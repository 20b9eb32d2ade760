// The three output formats, each compared with its exact text for one small report: a
// searched port with an instrument, an error reply and a late answer, and a busy port that
// the COM port map does not name. Then what each format does with awkward bytes.
#include "scan/report_format.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/text/codepage1251.h"

namespace {

using scan::PortReport;
using scan::PortStatus;
using scan::ScanReport;

// Instrument strings are held as code page 1251 bytes, so UTF-8 test text is converted before it
// goes into a report; the formats turn it back into UTF-8.
std::string Cp1251(std::string_view utf8) { return Utf8ToCp1251(utf8); }

// Builds one searched port holding an instrument, an error reply and a late answer at address 12.
// It adds one busy port that has no COM number but has a by-id path and a reason.
ScanReport TwoPortReport() {
  PortReport searched;
  searched.com = 1;
  searched.device = "/dev/pts/3";
  searched.status = PortStatus::kSearched;
  searched.instruments = {
      {.address = 5, .name = Cp1251("ВАРНИСТ ЗРН-101"), .date = "15.03.03", .maker = Cp1251("НПП \"ВЕЛТРА\"")}};
  searched.errors = {{.address = 9, .result = 2, .text = Cp1251("Прибор не готов к обмену данными")}};
  searched.lateAnswers = {12};
  searched.addressesDone = 256;

  PortReport busy;
  busy.device = "/dev/ttyUSB0";
  busy.byId = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0";
  busy.status = PortStatus::kBusy;
  busy.reason = "/dev/ttyUSB0: busy, another program holds it";

  return ScanReport{.ports = {searched, busy}, .elapsedMs = 12345};
}

// Columns are padded by characters, not bytes: "error 2" is padded to the 15 characters of the
// instrument's name, then two blanks follow. A port with no COM number shows its device and by-id
// path. 12345 ms prints as 12.3 s, and only the searched port counts in "1 of 2".
TEST(ReportFormatTest, TableShowsEachPortThenASummary) {
  EXPECT_EQ(scan::FormatTable(TwoPortReport()),
            "COM1  /dev/pts/3  searched\n"
            "    5  ВАРНИСТ ЗРН-101  15.03.03  НПП \"ВЕЛТРА\"\n"
            "    9  error 2          Прибор не готов к обмену данными\n"
            "\n"
            "/dev/ttyUSB0  /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0  busy\n"
            "    /dev/ttyUSB0: busy, another program holds it\n"
            "\n"
            "Searched 1 of 2 ports in 12.3 s: 1 instrument, 1 error.\n"
            "Answered late: COM1 address 12. They were asked again with a longer read; a longer --timeout saves asking "
            "twice.\n");
}

// A port's instruments and errors are merged in address order (1, 7, 200). Addresses are
// right-aligned in five columns, and names are padded to the widest, here the nine characters of
// both "Long name" and "error 257". A searched port with no answers says "no address answered", a
// stopped port shows only its heading, and 999 ms rounds to 1.0 s. Counts and late addresses turn
// plural past one.
TEST(ReportFormatTest, TableListsAddressesInOrderAndSaysWhenNothingAnswered) {
  PortReport silent;
  silent.com = 3;
  silent.device = "/dev/pts/5";
  PortReport lost;
  lost.device = "/dev/pts/6";
  lost.status = PortStatus::kLost;
  lost.reason = "/dev/pts/6 vanished during the search";
  lost.instruments = {{.address = 1, .name = "A", .date = "", .maker = ""},
                      {.address = 200, .name = "Long name", .date = "01.01.01", .maker = "M"}};
  lost.errors = {{.address = 7, .result = 257, .text = "bad frame"}};
  lost.lateAnswers = {40, 41};

  PortReport stopped;
  stopped.com = 4;
  stopped.device = "/dev/pts/7";
  stopped.status = PortStatus::kStopped;

  EXPECT_EQ(scan::FormatTable(ScanReport{.ports = {silent, lost, stopped}, .elapsedMs = 999}),
            "COM3  /dev/pts/5  searched\n"
            "    no address answered\n"
            "\n"
            "/dev/pts/6  lost\n"
            "    /dev/pts/6 vanished during the search\n"
            "    1  A            \n"
            "    7  error 257  bad frame\n"
            "  200  Long name  01.01.01  M\n"
            "\n"
            "COM4  /dev/pts/7  stopped\n"
            "\n"
            "Searched 1 of 3 ports in 1.0 s: 2 instruments, 1 error.\n"
            "Answered late: /dev/pts/6 addresses 40, 41. They were asked again with a longer read; a longer --timeout "
            "saves asking twice.\n");
}

// Control bytes become \xHH in upper-case hex, and widths are taken from the escaped text. The
// name escapes to 22 characters, so "error 2" gets 15 blanks of padding plus the two between
// columns. 0x98 is escaped as well.
TEST(ReportFormatTest, TableNeverPassesControlBytesToTheTerminal) {
  ScanReport report = TwoPortReport();
  report.ports[0].instruments[0].name = "ZRN\x1B]0;owned\x07" + Cp1251("ЗРН");
  report.ports[0].instruments[0].date = "\x98";
  report.ports[0].instruments[0].maker = std::string("M\r\0", 3);
  report.ports[0].errors[0].text = "\x1B[31mred";

  const std::string table = scan::FormatTable(report);

  EXPECT_NE(table.find("    5  ZRN\\x1B]0;owned\\x07ЗРН  \\x98  M\\x0D\\x00\n"), std::string::npos) << table;
  EXPECT_NE(table.find("    9  error 2                 \\x1B[31mred\n"), std::string::npos) << table;
  // Scans every byte for a C0 control other than newline, for DEL, and for a C1 control in its
  // UTF-8 form, 0xC2 followed by 0x80 to 0x9F.
  for (std::size_t i = 0; i + 1 < table.size(); ++i) {
    const auto byte = static_cast<unsigned char>(table[i]);
    const auto next = static_cast<unsigned char>(table[i + 1]);
    EXPECT_FALSE((byte < 0x20 && byte != '\n') || byte == 0x7F) << "control byte at " << i;
    EXPECT_FALSE(byte == 0xC2 && next >= 0x80 && next <= 0x9F) << "C1 control at " << i;
  }
}

// The exact text uses two-space indentation, a fixed key order and [] for an empty array. by_id
// and reason appear only on a port that has them, and a port without a COM number gets a null
// port.
constexpr char kTwoPortJson[] = R"({
  "program": "instrument-scan",
  "version": "1.2.1",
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
      ]
    },
    {
      "port": null,
      "device": "/dev/ttyUSB0",
      "by_id": "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0",
      "status": "busy",
      "reason": "/dev/ttyUSB0: busy, another program holds it",
      "instruments": [],
      "errors": [],
      "late_answers": []
    }
  ],
  "elapsed_ms": 12345
}
)";

TEST(ReportFormatTest, JsonIsOneDocumentOfTheDocumentedShape) {
  const std::string json = scan::FormatJson(TwoPortReport());

  EXPECT_EQ(json, kTwoPortJson);
  const nlohmann::json document = nlohmann::json::parse(json);
  EXPECT_EQ(document, nlohmann::json::parse(kTwoPortJson));
  EXPECT_EQ(document["ports"][0]["instruments"][0]["maker"], "НПП \"ВЕЛТРА\"");
  EXPECT_FALSE(document["ports"][0].contains("by_id"));
  EXPECT_FALSE(document["ports"][0].contains("reason"));
  EXPECT_TRUE(document["ports"][1]["port"].is_null());
}

// Every code page 1251 byte has a code point in our table, 0x98 included (iconv stops there),
// so an instrument's bytes always make valid UTF-8; control characters become JSON escapes.
TEST(ReportFormatTest, JsonCarriesEveryInstrumentByteAsValidUtf8) {
  ScanReport report = TwoPortReport();
  report.ports[0].instruments[0].name = Cp1251("ЗРН") + "\x98\x1B" + std::string(1, '\0');
  report.ports[0].errors[0].text = Cp1251("Ёё№");
  report.ports[1].reason = "odd byte \xFF in a path";

  const std::string json = scan::FormatJson(report);

  EXPECT_NE(json.find(R"("name": "ЗРН)"
                      "\xC2\x98"
                      R"(\u001b\u0000")"),
            std::string::npos)
      << json;
  const nlohmann::json document = nlohmann::json::parse(json);
  EXPECT_EQ(document["ports"][0]["instruments"][0]["name"], std::string("ЗРН\u0098\x1B") + '\0');
  EXPECT_EQ(document["ports"][0]["errors"][0]["text"], "Ёё№");
  EXPECT_EQ(document["ports"][1]["reason"], "odd byte \uFFFD in a path");
}

// There is one row per instrument and per error. The busy port, which was not searched, gets one
// row of kind port, and its reason is quoted because it holds a comma. A quote inside a field is
// doubled.
TEST(ReportFormatTest, CsvHasARowPerInstrumentErrorAndUnsearchedPort) {
  EXPECT_EQ(scan::FormatCsv(TwoPortReport()),
            "port,device,status,address,kind,name,date,maker,result,text\n"
            "COM1,/dev/pts/3,searched,5,instrument,ВАРНИСТ ЗРН-101,15.03.03,\"НПП \"\"ВЕЛТРА\"\"\",,\n"
            "COM1,/dev/pts/3,searched,9,error,,,,2,Прибор не готов к обмену данными\n"
            ",/dev/ttyUSB0,busy,,port,,,,,\"/dev/ttyUSB0: busy, another program holds it\"\n");
}

// A field is quoted when it holds a comma, a line break, a carriage return or a quote. The stopped
// port's own row comes before its instruments, and the 1251 byte of Ё comes out as UTF-8 without
// quotes.
TEST(ReportFormatTest, CsvQuotesFieldsAsRfc4180) {
  PortReport port;
  port.com = 2;
  port.device = "/dev/pts/1";
  port.status = PortStatus::kStopped;
  port.reason = "stopped";
  port.instruments = {{.address = 3, .name = "a,b", .date = "line\nbreak", .maker = "say \"hi\""},
                      {.address = 4, .name = "cr\r", .date = "", .maker = Cp1251("Ё")}};

  EXPECT_EQ(scan::FormatCsv(ScanReport{.ports = {port}, .elapsedMs = 1}),
            "port,device,status,address,kind,name,date,maker,result,text\n"
            "COM2,/dev/pts/1,stopped,,port,,,,,stopped\n"
            "COM2,/dev/pts/1,stopped,3,instrument,\"a,b\",\"line\nbreak\",\"say \"\"hi\"\"\",,\n"
            "COM2,/dev/pts/1,stopped,4,instrument,\"cr\r\",,Ё,,\n");
}

// FormatReport must give exactly what the matching formatter gives for each named format.
TEST(ReportFormatTest, FormatReportPicksTheFormatNamed) {
  const ScanReport report = TwoPortReport();
  EXPECT_EQ(scan::FormatReport(report, scan::OutputFormat::kTable), scan::FormatTable(report));
  EXPECT_EQ(scan::FormatReport(report, scan::OutputFormat::kJson), scan::FormatJson(report));
  EXPECT_EQ(scan::FormatReport(report, scan::OutputFormat::kCsv), scan::FormatCsv(report));
}

}  // namespace

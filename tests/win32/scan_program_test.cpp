// instrument-scan.exe on Windows ports: COM1 under Wine is a pseudo-terminal of the simulator
// (run-with-simulator, com1.scenario), which checks the request frames it received once the
// tests have ended (scan.requests, in the order of the tests here). EchoLineTest runs alone on
// an echoing COM1 (com1-echo.scenario, scan-echo.requests). The program runs in a
// child process with its standard output and error in files; its JSON is parsed back with the
// library that writes it.
#include <windows.h>
// setupapi.h needs <windows.h> first.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <setupapi.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using Json = nlohmann::json;

// GUID_DEVCLASS_PORTS.
constexpr GUID kPortsClass = {0x4d36e978, 0xe325, 0x11ce, {0xbf, 0xc1, 0x08, 0x00, 0x2b, 0xe1, 0x03, 0x18}};
constexpr wchar_t kListedPortsKey[] = L"HARDWARE\\DEVICEMAP\\SERIALCOMM";

std::wstring ProgramPath() {
  wchar_t self[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path(self, length);
  return path.substr(0, path.rfind(L'\\') + 1) + IS_SCAN_PROGRAM_FROM_TESTS;
}

std::string ReadFile(const std::wstring& path) {
  std::ifstream file(std::filesystem::path(path), std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// A file for a child's output, removed when it goes.
class OutputFile {
 public:
  OutputFile() {
    wchar_t folder[MAX_PATH];
    wchar_t name[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    GetTempFileNameW(folder, L"scn", 0, name);
    path_ = name;
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    handle_ = CreateFileW(name, GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS, 0, nullptr);
  }
  ~OutputFile() {
    CloseHandle(handle_);
    DeleteFileW(path_.c_str());
  }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  HANDLE Handle() const { return handle_; }
  std::string Bytes() const { return ReadFile(path_); }

 private:
  std::wstring path_;
  HANDLE handle_;
};

struct ProgramRun {
  DWORD status = 0;
  std::string out, err;  // the bytes the program wrote
};

// instrument-scan.exe with `args`, standard output and error going to files.
ProgramRun RunScan(const std::wstring& args) {
  const OutputFile out;
  const OutputFile err;
  std::wstring commandLine = L"\"" + ProgramPath() + L"\" " + args;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = out.Handle();
  startup.hStdError = err.Handle();
  PROCESS_INFORMATION process{};
  ProgramRun run;
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
    ADD_FAILURE() << "CreateProcessW failed: " << GetLastError();
    return run;
  }
  EXPECT_EQ(WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0);
  GetExitCodeProcess(process.hProcess, &run.status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  run.out = out.Bytes();
  run.err = err.Bytes();
  return run;
}

Json ParsedJson(const std::string& text) {
  try {
    return Json::parse(text);
  } catch (const Json::exception& error) {
    ADD_FAILURE() << error.what() << "\n" << text;
    return Json::object();
  }
}

void ExpectTheInstrumentAt5(const Json& port) {
  ASSERT_EQ(port["instruments"].size(), 1u) << port.dump(2);
  const Json& found = port["instruments"][0];
  EXPECT_EQ(found["address"], 5);
  EXPECT_EQ(found["name"], "ВАРНИСТ ЗРН-101");
  EXPECT_EQ(found["date"], "15.03.03");
  EXPECT_EQ(found["maker"], "НПП \"ВЕЛТРА\"");
}

// SERIALCOMM listing `names` alone, as serial drivers fill it; its own values come back after.
class ListedPorts {
 public:
  explicit ListedPorts(const std::vector<std::wstring>& names) {
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, kListedPortsKey, 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr,
                    &key_, nullptr);
    saved_ = Values();
    for (const auto& value : saved_) RegDeleteValueW(key_, value.first.c_str());
    for (std::size_t i = 0; i < names.size(); ++i) Set(L"\\Device\\TestSerial" + std::to_wstring(i), names[i]);
  }
  ~ListedPorts() {
    for (const auto& value : Values()) RegDeleteValueW(key_, value.first.c_str());
    for (const auto& [name, data] : saved_) Set(name, data);
    RegCloseKey(key_);
  }
  ListedPorts(const ListedPorts&) = delete;
  ListedPorts& operator=(const ListedPorts&) = delete;

 private:
  void Set(const std::wstring& name, const std::wstring& data) {
    RegSetValueExW(key_, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                   static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
  }
  std::vector<std::pair<std::wstring, std::wstring>> Values() const {
    std::vector<std::pair<std::wstring, std::wstring>> values;
    for (DWORD index = 0;; ++index) {
      wchar_t name[256];
      wchar_t data[256] = {};
      DWORD nameLength = 256;
      DWORD dataBytes = sizeof data - sizeof data[0];
      if (RegEnumValueW(key_, index, name, &nameLength, nullptr, nullptr, reinterpret_cast<BYTE*>(data), &dataBytes) !=
          ERROR_SUCCESS) {
        return values;
      }
      values.emplace_back(name, data);
    }
  }

  HKEY key_ = nullptr;
  std::vector<std::pair<std::wstring, std::wstring>> saved_;
};

// A device of the Ports class, as a driver installs one: a friendly name, and the port's name
// in the device's key. Removed when it goes.
class PortDevice {
 public:
  PortDevice(const std::wstring& friendlyName, const std::wstring& portName)
      : set_(SetupDiCreateDeviceInfoList(&kPortsClass, nullptr)) {
    device_.cbSize = sizeof device_;
    EXPECT_TRUE(SetupDiCreateDeviceInfoW(set_, L"PORTS", &kPortsClass, nullptr, nullptr, DICD_GENERATE_ID, &device_));
    EXPECT_TRUE(SetupDiSetDeviceRegistryPropertyW(set_, &device_, SPDRP_FRIENDLYNAME,
                                                  reinterpret_cast<const BYTE*>(friendlyName.c_str()),
                                                  static_cast<DWORD>((friendlyName.size() + 1) * sizeof(wchar_t))));
    EXPECT_TRUE(SetupDiRegisterDeviceInfo(set_, &device_, 0, nullptr, nullptr, nullptr));
    const HKEY key = SetupDiCreateDevRegKeyW(set_, &device_, DICS_FLAG_GLOBAL, 0, DIREG_DEV, nullptr, nullptr);
    EXPECT_NE(key, INVALID_HANDLE_VALUE);
    RegSetValueExW(key, L"PortName", 0, REG_SZ, reinterpret_cast<const BYTE*>(portName.c_str()),
                   static_cast<DWORD>((portName.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
  }
  ~PortDevice() {
    SetupDiRemoveDevice(set_, &device_);
    SetupDiDestroyDeviceInfoList(set_);
  }
  PortDevice(const PortDevice&) = delete;
  PortDevice& operator=(const PortDevice&) = delete;

 private:
  HDEVINFO set_;
  SP_DEVINFO_DATA device_{};
};

TEST(ScanProgramTest, ComPortNamedOnTheCommandLineIsSearched) {
  const ProgramRun run = RunScan(L"--port com1 --addresses 5-6 --format json");
  EXPECT_EQ(run.status, 0u) << run.err;
  const Json report = ParsedJson(run.out);
  ASSERT_EQ(report["ports"].size(), 1u) << run.out;
  const Json& port = report["ports"][0];
  EXPECT_EQ(port["port"], "COM1");
  EXPECT_EQ(port["device"], "\\\\.\\COM1");
  EXPECT_EQ(port["status"], "searched");
  EXPECT_FALSE(port.contains("description")) << "no device of the Ports class names COM1";
  EXPECT_FALSE(port.contains("by_id"));
  ExpectTheInstrumentAt5(port);
  EXPECT_EQ(port["errors"], Json::array());
}

// Ports Windows lists, whatever their numbers, in the order of their numbers: COM1 is the
// simulator's, COM40 and COM300 are not there. The friendly name of COM1's device comes with it.
TEST(ScanProgramTest, PortsWindowsListsAreSearchedWithTheirFriendlyNames) {
  const ListedPorts listed({L"COM300", L"COM1", L"COM40"});
  const PortDevice device(L"Последовательный порт (COM1)", L"COM1");
  const ProgramRun run = RunScan(L"--addresses 5 --format json");
  EXPECT_EQ(run.status, 0u) << run.err;
  const Json report = ParsedJson(run.out);
  ASSERT_EQ(report["ports"].size(), 3u) << run.out;
  const Json& com1 = report["ports"][0];
  EXPECT_EQ(com1["port"], "COM1");
  EXPECT_EQ(com1["description"], "Последовательный порт (COM1)");
  EXPECT_EQ(com1["status"], "searched");
  ExpectTheInstrumentAt5(com1);
  const std::string absent[] = {"COM40", "COM300"};
  for (std::size_t i = 0; i < std::size(absent); ++i) {
    SCOPED_TRACE(absent[i]);
    const Json& port = report["ports"][i + 1];
    EXPECT_EQ(port["port"], absent[i]);
    EXPECT_EQ(port["device"], "\\\\.\\" + absent[i]);
    EXPECT_EQ(port["status"], "absent");
    const std::string reason = port["reason"];
    EXPECT_THAT(reason, HasSubstr("instrument-scan: " + absent[i] + " "));
    EXPECT_THAT(run.err, HasSubstr(reason + "\n"));
  }
  for (const char* linuxWord : {"/dev", "dialout", "group", "sudo", "root", "INSTRUMENT_SEARCH_PORTS"}) {
    EXPECT_THAT(run.err, Not(HasSubstr(linuxWord)));
  }
}

// The bytes of a file are UTF-8, with a line feed alone at the end of each line, as on Linux.
TEST(ScanProgramTest, TableInAFileIsUtf8) {
  const ProgramRun run = RunScan(L"--port COM1 --addresses 5");
  EXPECT_EQ(run.status, 0u) << run.err;
  EXPECT_EQ(run.out.substr(0, run.out.find("Searched")),
            "COM1  searched\n"
            "    5  ВАРНИСТ ЗРН-101  15.03.03  НПП \"ВЕЛТРА\"\n"
            "\n");
  EXPECT_THAT(run.out, Not(HasSubstr("\r")));
}

// The findings come with the scan on Windows too: address 6 of COM1 never answers.
TEST(ScanProgramTest, SilentLineIsAFinding) {
  const ProgramRun run = RunScan(L"--port COM1 --addresses 6 --format json");
  EXPECT_EQ(run.status, 1u) << run.err;
  const Json report = ParsedJson(run.out);
  ASSERT_EQ(report["ports"].size(), 1u) << run.out;
  const Json& findings = report["ports"][0]["findings"];
  ASSERT_EQ(findings.size(), 1u) << run.out;
  EXPECT_EQ(findings[0]["code"], "silent-line");
  EXPECT_EQ(findings[0]["evidence"]["requests"], 1);
}

// --output: the CSV replaces a file that was there, in UTF-8 bytes whatever the console's code
// page (the way to a UTF-8 file from PowerShell, whose > re-encodes), and nothing goes to
// standard output; a folder that is not there leaves nothing and exits 2.
TEST(ScanProgramTest, OutputReplacesTheFileInUtf8) {
  wchar_t folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  const std::filesystem::path results = std::filesystem::path(folder) / L"instrument-scan-found.csv";
  std::ofstream(results, std::ios::binary) << "old";
  const ProgramRun run = RunScan(L"--port COM1 --addresses 5 --format csv --output \"" + results.wstring() + L"\"");
  EXPECT_EQ(run.status, 0u) << run.err;
  EXPECT_EQ(run.out, "");
  const std::string csv = ReadFile(results.wstring());
  EXPECT_THAT(csv, HasSubstr(",5,instrument,ВАРНИСТ ЗРН-101,15.03.03,\"НПП \"\"ВЕЛТРА\"\"\","));
  EXPECT_THAT(csv, Not(HasSubstr("\r")));
  std::filesystem::remove(results);

  const ProgramRun missing =
      RunScan(L"--list --output \"" + (results.parent_path() / L"no-such-folder" / L"x.csv").wstring() + L"\"");
  EXPECT_EQ(missing.status, 2u);
  EXPECT_THAT(missing.err, HasSubstr("nothing was written there"));
}

// The process's code page is UTF-8 (the manifest's activeCodePage): a file name in Cyrillic, which
// the system's code page of these tests (1252) cannot hold, reaches the program and the file
// system whole.
TEST(ScanProgramTest, OutputNamedInCyrillicIsWrittenUnderThatName) {
  wchar_t folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  const std::filesystem::path results = std::filesystem::path(folder) / L"найденные приборы.json";
  std::filesystem::remove(results);
  const ProgramRun run = RunScan(L"--list --port COM1 --format json --output \"" + results.wstring() + L"\"");
  EXPECT_EQ(run.status, 0u) << run.err;
  EXPECT_TRUE(std::filesystem::exists(results)) << run.err;
  EXPECT_THAT(ReadFile(results.wstring()), HasSubstr("COM1"));
  std::filesystem::remove(results);
}

// /? is --help, as in every Windows command: alone or among other arguments, the same text on
// standard output, status 0, and nothing searched.
TEST(ScanProgramTest, SlashQuestionMarkShowsTheHelp) {
  const ProgramRun help = RunScan(L"--help");
  ASSERT_EQ(help.status, 0u) << help.err;
  ASSERT_THAT(help.out, HasSubstr("--port"));
  for (const wchar_t* args : {L"/?", L"--port COM1 /?", L"/? --format json"}) {
    SCOPED_TRACE(std::filesystem::path(args).string());
    const ProgramRun run = RunScan(args);
    EXPECT_EQ(run.status, 0u) << run.err;
    EXPECT_EQ(run.out, help.out);
    EXPECT_EQ(run.err, "");
  }
}

// --quality on Windows: the instrument at 5 is asked for its name 3 times more, and answers
// each (com1.scenario: 5 ms, then its reply at the line's speed).
TEST(ScanProgramTest, QualityMeasuresTheLinkOnComOne) {
  const ProgramRun run = RunScan(L"--port COM1 --addresses 5 --quality 3 --format json");
  EXPECT_EQ(run.status, 0u) << run.err;
  const Json report = ParsedJson(run.out);
  ASSERT_EQ(report["ports"].size(), 1u) << run.out;
  const Json& instruments = report["ports"][0]["instruments"];
  ASSERT_EQ(instruments.size(), 1u) << run.out;
  const Json& quality = instruments[0]["quality"];
  EXPECT_EQ(quality["asked"], 3) << run.out;
  EXPECT_EQ(quality["answered"], 3) << run.out;
  EXPECT_GE(quality["first_byte_ms"]["median"].get<int>(), 4) << "the instrument's reaction time, about";
  EXPECT_GT(quality["reply_end_ms"]["median"].get<int>(), quality["first_byte_ms"]["median"].get<int>());
  EXPECT_EQ(report["ports"][0]["findings"], Json::array());
}

// Every request comes back ahead of the reply: the copies are dropped, so address 5 is the
// instrument it is and the silent address 6 shows nothing.
TEST(EchoLineTest, EchoingComPortShowsOnlyItsInstrument) {
  const ProgramRun run = RunScan(L"--port COM1 --addresses 5-6 --format json");
  EXPECT_EQ(run.status, 0u) << run.err;
  const Json report = ParsedJson(run.out);
  ASSERT_EQ(report["ports"].size(), 1u) << run.out;
  const Json& port = report["ports"][0];
  EXPECT_EQ(port["echo"], true);
  ExpectTheInstrumentAt5(port);
  EXPECT_EQ(port["errors"], Json::array());
  EXPECT_EQ(port["late_answers"], Json::array());
}

// Another master polls COM1: the port is heard while it is listened to, left alone (the
// simulator receives no request: scan-master.requests is empty) and the finding names the
// addresses polled; a fault, so status 3.
TEST(MasterLineTest, AnotherMasterOnComOneIsAFindingAndNothingIsSent) {
  const ProgramRun run = RunScan(L"--port COM1 --addresses 0-10 --format json");
  EXPECT_EQ(run.status, 3u) << run.err;
  const Json report = ParsedJson(run.out);
  ASSERT_EQ(report["ports"].size(), 1u) << run.out;
  const Json& port = report["ports"][0];
  EXPECT_EQ(port["status"], "in-use");
  const std::string reason = port["reason"];
  EXPECT_THAT(reason, HasSubstr("another master polls this line (addresses 1, 5)"));
  const Json& findings = port["findings"];
  ASSERT_EQ(findings.size(), 1u) << run.out;
  EXPECT_EQ(findings[0]["code"], "another-master");
  EXPECT_EQ(findings[0]["evidence"]["addresses"], Json::array({1, 5}));
  EXPECT_EQ(port["instruments"], Json::array());
}

}  // namespace

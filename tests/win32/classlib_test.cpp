// The class library on the real user32, under Wine: a dialog of the program's own resources run
// by CDialog::DoModal, its texts crossing as UTF-16 whatever the system's code page, a Unicode
// window, its routing (commands, WM_HELP to the application's Help command, WM_CLOSE to
// IDCANCEL), the log that grows by appending, the focus that a disabled button hands on, and the
// string-table resource that holds what LoadString reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include "platform/classlib/afxwin.h"
#include "platform/classlib/wide_text.h"
#include "platform/text/codepage1251.h"
#include "platform/text/string_table.h"
#include "res/resource.h"

namespace {

CString Cp1251(const std::string& utf8) { return CString(Utf8ToCp1251(utf8).c_str()); }

class CTestApp : public CWinApp {
 public:
  const MessageMap* GetMessageMap() const override { return &kMessageMap; }
  int helps = 0;

 private:
  void OnHelp() { ++helps; }
  static const MessageEntry kMessages[];
  static const MessageMap kMessageMap;
};

const MessageEntry CTestApp::kMessages[] = {route::Command<CTestApp, &CTestApp::OnHelp>(static_cast<int>(ID_HELP), 0)};
const MessageMap CTestApp::kMessageMap{nullptr, kMessages};

CTestApp theApp;

// The main window's template; Start counts its clicks and the log is bound to m_log.
class CCheckDlg : public CDialog {
 public:
  CCheckDlg() : CDialog(IDD_SEARCH) {}
  const MessageMap* GetMessageMap() const override { return &kMessageMap; }

  CString m_log;
  int starts = 0;
  std::function<void(CCheckDlg&)> onInit;
  std::function<void(CCheckDlg&)> onStart;

  using CDialog::GetSystemMenu;

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_LOG, m_log);
  }
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    if (onInit) onInit(*this);
    return TRUE;
  }

 private:
  void OnStart() {
    ++starts;
    if (onStart) onStart(*this);
  }
  static const MessageEntry kMessages[];
  static const MessageMap kMessageMap;
};

const MessageEntry CCheckDlg::kMessages[] = {route::Command<CCheckDlg, &CCheckDlg::OnStart>(IDC_START)};
const MessageMap CCheckDlg::kMessageMap{&CDialog::kMessageMap, kMessages};

std::wstring ControlText(HWND dialog, int id) {
  wchar_t text[256] = {};
  GetWindowTextW(GetDlgItem(dialog, id), text, 256);
  return text;
}

// A window's text as a screen reader asks for it: WM_GETTEXT in UTF-16, through the window's
// own procedure.
std::wstring MessageText(HWND window) {
  std::wstring text(static_cast<std::size_t>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
  return text;
}

// Whether the top of line `line` of an edit control is inside its client area.
bool LineInView(HWND edit, int line) {
  const LRESULT index = SendMessageW(edit, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
  const auto y = static_cast<SHORT>(HIWORD(SendMessageW(edit, EM_POSFROMCHAR, static_cast<WPARAM>(index), 0)));
  RECT client{};
  GetClientRect(edit, &client);
  return y >= 0 && y < client.bottom;
}

std::pair<DWORD, DWORD> Selection(HWND edit) {
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return {start, end};
}

TEST(ClassLibraryOnUser32, TextsCrossAsUtf16AndAZeroByteIsLeftOut) {
  CCheckDlg dialog;
  dialog.m_log = Cp1251("Поиск");
  dialog.m_log += '\0';
  dialog.m_log += Cp1251(" завершен\r\n");
  dialog.onInit = [](CCheckDlg& dlg) {
    EXPECT_EQ(ControlText(dlg.m_hWnd, IDC_LOG), L"Поиск завершен\r\n");
    dlg.m_log = "";
    PostMessageW(dlg.m_hWnd, WM_COMMAND, IDOK, 0);
  };
  EXPECT_EQ(dialog.DoModal(), IDOK);
  // OK read the control back into the member.
  EXPECT_EQ(dialog.m_log, Cp1251("Поиск завершен\r\n"));
}

TEST(ClassLibraryOnUser32, MessagesReachTheirHandlers) {
  CCheckDlg dialog;
  dialog.onInit = [](CCheckDlg& dlg) {
    HWND start = GetDlgItem(dlg.m_hWnd, IDC_START);
    SendMessageW(dlg.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_START, BN_CLICKED), reinterpret_cast<LPARAM>(start));
    HELPINFO help{sizeof(HELPINFO), HELPINFO_WINDOW, IDC_START, start, 0, {0, 0}};
    SendMessageW(dlg.m_hWnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&help));

    CMenu* menu = dlg.GetSystemMenu(FALSE);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->AppendMenu(MF_STRING, IDM_ABOUT, Cp1251("О программе...")));
    wchar_t item[64] = {};
    GetMenuStringW(menu->m_hMenu, IDM_ABOUT, item, 64, MF_BYCOMMAND);
    EXPECT_STREQ(item, L"О программе...");

    PostMessageW(dlg.m_hWnd, WM_CLOSE, 0, 0);
  };
  const int helpsBefore = theApp.helps;
  // The Help command goes to the main window, as the program's dialog is.
  theApp.m_pMainWnd = &dialog;
  EXPECT_EQ(dialog.DoModal(), IDCANCEL) << "WM_CLOSE ends the dialog as Cancel";
  EXPECT_EQ(dialog.starts, 1);
  EXPECT_EQ(theApp.helps, helpsBefore + 1) << "WM_HELP became the application's Help command";
}

TEST(ClassLibraryOnUser32, DialogIsAUnicodeWindowWhoseTextsReadBackInUtf16) {
  ASSERT_NE(GetACP(), 1251u) << "the check needs a system code page without Cyrillic";
  CCheckDlg dialog;
  dialog.m_log = Cp1251("Обнаружено последовательных портов: 1\r\n");
  dialog.onInit = [](CCheckDlg& dlg) {
    EXPECT_TRUE(IsWindowUnicode(dlg.m_hWnd));
    EXPECT_EQ(MessageText(dlg.m_hWnd), L"Поиск приборов ВАРНИСТ");
    EXPECT_EQ(MessageText(GetDlgItem(dlg.m_hWnd, IDC_LOG)), L"Обнаружено последовательных портов: 1\r\n");
    PostMessageW(dlg.m_hWnd, WM_CLOSE, 0, 0);
  };
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST(ClassLibraryOnUser32, LogGrowsByAppendingAndKeepsTheReadersView) {
  CCheckDlg dialog;
  dialog.onInit = [](CCheckDlg& dlg) {
    HWND log = GetDlgItem(dlg.m_hWnd, IDC_LOG);
    int ticks = 0;
    // A failing port's line a tick, through the data exchange as the program writes it.
    const auto tick = [&] {
      dlg.m_log += Cp1251("Ошибка: прибор не отвечает, адрес " + std::to_string(ticks++) + "\r\n");
      dlg.UpdateData(FALSE);
    };
    while (ticks < 30) tick();
    EXPECT_TRUE(LineInView(log, ticks - 1)) << "the newest line is in view";

    // A selection in the newest line, which is in view.
    const auto start = static_cast<DWORD>(SendMessageW(log, EM_LINEINDEX, static_cast<WPARAM>(ticks - 1), 0) + 5);
    SendMessageW(log, EM_SETSEL, start, start + 7);
    tick();
    EXPECT_EQ(Selection(log), std::make_pair(start, start + 7)) << "the reader's selection survives a tick";
    EXPECT_TRUE(LineInView(log, ticks - 1)) << "the view still follows the newest line";

    SendMessageW(log, EM_LINESCROLL, 0, -10);
    const LRESULT top = SendMessageW(log, EM_GETFIRSTVISIBLELINE, 0, 0);
    tick();
    EXPECT_EQ(SendMessageW(log, EM_GETFIRSTVISIBLELINE, 0, 0), top) << "a reader who scrolled up keeps the place";
    EXPECT_FALSE(LineInView(log, ticks - 1));

    // Past the edit control's default limit of 32,767 characters.
    while (dlg.m_log.GetLength() < 33000) tick();
    EXPECT_EQ(MessageText(log), ToWindowText(dlg.m_log.Bytes())) << "the whole log is shown";

    // A new search's log does not extend the old one: it replaces it and shows from the top.
    dlg.m_log = Cp1251("Обнаружено последовательных портов: 1\r\n");
    dlg.UpdateData(FALSE);
    EXPECT_EQ(MessageText(log), L"Обнаружено последовательных портов: 1\r\n");
    EXPECT_EQ(SendMessageW(log, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    PostMessageW(dlg.m_hWnd, WM_CLOSE, 0, 0);
  };
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST(ClassLibraryOnUser32, DisablingTheFocusedButtonHandsTheFocusToTheLog) {
  CCheckDlg dialog;
  // Start disables itself, as the program's does, then Stop comes on.
  dialog.onStart = [](CCheckDlg& dlg) {
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg.m_hWnd, IDC_START));
    dlg.GetDlgItem(IDC_START)->EnableWindow(FALSE);
    dlg.GetDlgItem(IDC_STOP)->EnableWindow(TRUE);
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg.m_hWnd, IDC_LOG)) << "not Exit, which Enter would then press";
    EXPECT_EQ(LOWORD(SendMessageW(dlg.m_hWnd, DM_GETDEFID, 0, 0)), IDC_START)
        << "Enter still means Start, which does nothing while disabled";
    PostMessageW(dlg.m_hWnd, WM_CLOSE, 0, 0);
  };
  dialog.onInit = [](CCheckDlg& dlg) {
    dlg.GetDlgItem(IDC_STOP)->EnableWindow(FALSE);
    PostMessageW(dlg.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_START, BN_CLICKED), 0);
  };
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.starts, 1);
}

TEST(ClassLibraryOnUser32, StringTableResourceHoldsTheTextsLoadStringReads) {
  for (const StringResource& entry : ProgramStringTable()) {
    SCOPED_TRACE("string " + std::to_string(entry.id));
    const wchar_t* resource = nullptr;
    // A length of 0 asks for the resource's own read-only text, which has no terminating zero.
    const int length = LoadStringW(AfxGetInstanceHandle(), entry.id, reinterpret_cast<LPWSTR>(&resource), 0);
    CString loaded;
    ASSERT_TRUE(loaded.LoadString(entry.id));
    EXPECT_EQ(std::wstring(resource ? resource : L"", static_cast<std::size_t>(std::max(length, 0))),
              ToWindowText(loaded.Bytes()));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

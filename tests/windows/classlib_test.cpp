// The class library on the real user32, under Wine: a dialog of the program's own resources run
// by CDialog::DoModal, its texts crossing as UTF-16 whatever the system's code page, and its
// routing (commands, WM_HELP to the application's Help command, WM_CLOSE to IDCANCEL).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/classlib/afxwin.h"
#include "platform/text/codepage1251.h"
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
  void OnStart() { ++starts; }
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

}  // namespace

int main(int argc, char** argv) {
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

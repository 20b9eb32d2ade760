#include "app/search_app.h"

#include "ui/search_dlg.h"

const MessageEntry CSearchApp::kMessages[] = {
    route::Command<CWinApp, &CWinApp::OnHelp>(static_cast<int>(ID_HELP), 0),
};

const MessageMap CSearchApp::kMessageMap{nullptr, kMessages};

const MessageMap* CSearchApp::GetMessageMap() const { return &kMessageMap; }

BOOL CSearchApp::InitInstance() {
  Enable3dControlsStatic();

  CSearchDlg dlg;
  m_pMainWnd = &dlg;
  // IDOK after OK or Exit, IDCANCEL after Cancel, -1 when the window cannot be made: the
  // program ends the same way after each.
  dlg.DoModal();

  // No application message loop follows: the process ends.
  return FALSE;
}

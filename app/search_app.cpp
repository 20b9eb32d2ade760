#include "app/search_app.h"

#include "res/resource.h"
#include "ui/search_dlg.h"

const MessageEntry CSearchApp::kMessages[] = {
    route::Command<CSearchApp, &CSearchApp::OnHelp>(static_cast<int>(ID_HELP), 0),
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

void CSearchApp::OnHelp() {
  // While a dialog runs modally on the main window (the About box itself) the main window is
  // disabled: Help then neither opens a second box nor stops the search a second time.
  if (m_pMainWnd == nullptr || !::IsWindowEnabled(m_pMainWnd->m_hWnd)) return;
  // The About command stops a running search before it opens the box.
  m_pMainWnd->SendMessage(WM_SYSCOMMAND, IDM_ABOUT, 0);
}

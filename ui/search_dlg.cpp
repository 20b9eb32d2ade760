// The main window: template, routing, initialisation, the system menu's About command,
// painting while minimised and the ways the dialog ends.
#include "ui/search_dlg.h"

#include "res/resource.h"
#include "ui/about_box.h"

const MessageEntry CSearchDlg::kMessages[] = {
    route::SysCommand<CSearchDlg, &CSearchDlg::OnSysCommand>(),
    route::Paint<CSearchDlg, &CSearchDlg::OnPaint>(),
    route::QueryDragIcon<CSearchDlg, &CSearchDlg::OnQueryDragIcon>(),
    route::Timer<CSearchDlg, &CSearchDlg::OnTimer>(),
    route::Command<CSearchDlg, &CSearchDlg::OnStart>(IDC_START),
    route::Command<CSearchDlg, &CSearchDlg::OnStop>(IDC_STOP),
    route::Command<CSearchDlg, &CSearchDlg::OnExit>(IDC_EXIT),
};

// Chained to CDialog's map, so messages with no entry here reach the base dialog's handlers.
const MessageMap CSearchDlg::kMessageMap{&CDialog::kMessageMap, kMessages};

CSearchDlg::CSearchDlg(CWnd* pParent) : CDialog(IDD_SEARCH, pParent) {
  m_hIcon = LoadIconA(AfxGetInstanceHandle(), MAKEINTRESOURCE(IDI_MAIN));
}

const MessageMap* CSearchDlg::GetMessageMap() const { return &kMessageMap; }

void CSearchDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_LOG, m_log);
}

BOOL CSearchDlg::OnInitDialog() {
  CDialog::OnInitDialog();

  CMenu* pSysMenu = GetSystemMenu(FALSE);
  if (pSysMenu != nullptr) {
    // Without maximise and size the dialog keeps its template size.
    pSysMenu->RemoveMenu(SC_MAXIMIZE, MF_BYCOMMAND);
    pSysMenu->RemoveMenu(SC_SIZE, MF_BYCOMMAND);
    CString strAboutMenu;
    strAboutMenu.LoadString(IDS_ABOUT_ITEM);
    // The separator and About item are added only if the string loads, so a missing entry leaves
    // the menu as it was.
    if (!strAboutMenu.IsEmpty()) {
      pSysMenu->AppendMenu(MF_SEPARATOR);
      pSysMenu->AppendMenu(MF_STRING, IDM_ABOUT, strAboutMenu);
    }
  }

  // The same icon serves as big and small window icon and is drawn while minimised.
  SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
  SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));

  // The position stays at the control's initial 0.
  SendToProgress(PBM_SETRANGE, 0, MAKELPARAM(0, 2 * LINK_ADDRESS_COUNT));
  // With the range set above, a full pass takes 2 * LINK_ADDRESS_COUNT steps of one.
  SendToProgress(PBM_SETSTEP, 1, 0);

  m_port = 0;
  m_address = 0;
  m_found = 0;
  m_log = "";

  // Stop starts disabled while nothing is running.
  GetDlgItem(IDC_STOP)->EnableWindow(FALSE);
  return TRUE;
}

void CSearchDlg::OnSysCommand(UINT nID, LPARAM) {
  // The low four bits of a system command are the system's own.
  if ((nID & 0xFFF0) == IDM_ABOUT) {
    // Any running search is stopped before the modal About box takes over.
    OnStop();
    CAboutBox dlgAbout;
    dlgAbout.DoModal();
  } else {
    Default();
  }
}

void CSearchDlg::OnPaint() {
  if (IsIconic()) {
    CPaintDC dc(this);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);

    // The icon centred in the client rectangle.
    const int cxIcon = GetSystemMetrics(SM_CXICON);
    const int cyIcon = GetSystemMetrics(SM_CYICON);
    CRect rect;
    GetClientRect(&rect);
    // A 37-pixel client width and a 32-pixel icon give x = (37 - 32 + 1) / 2 = 3; the +1 rounds an
    // odd margin up.
    const int x = (rect.Width() - cxIcon + 1) / 2;
    const int y = (rect.Height() - cyIcon + 1) / 2;

    dc.DrawIcon(x, y, m_hIcon);
  } else {
    Default();
  }
}

// The window icon doubles as the drag cursor while minimised.
HCURSOR CSearchDlg::OnQueryDragIcon() { return static_cast<HCURSOR>(m_hIcon); }

// Enter ends the dialog just as Exit does; both kill the search timer first, so it stops with the
// dialog.
void CSearchDlg::OnOK() {
  KillTimer(SEARCH_TIMER_ID);
  CDialog::OnOK();
}

void CSearchDlg::OnExit() {
  KillTimer(SEARCH_TIMER_ID);
  CDialog::OnOK();
}

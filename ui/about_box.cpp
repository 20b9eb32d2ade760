#include "ui/about_box.h"

#include "res/resource.h"

// No entries of its own: OK and Cancel are the base dialog's.
const MessageMap CAboutBox::kMessageMap{&CDialog::kMessageMap, {}};

CAboutBox::CAboutBox() : CDialog(IDD_ABOUT) {}

const MessageMap* CAboutBox::GetMessageMap() const { return &kMessageMap; }

void CAboutBox::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_LOG, m_text);
}

BOOL CAboutBox::OnInitDialog() {
  CDialog::OnInitDialog();
  // Loading replaces the content, so the text stays empty if the entry cannot be loaded.
  m_text = "";
  m_text.LoadString(IDS_ABOUT_TEXT);
  UpdateData(FALSE);
  return TRUE;
}

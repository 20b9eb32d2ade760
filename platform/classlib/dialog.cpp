/*
 * Runs a modal dialog: DoModal passes the object through DialogBoxParamW, the procedure attaches
 * it at WM_INITDIALOG, and its routing then sends initialization, OK and Cancel to the overridable
 * handlers.
 */
#include "platform/classlib/dialog.h"

#include "platform/classlib/winapp.h"

const MessageEntry CDialog::kMessages[] = {
    route::InitDialog<CDialog, &CDialog::OnInitDialogMessage>(),
    route::Command<CDialog, &CDialog::OnOKCommand>(IDOK),
    route::Command<CDialog, &CDialog::OnCancelCommand>(IDCANCEL),
};

const MessageMap CDialog::kMessageMap{nullptr, kMessages};

CDialog::CDialog(UINT templateId, CWnd* parent) : m_templateId(templateId), m_pParentWnd(parent) {}

const MessageMap* CDialog::GetMessageMap() const { return &kMessageMap; }

INT_PTR CALLBACK CDialog::DialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Once attached, the object's routing has seen the message before it comes here.
  if (message != WM_INITDIALOG || CWnd::FromHandlePermanent(window)) return FALSE;
  // lParam is the pointer DoModal passed, so the cast recovers the object.
  auto* dialog = reinterpret_cast<CDialog*>(lParam);
  if (!dialog->SubclassWindow(window)) return FALSE;
  return dialog->WindowProc(message, wParam, lParam);
}

INT_PTR CDialog::DoModal() {
  // An object already attached to a window cannot start a second modal run; -1 reports it.
  if (m_hWnd) return -1;
  CWnd* ownerObject = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
  // The dialog never owns itself: if it is the main window, it runs without an owner.
  HWND owner = ownerObject && ownerObject != this ? ownerObject->m_hWnd : nullptr;
  const INT_PTR result = ::DialogBoxParamW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(static_cast<WORD>(m_templateId)),
                                           owner, &DialogProcedure, reinterpret_cast<LPARAM>(this));
  AfxDropTemporaryObjects();
  return result;
}

void CDialog::EndDialog(int result) { ::EndDialog(m_hWnd, result); }

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  // A failed exchange leaves the dialog open.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

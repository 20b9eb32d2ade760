// CDialog: a modal dialog built from its template, with the base dialog's routing.
#pragma once

#include "platform/classlib/wnd.h"

class CDialog : public CWnd {
 public:
  explicit CDialog(UINT templateId, CWnd* parent = nullptr);

  // Builds the window from the template and runs it modally (DialogBoxParamA, with this
  // object for WM_INITDIALOG). Returns the EndDialog result, or -1 when the template is missing
  // or no window can be made. The owner (the parent, or else the application's main window)
  // is disabled during the run and enabled again after.
  virtual INT_PTR DoModal();
  // Ends the modal run with `result` once the current handler returns; no later message
  // (a timer tick, a click) reaches the dialog.
  void EndDialog(int result);
  // Base: data exchange toward the controls; TRUE gives the focus to the first tab stop.
  virtual BOOL OnInitDialog();

  const MessageMap* GetMessageMap() const override;

 protected:
  // Base: UpdateData(TRUE), then EndDialog(IDOK).
  virtual void OnOK();
  // Base: EndDialog(IDCANCEL).
  virtual void OnCancel();

  // The base routing table; a derived dialog's table chains to it.
  static const MessageMap kMessageMap;

 private:
  void OnOKCommand() { OnOK(); }
  void OnCancelCommand() { OnCancel(); }
  BOOL OnInitDialogMessage() { return OnInitDialog(); }
  // The dialog procedure: WM_INITDIALOG (lParam: the object) attaches the object, then takes
  // the message to it; the object's routing sees every later message first.
  static INT_PTR CALLBACK DialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  static const MessageEntry kMessages[];

  UINT m_templateId;
  CWnd* m_pParentWnd;
};

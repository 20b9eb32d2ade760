// CDialog: a modal dialog built from its template, with the base dialog's routing.
#pragma once

#include <memory>

#include "platform/window/wnd.h"

using INT_PTR = std::intptr_t;

class CDialog : public CWnd {
 public:
  explicit CDialog(UINT templateId, CWnd* parent = nullptr);
  ~CDialog() override;

  // Builds the window from the template and runs it modally. Returns the EndDialog result,
  // or -1 when the template is missing or no window can be made. The owner (the parent, or
  // else the application's main window) is disabled during the run and enabled again after.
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
  void DestroyDialogWindow();

  static const MessageEntry kMessages[];

  UINT m_templateId;
  CWnd* m_pParentWnd;
  // The dialog's window (m_hWnd names it) from DoModal until the run has ended.
  std::unique_ptr<window::Window> m_window;
};

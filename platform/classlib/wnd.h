// CWnd: a class-library object for a window (m_hWnd), with the helpers its callers use: data
// exchange, the system menu wrapper and the rectangle. It reaches its window only through the
// window calls of winuser.h, as it would on Windows: messages come to the object through the
// class library's window procedure, which finds it in the library's own handle map.
#pragma once

#include "platform/classlib/cmd_target.h"
#include "platform/text/cstring.h"
#include "platform/window/winuser.h"

class CWnd;

class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}
  CWnd* m_pDlgWnd;
  BOOL m_bSaveAndValidate;  // TRUE: controls -> members; FALSE: members -> controls
};

// The class library's window procedure: the message goes to the object's WindowProc.
LRESULT CALLBACK AfxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Drops the temporary objects of windows that are gone.
void AfxDropTemporaryObjects();

// Exchanges the whole text of control `id`, zero bytes included (the window shows none). Toward
// an edit control, a text that extends what it shows is appended (control_text.h).
void DDX_Text(CDataExchange* pDX, int id, CString& value);

class CMenu {
 public:
  HMENU m_hMenu = nullptr;
  BOOL RemoveMenu(UINT item, UINT flags);
  BOOL AppendMenu(UINT flags, UINT_PTR id = 0);
  BOOL AppendMenu(UINT flags, UINT_PTR id, const CString& text);
};

class CRect : public RECT {
 public:
  CRect() : RECT{0, 0, 0, 0} {}
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

class CWnd : public CCmdTarget {
 public:
  CWnd() = default;
  ~CWnd() override;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  // The object of a window: the one attached to it, else a temporary one the library keeps
  // until the window is gone (dropped when a modal run ends). Null for no window.
  static CWnd* FromHandle(HWND window);
  // The object attached to the window (SubclassWindow), or null.
  static CWnd* FromHandlePermanent(HWND window);
  // Attaches this object to `window` and puts the class library's window procedure in place of
  // the window's own, which DefWindowProc calls from then on.
  BOOL SubclassWindow(HWND window);

  CWnd* GetDlgItem(int id) const;
  // Before the control that has the focus is disabled, the focus moves on (focus_handover.h).
  BOOL EnableWindow(BOOL enable = TRUE);
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs, TIMERPROC callback);
  BOOL KillTimer(UINT_PTR id);
  CMenu* GetSystemMenu(BOOL revert);
  BOOL IsIconic() const;
  void GetClientRect(RECT* rect) const;
  void SetWindowText(const CString& text);
  void GetWindowText(CString& text) const;
  // TRUE: controls -> members; FALSE: members -> controls.
  BOOL UpdateData(BOOL saveAndValidate = TRUE);

  // Routes a message through the routing tables, else to DefWindowProc.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

  HWND m_hWnd = nullptr;

 protected:
  // The message being handled, with its parameters, to the default handling.
  LRESULT Default();
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual void DoDataExchange(CDataExchange* pDX);
  // The window is going away (WM_NCDESTROY): the object lets go of it.
  virtual void OnNcDestroy();
  // F1 (WM_HELP) with Shift, Ctrl and Alt released: the Help command goes to the main window.
  BOOL OnHelpKey();

 private:
  friend LRESULT CALLBACK AfxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  void Detach();

  struct CurrentMessage {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
  };
  CurrentMessage m_current;
  // The window procedure the window had before SubclassWindow.
  WNDPROC m_pfnSuper = nullptr;
  CMenu m_systemMenu;
};

// CWnd: a class-library window over the dialog layer's window (m_hWnd), with the helpers its
// callers use: data exchange, the system menu wrapper and the rectangle.
#pragma once

#include "platform/text/cstring.h"
#include "platform/window/cmd_target.h"
#include "platform/window/winuser.h"

class CWnd;

class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}
  CWnd* m_pDlgWnd;
  BOOL m_bSaveAndValidate;  // TRUE: controls -> members; FALSE: members -> controls
};

// Exchanges the whole text of control `id`, zero bytes included.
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

  // The class-library object of a window, or null.
  static CWnd* FromHandle(HWND window);

  CWnd* GetDlgItem(int id) const;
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

 private:
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

  struct CurrentMessage {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
  };
  CurrentMessage m_current;
  CMenu m_systemMenu;
};

// The class library the program is written against: the application object, windows and
// dialogs with routing tables, data exchange and painting. Built on the dialog layer; no
// toolkit shows through.
#pragma once

#include "platform/text/cstring.h"
#include "platform/window/afx_msgmap.h"
#include "platform/window/winuser.h"

using INT_PTR = std::intptr_t;

class CCmdTarget {
 public:
  virtual ~CCmdTarget() = default;
  // The routing table of the most derived class, chained to its bases.
  virtual const MessageMap* GetMessageMap() const;
};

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
  static CWnd* GetFocus();

  CWnd* GetDlgItem(int id) const;
  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL IsWindowEnabled() const;
  CWnd* SetFocus();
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
};

class CDC {
 public:
  HDC GetSafeHdc() const { return m_hDC; }
  BOOL DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(m_hDC, x, y, icon); }

 protected:
  HDC m_hDC = nullptr;
};

// BeginPaint on construction, EndPaint on destruction.
class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* window);
  ~CPaintDC();
  CPaintDC(const CPaintDC&) = delete;
  CPaintDC& operator=(const CPaintDC&) = delete;

 private:
  HWND m_hWnd;
};

class CWinApp : public CCmdTarget {
 public:
  // The object constructed last is the application (AfxGetApp) until it is destroyed.
  CWinApp();
  ~CWinApp() override;
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  virtual BOOL InitInstance();
  // The process's exit code.
  virtual int ExitInstance();
  // The 3-D look of dialog controls; every backend draws it already.
  BOOL Enable3dControlsStatic();
  // The Help command. No help file exists, so it only sounds the default beep.
  void OnHelp();

  // The main window; cleared when that window is destroyed.
  CWnd* m_pMainWnd = nullptr;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
// The entry routine: the application object exists already; InitInstance runs once, then
// ExitInstance, whose result is the process's exit code. No application message loop runs.
int AfxWinMain();

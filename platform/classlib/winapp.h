// CWinApp: the application object, and the class library's entry routine.
#pragma once

#include "platform/classlib/wnd.h"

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

  // The main window; cleared when that window is destroyed.
  CWnd* m_pMainWnd = nullptr;
};

CWinApp* AfxGetApp();
// The program's module, where its resources are.
HINSTANCE AfxGetInstanceHandle();
CWnd* AfxGetMainWnd();
// The entry routine: the application object exists already; InitInstance runs once, then
// ExitInstance, whose result is the process's exit code. No application message loop runs.
int AfxWinMain();

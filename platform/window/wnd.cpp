/*
 * CWnd methods pass the window calls on to m_hWnd, while text, default handling and the link to
 * this object go straight to the dialog layer's Window found by WindowOf. WindowProc records the
 * message being handled so that Default can replay it. It routes the message through this class's
 * map, then through the application's map for WM_COMMAND, and otherwise to the layer's default
 * procedure. DDX_Text finds a control through GetDlgItem and FromHandle, then moves its text in
 * the direction the exchange names.
 */
#include "platform/window/wnd.h"

#include <string>

#include "platform/window/layer.h"
#include "platform/window/winapp.h"

CWnd::~CWnd() {
  window::Window* window = window::WindowOf(m_hWnd);
  // Detaches only when the window still names this object, so a window that another CWnd has taken
  // over keeps that object.
  if (window && window->Attached() == this) window->Detach();
  // The application must not keep pointing at a main window object that no longer exists,
  // also when its window was never made.
  CWinApp* app = AfxGetApp();
  if (app && app->m_pMainWnd == this) app->m_pMainWnd = nullptr;
}

CWnd* CWnd::FromHandle(HWND handle) {
  const window::Window* window = window::WindowOf(handle);
  return window ? window->Attached() : nullptr;
}

CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }

BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::SendMessageA(m_hWnd, message, wParam, lParam);
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMs, TIMERPROC callback) {
  return ::SetTimer(m_hWnd, id, elapseMs, callback);
}

BOOL CWnd::KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }

CMenu* CWnd::GetSystemMenu(BOOL revert) {
  // Each call overwrites the single member, so every pointer handed out is the same CMenu; with
  // revert TRUE the handle is null and so is the result.
  m_systemMenu.m_hMenu = ::GetSystemMenu(m_hWnd, revert);
  return m_systemMenu.m_hMenu ? &m_systemMenu : nullptr;
}

BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }

void CWnd::GetClientRect(RECT* rect) const { ::GetClientRect(m_hWnd, rect); }

void CWnd::SetWindowText(const CString& text) {
  if (window::Window* window = window::WindowOf(m_hWnd)) window::SetWindowTextBytes(*window, text.Bytes());
}

void CWnd::GetWindowText(CString& text) const {
  text = "";
  const window::Window* window = window::WindowOf(m_hWnd);
  if (!window) return;
  // Copying byte by byte keeps zero bytes inside the text, as DDX_Text requires.
  for (char ch : window->Text()) text += ch;
}

BOOL CWnd::UpdateData(BOOL saveAndValidate) {
  CDataExchange exchange(this, saveAndValidate);
  DoDataExchange(&exchange);
  return TRUE;
}

void CWnd::DoDataExchange(CDataExchange*) {}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Saving and restoring the outer message lets a handler that sends to its own window still call
  // Default for its own message.
  const CurrentMessage outer = m_current;
  m_current = {message, wParam, lParam};
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  m_current = outer;
  return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (const MessageEntry* entry = FindMessageEntry(GetMessageMap(), message, wParam)) {
    *result = entry->call(*this, wParam, lParam);
    return TRUE;
  }
  // Commands the window does not take go on to the application (the Help command).
  CWinApp* app = AfxGetApp();
  // Only commands reach the application's map; anything unmatched there falls to DefWindowProc.
  if (message == WM_COMMAND && app) {
    if (const MessageEntry* entry = FindMessageEntry(app->GetMessageMap(), message, wParam)) {
      *result = entry->call(*app, wParam, lParam);
      return TRUE;
    }
  }
  return FALSE;
}

LRESULT CWnd::Default() { return DefWindowProc(m_current.message, m_current.wParam, m_current.lParam); }

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  window::Window* window = window::WindowOf(m_hWnd);
  return window ? window::DefaultProcedure(*window, message, wParam, lParam) : 0;
}

BOOL CMenu::RemoveMenu(UINT item, UINT flags) { return ::RemoveMenu(m_hMenu, item, flags); }

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id) { return ::AppendMenuA(m_hMenu, flags, id, nullptr); }

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, const CString& text) {
  return ::AppendMenuA(m_hMenu, flags, id, std::string(text.Bytes()).c_str());
}

void DDX_Text(CDataExchange* pDX, int id, CString& value) {
  // A missing control leaves both the value and the control untouched.
  CWnd* control = pDX->m_pDlgWnd->GetDlgItem(id);
  if (!control) return;
  if (pDX->m_bSaveAndValidate) {
    control->GetWindowText(value);
  } else {
    control->SetWindowText(value);
  }
}

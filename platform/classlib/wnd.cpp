/*
 * Maps window handles to CWnd objects and routes window messages through those objects.
 * SubclassWindow records the object in a process-wide handle map and puts AfxWndProc in place of
 * the window's procedure. AfxWndProc then looks the object up for each message, calls its
 * WindowProc and, on WM_NCDESTROY, detaches it. WindowProc tries the object's message map, then
 * the F1 help handling, then the application's map for commands, and falls back to the saved
 * procedure. FromHandle gives a window that has no object a temporary one, which the library owns
 * until AfxDropTemporaryObjects finds the window gone.
 */
#include "platform/classlib/wnd.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/classlib/control_text.h"
#include "platform/classlib/focus_handover.h"
#include "platform/classlib/wide_text.h"
#include "platform/classlib/winapp.h"

namespace {

// The handle map: each window with an object, and the temporary objects the library owns.
struct HandleMap {
  // A linear list of pairs. A handle has at most one entry, because SubclassWindow refuses a
  // handle that is already listed and FromHandle adds one only after Lookup misses.
  std::vector<std::pair<HWND, CWnd*>> objects;
  // These objects also appear in the objects list. Erasing one here runs its destructor, whose
  // Forget call removes its pair there.
  std::vector<std::unique_ptr<CWnd>> temporary;
};

// A function-local static, so the map is built on first use whatever the order of static
// initialisation.
HandleMap& Handles() {
  static HandleMap map;
  return map;
}

CWnd* Lookup(HWND handle) {
  for (const auto& [window, object] : Handles().objects) {
    if (window == handle) return object;
  }
  return nullptr;
}

// Removes every pair that names the object, whatever its handle.
void Forget(const CWnd* object) {
  std::erase_if(Handles().objects, [&](const auto& entry) { return entry.second == object; });
}

}  // namespace

LRESULT CALLBACK AfxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* object = CWnd::FromHandlePermanent(window);
  // Windows with no registered object, including one whose object has detached, get the system's
  // default handling.
  if (!object) return ::DefWindowProcW(window, message, wParam, lParam);
  const LRESULT result = object->WindowProc(message, wParam, lParam);
  // This runs after WindowProc, so handlers still see m_hWnd during WM_NCDESTROY. Afterwards the
  // handle maps to no object, and later messages take the default path above.
  if (message == WM_NCDESTROY) object->OnNcDestroy();
  return result;
}

void AfxDropTemporaryObjects() {
  // Only objects whose windows are gone are destroyed, so a pointer handed out for a live window
  // stays valid.
  std::erase_if(Handles().temporary, [](const auto& object) { return !::IsWindow(object->m_hWnd); });
}

CWnd::~CWnd() {
  // Taking the entry out first keeps AfxWndProc from reaching an object that is being destroyed.
  Forget(this);
  // The application must not keep pointing at a main window object that no longer exists,
  // also when its window was never made.
  CWinApp* app = AfxGetApp();
  if (app && app->m_pMainWnd == this) app->m_pMainWnd = nullptr;
}

CWnd* CWnd::FromHandlePermanent(HWND handle) { return ::IsWindow(handle) ? Lookup(handle) : nullptr; }

CWnd* CWnd::FromHandle(HWND handle) {
  if (!::IsWindow(handle)) return nullptr;
  if (CWnd* object = Lookup(handle)) return object;
  // The temporary object has no m_pfnSuper, so its DefWindowProc goes straight to DefWindowProcW.
  auto object = std::make_unique<CWnd>();
  object->m_hWnd = handle;
  Handles().objects.emplace_back(handle, object.get());
  return Handles().temporary.emplace_back(std::move(object)).get();
}

BOOL CWnd::SubclassWindow(HWND handle) {
  // Fails when this object already has a window, when the handle is invalid, or when any object, a
  // temporary one included, already claims the handle.
  if (m_hWnd || !::IsWindow(handle) || Lookup(handle)) return FALSE;
  m_hWnd = handle;
  // The object is registered before the procedure is swapped, so the first message that comes
  // through AfxWndProc finds it.
  Handles().objects.emplace_back(handle, this);
  // Set by the wide call, the procedure keeps the window a Unicode one: its texts reach screen
  // readers as they are, not through the system's code page.
  m_pfnSuper =
      reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
  return TRUE;
}

void CWnd::Detach() {
  Forget(this);
  m_hWnd = nullptr;
  m_pfnSuper = nullptr;
}

void CWnd::OnNcDestroy() {
  CWinApp* app = AfxGetApp();
  if (app && app->m_pMainWnd == this) app->m_pMainWnd = nullptr;
  Detach();
}

// Null when there is no such control, because FromHandle rejects the invalid handle.
CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }

BOOL CWnd::EnableWindow(BOOL enable) {
  if (!enable) HandOverFocusBeforeDisabling(m_hWnd);
  return ::EnableWindow(m_hWnd, enable);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::SendMessageW(m_hWnd, message, wParam, lParam);
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMs, TIMERPROC callback) {
  return ::SetTimer(m_hWnd, id, elapseMs, callback);
}

BOOL CWnd::KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }

CMenu* CWnd::GetSystemMenu(BOOL revert) {
  // The menu is kept in a member, so the returned pointer lives as long as this object; each call
  // overwrites it.
  m_systemMenu.m_hMenu = ::GetSystemMenu(m_hWnd, revert);
  return m_systemMenu.m_hMenu ? &m_systemMenu : nullptr;
}

BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }

void CWnd::GetClientRect(RECT* rect) const { ::GetClientRect(m_hWnd, rect); }

void CWnd::SetWindowText(const CString& text) { ::SetWindowTextW(m_hWnd, ToWindowText(text.Bytes()).c_str()); }

void CWnd::GetWindowText(CString& text) const {
  text = "";
  const int length = ::GetWindowTextLengthW(m_hWnd);
  if (length <= 0) return;
  // The length is only a hint. With a length of 5, the buffer holds 6 for the terminator, and it
  // is then cut to the count GetWindowTextW actually copied.
  WideText wide(static_cast<std::size_t>(length) + 1, 0);
  wide.resize(static_cast<std::size_t>(::GetWindowTextW(m_hWnd, wide.data(), length + 1)));
  text = FromWindowText(wide);
}

BOOL CWnd::UpdateData(BOOL saveAndValidate) {
  CDataExchange exchange(this, saveAndValidate);
  DoDataExchange(&exchange);
  // Always TRUE: no validation failure is reported.
  return TRUE;
}

void CWnd::DoDataExchange(CDataExchange*) {}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Saving the outer message lets a handler send another message to the same window and still have
  // Default replay its own message afterwards.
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
  if (message == WM_HELP) {
    *result = OnHelpKey();
    return TRUE;
  }
  // Commands the window does not take go on to the application (the Help command).
  CWinApp* app = AfxGetApp();
  if (message == WM_COMMAND && app) {
    if (const MessageEntry* entry = FindMessageEntry(app->GetMessageMap(), message, wParam)) {
      *result = entry->call(*app, wParam, lParam);
      return TRUE;
    }
  }
  return FALSE;
}

BOOL CWnd::OnHelpKey() {
  const auto held = [](int key) { return ::GetKeyState(key) < 0; };
  if (held(VK_SHIFT) || held(VK_CONTROL) || held(VK_MENU)) return FALSE;
  CWnd* mainWindow = AfxGetMainWnd();
  // The m_hWnd test skips a main window object whose window was never made or has already
  // detached.
  if (mainWindow && mainWindow->m_hWnd) mainWindow->SendMessage(WM_COMMAND, ID_HELP, 0);
  return TRUE;
}

LRESULT CWnd::Default() { return DefWindowProc(m_current.message, m_current.wParam, m_current.lParam); }

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A subclassed window goes on to its original procedure.
  if (m_pfnSuper) return ::CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

BOOL CMenu::RemoveMenu(UINT item, UINT flags) { return ::RemoveMenu(m_hMenu, item, flags); }

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id) { return ::AppendMenuW(m_hMenu, flags, id, nullptr); }

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, const CString& text) {
  return ::AppendMenuW(m_hMenu, flags, id, ToWindowText(text.Bytes()).c_str());
}

void DDX_Text(CDataExchange* pDX, int id, CString& value) {
  CWnd* control = pDX->m_pDlgWnd->GetDlgItem(id);
  // A missing control is skipped silently, in both directions.
  if (!control) return;
  if (pDX->m_bSaveAndValidate) {
    control->GetWindowText(value);
  } else {
    ShowControlText(control->m_hWnd, value.Bytes());
  }
}

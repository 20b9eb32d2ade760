// A window of the dialog layer: a dialog built from its template, or one of its controls.
// The layer keeps every piece of state here (texts, enabled states, focus, progress, timers,
// icons, the system menu); a backend mirrors it on screen and reads it from these accessors.
// HWND is a pointer to one of these.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window/dialog_template.h"

class CWnd;

namespace window {

enum class ControlKind { Dialog, PushButton, DefaultPushButton, Edit, Static, StaticIcon, Progress, Other };

// Windows' initial values for a progress bar: range 0 to 100, position 0, step 10.
struct ProgressState {
  int low = 0;
  int high = 100;
  int pos = 0;
  int step = 10;
};

struct MenuItem {
  UINT flags;       // MF_STRING or MF_SEPARATOR, possibly MF_GRAYED
  UINT_PTR id;      // the WM_SYSCOMMAND command; 0 for a separator
  std::string text; // code page 1251; '&' marks the access key, a tab precedes a shortcut
};

struct SystemMenu {
  Window* owner;
  std::vector<MenuItem> items;
};

// What a backend attaches to a window (its widget, say); destroyed with the window.
class BackendPeer {
 public:
  virtual ~BackendPeer() = default;
};

struct PaintContext {
  Window* window;
};

class Window {
 public:
  // A dialog from its template, with all its controls. `attached` is the class-library object.
  Window(const DialogTemplate& dialogTemplate, CWnd* attached, Window* owner);
  // A control of `dialog`.
  Window(const ControlTemplate& controlTemplate, Window& dialog);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  bool IsDialog() const { return m_kind == ControlKind::Dialog; }
  ControlKind Kind() const { return m_kind; }
  // The dialog's template; null for a control.
  const DialogTemplate* Dialog() const { return m_dialogTemplate; }
  // The control's template; null for a dialog.
  const ControlTemplate* Control() const { return m_controlTemplate; }
  int Id() const;
  DWORD Style() const;
  // Code page 1251; a dialog's text is its caption. Zero bytes are kept.
  std::string_view Text() const { return m_text; }
  bool IsEnabled() const { return m_enabled; }
  const ProgressState& Progress() const { return m_progress; }
  // A dialog: ICON_BIG or ICON_SMALL as set by WM_SETICON; a static icon control: its icon.
  HICON Icon(WPARAM which) const;
  // A control: its dialog. A dialog: null.
  Window* Parent() const { return m_parent; }
  // A dialog: the window disabled while this one runs modally, or null.
  Window* Owner() const { return m_owner; }
  const std::vector<std::unique_ptr<Window>>& Controls() const { return m_controls; }
  Window* FindControl(int id) const;
  // A dialog: the control with the keyboard focus, or null when none has it.
  Window* Focus() const { return m_focus; }
  // A dialog: the default push button (BS_DEFPUSHBUTTON) or null.
  Window* DefaultButton() const;
  // A dialog with WS_SYSMENU: its system menu; else null.
  SystemMenu* Menu() const { return m_menu.get(); }
  // Whether a system command would do something now (the backend greys the others).
  bool IsSystemCommandAvailable(UINT command) const;
  bool IsMinimized() const { return m_minimized; }
  // EndDialog has been called: no further message reaches the dialog.
  bool IsEnding() const { return m_ending; }
  int Result() const { return m_result; }
  bool IsTimerRunning(UINT_PTR id) const { return m_timers.count(id) != 0; }
  // The class-library object of the window (the dialog object, or the control's wrapper).
  CWnd* Attached() const { return m_attached; }
  BackendPeer* Peer() const { return m_peer.get(); }
  void SetPeer(std::unique_ptr<BackendPeer> peer) { m_peer = std::move(peer); }

  // Layer side: only the dialog layer changes the state, and tells the backend.
  void SetText(std::string_view text) { m_text = text; }
  void SetEnabled(bool enabled) { m_enabled = enabled; }
  ProgressState& MutableProgress() { return m_progress; }
  void SetIcon(WPARAM which, HICON icon);
  void SetFocusControl(Window* control) { m_focus = control; }
  void SetMinimized(bool minimized) { m_minimized = minimized; }
  void MarkEnding(int result);
  void Detach() { m_attached = nullptr; }
  void AdoptWrapper(std::unique_ptr<CWnd> wrapper);
  void AddControl(std::unique_ptr<Window> control);
  std::map<UINT_PTR, UINT>& MutableTimers() { return m_timers; }
  bool InModalLoop() const { return m_inModalLoop; }
  void SetInModalLoop(bool running) { m_inModalLoop = running; }

 private:
  ControlKind m_kind;
  const DialogTemplate* m_dialogTemplate = nullptr;
  const ControlTemplate* m_controlTemplate = nullptr;
  CWnd* m_attached = nullptr;
  Window* m_parent = nullptr;
  Window* m_owner = nullptr;
  std::string m_text;
  bool m_enabled = true;
  ProgressState m_progress;
  HICON m_bigIcon = nullptr;
  HICON m_smallIcon = nullptr;
  std::vector<std::unique_ptr<Window>> m_controls;
  Window* m_focus = nullptr;
  std::unique_ptr<SystemMenu> m_menu;
  bool m_minimized = false;
  bool m_ending = false;
  bool m_inModalLoop = false;
  int m_result = 0;
  std::map<UINT_PTR, UINT> m_timers;  // id -> period in ms
  std::unique_ptr<CWnd> m_wrapper;
  std::unique_ptr<BackendPeer> m_peer;
};

// Whether `window` exists (built and not yet destroyed).
bool IsLiveWindow(const Window* window);

// The system menu of a dialog as Windows offers it, in Russian, before the program edits it.
std::vector<MenuItem> StandardSystemMenuItems();

}  // namespace window

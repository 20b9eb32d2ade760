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

enum class ControlKind { kDialog, kPushButton, kDefaultPushButton, kEdit, kStatic, kStaticIcon, kProgress, kOther };

// Windows' initial values for a progress bar: range 0 to 100, position 0, step 10.
struct ProgressState {
  int low = 0;
  int high = 100;
  int pos = 0;
  int step = 10;
};

struct MenuItem {
  UINT flags;        // MF_STRING or MF_SEPARATOR, possibly MF_GRAYED
  UINT_PTR id;       // the WM_SYSCOMMAND command; 0 for a separator
  std::string text;  // code page 1251; '&' marks the access key, a tab precedes a shortcut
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

  bool IsDialog() const { return kind_ == ControlKind::kDialog; }
  ControlKind Kind() const { return kind_; }
  // The dialog's template; null for a control.
  const DialogTemplate* Dialog() const { return dialogTemplate_; }
  // The control's template; null for a dialog.
  const ControlTemplate* Control() const { return controlTemplate_; }
  int Id() const;
  DWORD Style() const;
  // Code page 1251; a dialog's text is its caption. Zero bytes are kept.
  std::string_view Text() const { return text_; }
  bool IsEnabled() const { return enabled_; }
  const ProgressState& Progress() const { return progress_; }
  // A dialog: ICON_BIG or ICON_SMALL as set by WM_SETICON; a static icon control: its icon.
  HICON Icon(WPARAM which) const;
  // A control: its dialog. A dialog: null.
  Window* Parent() const { return parent_; }
  // A dialog: the window disabled while this one runs modally, or null.
  Window* Owner() const { return owner_; }
  const std::vector<std::unique_ptr<Window>>& Controls() const { return controls_; }
  Window* FindControl(int id) const;
  // A dialog: the control with the keyboard focus, or null when none has it.
  Window* Focus() const { return focus_; }
  // A dialog: the default push button (BS_DEFPUSHBUTTON) or null.
  Window* DefaultButton() const;
  // A dialog with WS_SYSMENU: its system menu; else null.
  SystemMenu* Menu() const { return menu_.get(); }
  // Whether a system command would do something now (the backend greys the others).
  bool IsSystemCommandAvailable(UINT command) const;
  bool IsMinimized() const { return minimized_; }
  // EndDialog has been called: no further message reaches the dialog.
  bool IsEnding() const { return ending_; }
  int Result() const { return result_; }
  bool IsTimerRunning(UINT_PTR id) const { return timers_.count(id) != 0; }
  // The class-library object of the window (the dialog object, or the control's wrapper).
  CWnd* Attached() const { return attached_; }
  BackendPeer* Peer() const { return peer_.get(); }
  void SetPeer(std::unique_ptr<BackendPeer> peer) { peer_ = std::move(peer); }

  // Layer side: only the dialog layer changes the state, and tells the backend.
  void SetText(std::string_view text) { text_ = text; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  ProgressState& MutableProgress() { return progress_; }
  void SetIcon(WPARAM which, HICON icon);
  void SetFocusControl(Window* control) { focus_ = control; }
  void SetMinimized(bool minimized) { minimized_ = minimized; }
  void MarkEnding(int result);
  void Detach() { attached_ = nullptr; }
  void AdoptWrapper(std::unique_ptr<CWnd> wrapper);
  void AddControl(std::unique_ptr<Window> control);
  std::map<UINT_PTR, UINT>& MutableTimers() { return timers_; }
  bool InModalLoop() const { return inModalLoop_; }
  void SetInModalLoop(bool running) { inModalLoop_ = running; }

 private:
  ControlKind kind_;
  const DialogTemplate* dialogTemplate_ = nullptr;
  const ControlTemplate* controlTemplate_ = nullptr;
  CWnd* attached_ = nullptr;
  Window* parent_ = nullptr;
  Window* owner_ = nullptr;
  std::string text_;
  bool enabled_ = true;
  ProgressState progress_;
  HICON bigIcon_ = nullptr;
  HICON smallIcon_ = nullptr;
  std::vector<std::unique_ptr<Window>> controls_;
  Window* focus_ = nullptr;
  std::unique_ptr<SystemMenu> menu_;
  bool minimized_ = false;
  bool ending_ = false;
  bool inModalLoop_ = false;
  int result_ = 0;
  std::map<UINT_PTR, UINT> timers_;  // id -> period in ms
  std::unique_ptr<CWnd> wrapper_;
  std::unique_ptr<BackendPeer> peer_;
};

// Whether `window` exists (built and not yet destroyed).
bool IsLiveWindow(const Window* window);

// The system menu of a dialog as Windows offers it, in Russian, before the program edits it.
std::vector<MenuItem> StandardSystemMenuItems();

}  // namespace window

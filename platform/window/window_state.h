// A window of the dialog layer: a dialog built from its template, or one of its controls.
// The layer keeps every piece of state here (texts, enabled states, focus, progress, timers,
// icons, the system menu); a backend mirrors it on screen and reads it from these accessors.
//
// Messages reach a window only through its window procedure (GWLP_WNDPROC): the dialog class's
// (DefDlgProcA, which calls the dialog procedure given to DialogBoxParamA) or a control class's,
// unless the program has put its own in its place. The layer knows nothing of the objects the
// program keeps for its windows.
//
// Who owns a window, from creation to destruction:
// - DialogBoxParamA builds the dialog and its controls from the template (BuildDialog) and
//   keeps the dialog in its own unique_ptr for the run. Each control is held by its dialog
//   (Controls()). A backend's peer (its widgets) is held by the window it mirrors.
// - A window takes a slot of the window table when it is constructed; its handle (Handle())
//   is the only name that the program, the backends and the tests keep.
// - When the modal run has ended, DialogBoxParamA destroys the dialog: its timers stop and
//   pending ticks go, WM_DESTROY and WM_NCDESTROY reach it, the backend drops its peers
//   (Backend::DestroyDialogWindow) and the unique_ptr is reset, which destroys the controls and
//   then the dialog. Each destructor frees its window's slot.
// - From then on the window's handles, and copies of them kept anywhere, name nothing: every
//   window call refuses them (0 / FALSE / null), input and timer ticks for them are dropped,
//   WindowOf gives null. They may still be copied and compared, and they
//   never equal the handle of a window made later, whatever slot or memory it takes.
// - A Window* or Window& (from WindowOf, or passed to a backend) is valid only until the
//   window is destroyed, which can happen inside any message that ends a modal run: whatever
//   outlives the current call (a widget's callback, a pending tick) keeps the handle and looks
//   the window up again each time.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window/dialog_template.h"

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
  std::vector<MenuItem> items;
};

// What a backend attaches to a window (its widget, say); destroyed with the window.
class BackendPeer {
 public:
  virtual ~BackendPeer() = default;
};

struct PaintContext {
  HWND window;
};

// The window `handle` names, or null when the handle is null or its window is gone.
Window* WindowOf(HWND handle);
// The handle of `window`, or the null handle for null.
HWND HandleOf(const Window* window);

class Window {
 public:
  // A dialog from its template, without its controls; `procedure` is its dialog procedure.
  Window(const DialogTemplate& dialogTemplate, DLGPROC procedure, HWND owner);
  // A control of `dialog`.
  Window(const ControlTemplate& controlTemplate, Window& dialog);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // This window's name, from its construction until its destruction.
  HWND Handle() const { return handle_; }
  bool IsDialog() const { return kind_ == ControlKind::kDialog; }
  bool IsPushButton() const { return kind_ == ControlKind::kPushButton || kind_ == ControlKind::kDefaultPushButton; }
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
  // A dialog: the window disabled while this one runs modally, or null (also once it is gone).
  Window* Owner() const { return WindowOf(owner_); }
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
  // Whether an item of the system menu can be chosen now: not greyed, and its command available.
  bool IsMenuItemEnabled(const MenuItem& item) const {
    return !(item.flags & MF_GRAYED) && IsSystemCommandAvailable(static_cast<UINT>(item.id));
  }
  bool IsMinimized() const { return minimized_; }
  // EndDialog has been called: no further message reaches the dialog.
  bool IsEnding() const { return ending_; }
  int Result() const { return result_; }
  bool IsTimerRunning(UINT_PTR id) const { return timers_.count(id) != 0; }
  // What GetWindowLongPtrA reads at `index`; 0 for an index this window does not have.
  LONG_PTR Long(int index) const;
  WNDPROC Procedure() const { return procedure_; }
  DLGPROC DialogProcedure() const { return dialogProcedure_; }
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
  // Returns the previous value, or 0 (and changes nothing) for an index this window lacks.
  LONG_PTR SetLong(int index, LONG_PTR value);
  void AddControl(std::unique_ptr<Window> control);
  std::map<UINT_PTR, UINT>& MutableTimers() { return timers_; }
  bool InModalLoop() const { return inModalLoop_; }
  void SetInModalLoop(bool running) { inModalLoop_ = running; }

 private:
  HWND handle_;
  ControlKind kind_;
  const DialogTemplate* dialogTemplate_ = nullptr;
  const ControlTemplate* controlTemplate_ = nullptr;
  WNDPROC procedure_;
  DLGPROC dialogProcedure_ = nullptr;
  LONG_PTR userData_ = 0;
  LONG_PTR dialogUser_ = 0;
  LONG_PTR messageResult_ = 0;
  Window* parent_ = nullptr;
  HWND owner_;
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
  std::unique_ptr<BackendPeer> peer_;
};

// The system menu of a dialog with `style` (WS_SYSMENU) as Windows offers it, in Russian, before
// the program edits it: Move and Close always; Restore and Minimise with WS_MINIMIZEBOX, Size
// with WS_THICKFRAME, Maximise with WS_MAXIMIZEBOX (a modal frame alone gives Move and Close).
std::vector<MenuItem> StandardSystemMenuItems(DWORD style);

}  // namespace window

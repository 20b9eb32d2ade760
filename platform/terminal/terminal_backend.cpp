#include "platform/terminal/terminal_backend.h"

#include <algorithm>
#include <utility>

#include "platform/terminal/dialog_drawing.h"
#include "platform/terminal/screen_text.h"
#include "platform/terminal/terminal_peers.h"

namespace terminal {

namespace {

using std::chrono::milliseconds;

constexpr int kWheelLines = 3;
// Windows raises timer periods below 10 ms to 10 ms.
constexpr milliseconds kShortestPeriod{10};

// Commands that move or resize a window: a terminal has no window system to do them.
bool IsWindowSystemCommand(UINT command) {
  return command == SC_MOVE || command == SC_SIZE || command == SC_MINIMIZE || command == SC_MAXIMIZE;
}

// An item's text: what precedes the tab is the item, what follows it the shortcut.
std::u32string MenuItemText(std::string_view cp1251) {
  const std::size_t tab = cp1251.find('\t');
  if (tab == std::string_view::npos) return CaptionText(cp1251);
  return CaptionText(cp1251.substr(0, tab)) + U'\t' + CaptionText(cp1251.substr(tab + 1));
}

std::vector<MenuEntry> MenuEntriesOf(const window::Window& dialog) {
  std::vector<MenuEntry> entries;
  for (const window::MenuItem& item : dialog.Menu()->items) {
    const auto command = static_cast<unsigned>(item.id);
    const bool enabled = dialog.IsMenuItemEnabled(item) && !IsWindowSystemCommand(command);
    entries.push_back({.command = command,
                       .text = MenuItemText(item.text),
                       .separator = (item.flags & MF_SEPARATOR) != 0,
                       .enabled = enabled});
  }
  return entries;
}

// The frame's top-left corner of a dialog centred on the screen.
std::pair<int, int> Origin(const DialogPeer& peer, ScreenSize size) {
  return {std::max((size.columns - peer.layout.width) / 2, 0), std::max((size.rows - peer.layout.height) / 2, 0)};
}

// Whether a terminal of `size` shows dialogs that need `needed`.
bool Fits(ScreenSize size, ScreenSize needed) { return size.columns >= needed.columns && size.rows >= needed.rows; }

// The edit that scroll keys move: the focused one, else the dialog's first.
TextPane* ScrollTarget(const window::Window& dialog) {
  const window::Window* focus = dialog.Focus();
  if (focus && focus->Kind() == window::ControlKind::kEdit) {
    if (ControlPeer* peer = ControlPeerOf(*focus); peer && peer->pane) return &*peer->pane;
  }
  for (const auto& control : dialog.Controls()) {
    if (ControlPeer* peer = ControlPeerOf(*control); peer && peer->pane) return &*peer->pane;
  }
  return nullptr;
}

// The edit under the mouse pointer, for the wheel.
TextPane* PaneAt(const window::Window& dialog, int x, int y) {
  for (const auto& control : dialog.Controls()) {
    if (ControlPeer* peer = ControlPeerOf(*control); peer && peer->pane && peer->rect.Contains(x, y)) {
      return &*peer->pane;
    }
  }
  return nullptr;
}

}  // namespace

TerminalBackend::TerminalBackend(Terminal& terminal, SignalHandler onSignal)
    : terminal_(terminal), onSignal_(std::move(onSignal)) {}

void TerminalBackend::CreateDialogWindow(window::Window& dialog) {
  auto peer = std::make_unique<DialogPeer>();
  peer->layout = LayOutDialog(*dialog.Dialog());
  std::size_t index = 0;
  for (const auto& control : dialog.Controls()) {
    auto controlPeer = std::make_unique<ControlPeer>();
    controlPeer->rect = peer->layout.controls[index++];
    if (control->Kind() == window::ControlKind::kEdit) {
      const CellRect area = EditTextArea(*control, controlPeer->rect);
      const bool unwrapped = (control->Style() & ES_AUTOHSCROLL) != 0;
      controlPeer->pane.emplace(unwrapped ? TextPane::Lines::kUnwrapped : TextPane::Lines::kWrappedAtWidth, area.width,
                                area.height);
      controlPeer->pane->ShowText(control->Text());
    }
    control->SetPeer(std::move(controlPeer));
  }
  dialog.SetPeer(std::move(peer));
  dialogs_.push_back(dialog.Handle());
}

void TerminalBackend::DestroyDialogWindow(window::Window& dialog) {
  for (const auto& control : dialog.Controls()) control->SetPeer(nullptr);
  dialog.SetPeer(nullptr);
  std::erase(dialogs_, dialog.Handle());
  Invalidate();
}

void TerminalBackend::TextChanged(window::Window& control) {
  Invalidate();
  if (control.IsDialog()) return;
  ControlPeer* peer = ControlPeerOf(control);
  if (!peer || !peer->pane) return;
  peer->pane->ShowText(control.Text());
  // The program's only edit that shows text in a pane is the main window's log, and the main
  // window is the one dialog without an owner (the About box is owned by it): its text is what
  // is printed to standard output when the terminal is handed back.
  if (control.Parent() && !control.Parent()->Owner()) keptLog_ = control.Text();
}

void TerminalBackend::EnabledChanged(window::Window&) { Invalidate(); }

void TerminalBackend::FocusChanged(window::Window&) { Invalidate(); }

void TerminalBackend::ProgressChanged(window::Window&) { Invalidate(); }

void TerminalBackend::IconChanged(window::Window&) {}

void TerminalBackend::SystemMenuChanged(window::Window&) {
  // The menu reads the items each time it opens.
}

void TerminalBackend::StartTimer(window::Window& dialog, UINT_PTR id, UINT periodMs) {
  DialogPeer* peer = DialogPeerOf(dialog);
  if (!peer) return;
  const milliseconds period = std::max(milliseconds(periodMs), kShortestPeriod);
  peer->timers[id] = TickSchedule{period, terminal_.Now() + period};
}

void TerminalBackend::StopTimer(window::Window& dialog, UINT_PTR id) {
  if (DialogPeer* peer = DialogPeerOf(dialog)) peer->timers.erase(id);
}

void TerminalBackend::RunModalLoop(window::Window& dialog) {
  const HWND handle = dialog.Handle();
  running_.push_back(handle);
  Invalidate();
  while (!LoopDone(handle)) RunOnce(handle);
  std::erase(running_, handle);
  Invalidate();
}

void TerminalBackend::EndModalLoop(window::Window&) {
  // The dialog is marked as ending before this call; the loop checks that after every event.
}

bool TerminalBackend::LoopDone(HWND loopDialog) const {
  const window::Window* dialog = window::WindowOf(loopDialog);
  return !dialog || !DialogPeerOf(*dialog) || dialog->IsEnding();
}

void TerminalBackend::RunOnce(HWND loopDialog) {
  if (dirty_) Render();
  if (std::optional<InputEvent> event = terminal_.WaitForInput(TimeToNextTick())) {
    Handle(*event);
    // Input that was already waiting goes first; a tick comes only after it.
    while (!LoopDone(loopDialog)) {
      event = terminal_.WaitForInput(milliseconds(0));
      if (!event) break;
      Handle(*event);
    }
  }
  if (LoopDone(loopDialog)) return;
  QueueDueTicks();
  if (window::DeliverPendingTicks()) Invalidate();
}

std::optional<milliseconds> TerminalBackend::TimeToNextTick() {
  std::optional<Terminal::Clock::time_point> next;
  for (const HWND handle : dialogs_) {
    const window::Window* dialog = window::WindowOf(handle);
    const DialogPeer* peer = dialog ? DialogPeerOf(*dialog) : nullptr;
    if (!peer) continue;
    for (const auto& [id, schedule] : peer->timers) {
      if (!next || schedule.due < *next) next = schedule.due;
    }
  }
  if (!next) return std::nullopt;
  const auto left = std::chrono::ceil<milliseconds>(*next - terminal_.Now());
  return std::max(left, milliseconds(0));
}

void TerminalBackend::QueueDueTicks() {
  const Terminal::Clock::time_point now = terminal_.Now();
  const std::vector<HWND> dialogs = dialogs_;
  for (const HWND handle : dialogs) {
    const window::Window* dialog = window::WindowOf(handle);
    DialogPeer* peer = dialog ? DialogPeerOf(*dialog) : nullptr;
    if (!peer) continue;
    for (auto& [id, schedule] : peer->timers) {
      if (schedule.due > now) continue;
      largestLateness_ =
          std::max(largestLateness_, std::chrono::duration_cast<std::chrono::microseconds>(now - schedule.due));
      // Periods missed while a tick ran are skipped, not made up: the timer keeps its phase.
      while (schedule.due <= now) schedule.due += schedule.period;
      window::QueueTimerTick(handle, id);
    }
  }
}

void TerminalBackend::Handle(const InputEvent& event) {
  Invalidate();
  if (event.key == Key::kSignal) {
    if (onSignal_) onSignal_(event.signal);
    return;
  }
  if (event.key == Key::kRepaint) terminal_.ForgetShown();
  if (event.key == Key::kResize || event.key == Key::kRepaint || running_.empty()) return;
  // A dialog the terminal is too small to show takes no input but Escape, which closes it as
  // always: a key must not act on what nobody sees.
  if (event.key != Key::kEscape && !Fits(terminal_.Size(), NeededSize())) return;
  window::Window* dialog = window::WindowOf(running_.back());
  if (dialog) HandleDialogInput(*dialog, event);
}

void TerminalBackend::HandleDialogInput(window::Window& dialog, const InputEvent& event) {
  DialogPeer* peer = DialogPeerOf(dialog);
  if (!peer) return;
  const auto [originX, originY] = Origin(*peer, terminal_.Size());
  InputEvent local = event;
  local.x -= originX;
  local.y -= originY;
  const HWND handle = dialog.Handle();
  if (peer->menu.IsOpen()) {
    // The menu closes first; the window then handles the chosen command.
    const SystemMenuBox::Outcome outcome = peer->menu.Handle(local);
    if (outcome.chosen) window::ChooseSystemCommand(handle, *outcome.chosen);
    return;
  }
  switch (event.key) {
    case Key::kTab:
    case Key::kBackTab:
      if (const window::Window* next = window::NextTabStop(dialog, event.key == Key::kTab ? 1 : -1)) {
        window::FocusMovedTo(handle, next->Handle());
      }
      break;
    case Key::kEnter:
      window::PressEnter(handle);
      break;
    case Key::kSpace:
      if (const window::Window* focus = dialog.Focus(); focus && focus->IsPushButton()) {
        window::ClickButton(handle, focus->Id());
      }
      break;
    case Key::kEscape:
      window::PressEscape(handle);
      break;
    case Key::kHelp:
      window::PressHelpKey(handle);
      break;
    case Key::kSystemMenu:
      OpenSystemMenu(dialog);
      break;
    case Key::kClose:
      window::ChooseSystemCommand(handle, SC_CLOSE);
      break;
    case Key::kPress:
      Press(dialog, local.x, local.y);
      break;
    default:
      Scroll(dialog, local);
      break;
  }
}

void TerminalBackend::Scroll(window::Window& dialog, const InputEvent& event) {
  const bool wheel = event.key == Key::kWheelUp || event.key == Key::kWheelDown;
  TextPane* pane = wheel ? PaneAt(dialog, event.x, event.y) : ScrollTarget(dialog);
  if (!pane) return;
  switch (event.key) {
    case Key::kUp:
      pane->ScrollLines(-1);
      break;
    case Key::kDown:
      pane->ScrollLines(1);
      break;
    case Key::kWheelUp:
      pane->ScrollLines(-kWheelLines);
      break;
    case Key::kWheelDown:
      pane->ScrollLines(kWheelLines);
      break;
    case Key::kPageUp:
      pane->ScrollPages(-1);
      break;
    case Key::kPageDown:
      pane->ScrollPages(1);
      break;
    case Key::kLeft:
      pane->ScrollColumns(-1);
      break;
    case Key::kRight:
      pane->ScrollColumns(1);
      break;
    case Key::kHome:
      pane->Home();
      break;
    case Key::kEnd:
      pane->End();
      break;
    default:
      break;
  }
}

void TerminalBackend::Press(window::Window& dialog, int x, int y) {
  if (SystemMenuMark(dialog).Contains(x, y)) {
    OpenSystemMenu(dialog);
    return;
  }
  if (CloseMark(dialog).Contains(x, y)) {
    window::ChooseSystemCommand(dialog.Handle(), SC_CLOSE);
    return;
  }
  for (const auto& control : dialog.Controls()) {
    const ControlPeer* peer = ControlPeerOf(*control);
    if (!peer || !peer->rect.Contains(x, y)) continue;
    if (control->IsPushButton()) {
      window::ClickButton(dialog.Handle(), control->Id());
    } else if (control->Kind() == window::ControlKind::kEdit && control->IsEnabled()) {
      window::FocusMovedTo(dialog.Handle(), control->Handle());
    }
    return;
  }
}

void TerminalBackend::OpenSystemMenu(window::Window& dialog) {
  DialogPeer* peer = DialogPeerOf(dialog);
  if (!peer || !dialog.Menu()) return;
  const CellRect mark = SystemMenuMark(dialog);
  peer->menu.Open(MenuEntriesOf(dialog), mark.left, mark.Bottom());
}

void TerminalBackend::Minimize(window::Window&) {
  // A terminal has nowhere to minimise to; the system menu offers no such command here.
}

void TerminalBackend::Restore(window::Window&) {}

void TerminalBackend::BeginMove(window::Window&) {}

void TerminalBackend::Beep() { terminal_.Bell(); }

RECT TerminalBackend::ClientRect(const window::Window& dialog) const {
  const DialogPeer* peer = DialogPeerOf(dialog);
  if (!peer) return RECT{0, 0, 0, 0};
  return RECT{0, 0, peer->layout.width - 2, peer->layout.height - 2};
}

int TerminalBackend::SystemMetric(int) const { return 0; }

void TerminalBackend::DrawIcon(window::Window&, int, int, HICON) {
  // Painting asks for the icon only while the window is minimised, which it never is here.
}

std::string TerminalBackend::KeptLog() const {
  std::vector<std::u32string> lines = EditLines(keptLog_);
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  std::string text;
  for (const std::u32string& line : lines) text += ToUtf8(line) + '\n';
  return text;
}

ScreenSize TerminalBackend::NeededSize() const {
  ScreenSize needed{0, 0};
  for (const HWND handle : running_) {
    const window::Window* dialog = window::WindowOf(handle);
    if (const DialogPeer* peer = dialog ? DialogPeerOf(*dialog) : nullptr) {
      needed.columns = std::max(needed.columns, peer->layout.width);
      needed.rows = std::max(needed.rows, peer->layout.height);
    }
  }
  return needed;
}

ScreenGrid TerminalBackend::Picture() {
  const ScreenSize size = terminal_.Size();
  ScreenGrid grid(size.columns, size.rows);
  const ScreenSize needed = NeededSize();
  if (!Fits(size, needed)) {
    grid.Write(0, 0, TooSmallMessage(needed.columns, needed.rows, size.columns, size.rows));
    return grid;
  }
  for (const HWND handle : running_) {
    const window::Window* dialog = window::WindowOf(handle);
    if (const DialogPeer* peer = dialog ? DialogPeerOf(*dialog) : nullptr) {
      const auto [x, y] = Origin(*peer, size);
      DrawDialog(grid, *dialog, x, y);
    }
  }
  return grid;
}

void TerminalBackend::Render() {
  dirty_ = false;
  terminal_.Show(Picture());
}

}  // namespace terminal

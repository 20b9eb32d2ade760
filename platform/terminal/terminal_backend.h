// The terminal backend of the dialog layer: every dialog is drawn with character cells, the
// running ones stacked (a modal box centred over its owner), and the terminal's keys, mouse
// presses and time become the layer's input and timer ticks.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/terminal/terminal.h"
#include "platform/window/backend.h"

namespace terminal {

class TerminalBackend final : public window::Backend {
 public:
  // Called for SIGINT, SIGTERM or SIGHUP; it ends the program and does not return.
  using SignalHandler = std::function<void(int signal)>;

  TerminalBackend(Terminal& terminal, SignalHandler onSignal);

  void CreateDialogWindow(window::Window& dialog) override;
  void DestroyDialogWindow(window::Window& dialog) override;
  void TextChanged(window::Window& control) override;
  void EnabledChanged(window::Window& window) override;
  void FocusChanged(window::Window& dialog) override;
  void ProgressChanged(window::Window& control) override;
  void IconChanged(window::Window& dialog) override;
  void SystemMenuChanged(window::Window& dialog) override;
  void StartTimer(window::Window& dialog, UINT_PTR id, UINT periodMs) override;
  void StopTimer(window::Window& dialog, UINT_PTR id) override;
  void RunModalLoop(window::Window& dialog) override;
  void EndModalLoop(window::Window& dialog) override;
  void Minimize(window::Window& dialog) override;
  void Restore(window::Window& dialog) override;
  void BeginMove(window::Window& dialog) override;
  void Beep() override;
  RECT ClientRect(const window::Window& dialog) const override;
  int SystemMetric(int index) const override;
  void DrawIcon(window::Window& dialog, int x, int y, HICON icon) override;

  // The log of the application window (its multi-line edit) as UTF-8, a '\n' after each line;
  // it outlives the window, so the program can print it once the terminal is restored.
  std::string KeptLog() const;
  // How late the latest-delivered timer tick came after its period ended, at most, so far.
  std::chrono::microseconds LargestTickLateness() const { return largestLateness_; }

 private:
  // The columns and rows the running dialogs need, the largest of each.
  ScreenSize NeededSize() const;
  // The running dialogs as the terminal shows them now, or the line asking for a bigger one.
  ScreenGrid Picture();
  void RunOnce(HWND loopDialog);
  bool LoopDone(HWND loopDialog) const;
  void Handle(const InputEvent& event);
  void HandleDialogInput(window::Window& dialog, const InputEvent& event);
  void Scroll(window::Window& dialog, const InputEvent& event);
  void Press(window::Window& dialog, int x, int y);
  void OpenSystemMenu(window::Window& dialog);
  std::optional<std::chrono::milliseconds> TimeToNextTick();
  void QueueDueTicks();
  void Render();
  void Invalidate() { dirty_ = true; }

  Terminal& terminal_;
  SignalHandler onSignal_;
  std::vector<HWND> dialogs_;  // every dialog with a window, in creation order
  std::vector<HWND> running_;  // dialogs in their modal runs, the innermost last
  std::string keptLog_;        // code page 1251
  std::chrono::microseconds largestLateness_{0};
  bool dirty_ = true;
};

}  // namespace terminal

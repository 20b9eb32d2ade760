// A backend without a toolkit: windows exist only as the layer's state, and a modal run hands
// the new dialog to a script that the test supplies. Tests drive the program by sending it
// input (backend.h) and read the controls back from the layer.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/window/backend.h"

namespace window {

class HeadlessBackend final : public Backend {
 public:
  // What a modal run does: send the dialog its input and end it (Exit, Escape, ...).
  using ModalScript = std::function<void(HWND dialog)>;

  struct TextChange {
    HWND control;
    std::string text;  // code page 1251, as the control showed it from then on
  };

  struct DrawnIcon {
    HWND dialog;
    int x;
    int y;
    HICON icon;
  };

  // Installs itself for the windows and the beep; the destructor uninstalls it.
  HeadlessBackend();
  ~HeadlessBackend() override;
  HeadlessBackend(const HeadlessBackend&) = delete;
  HeadlessBackend& operator=(const HeadlessBackend&) = delete;

  // Scripts are taken by the modal runs in the order the runs begin (a nested run takes the
  // next one). A run without a script, or whose script leaves the dialog running, is broken
  // off and counted as abandoned.
  void PushModalScript(ModalScript script);
  // One period of timer `id` passes, and the waiting tick is delivered.
  void FireTimer(HWND dialog, UINT_PTR id);
  void SetClientSize(int width, int height);
  void SetIconSize(int size);

  int ModalRuns() const { return modalRuns_; }
  int AbandonedRuns() const { return abandonedRuns_; }
  int Beeps() const { return beeps_; }
  int MoveRequests() const { return moveRequests_; }
  const std::vector<DrawnIcon>& Drawn() const { return drawn_; }
  // Every text a control was given, in order.
  const std::vector<TextChange>& TextChanges() const { return textChanges_; }

  void CreateDialogWindow(Window& dialog) override;
  void DestroyDialogWindow(Window& dialog) override;
  void TextChanged(Window& control) override;
  void EnabledChanged(Window& window) override;
  void FocusChanged(Window& dialog) override;
  void ProgressChanged(Window& control) override;
  void IconChanged(Window& dialog) override;
  void SystemMenuChanged(Window& dialog) override;
  void StartTimer(Window& dialog, UINT_PTR id, UINT periodMs) override;
  void StopTimer(Window& dialog, UINT_PTR id) override;
  void RunModalLoop(Window& dialog) override;
  void EndModalLoop(Window& dialog) override;
  void Minimize(Window& dialog) override;
  void Restore(Window& dialog) override;
  void BeginMove(Window& dialog) override;
  void Beep() override;
  RECT ClientRect(const Window& dialog) const override;
  int SystemMetric(int index) const override;
  void DrawIcon(Window& dialog, int x, int y, HICON icon) override;

 private:
  std::deque<ModalScript> scripts_;
  std::vector<DrawnIcon> drawn_;
  std::vector<TextChange> textChanges_;
  int modalRuns_ = 0;
  int abandonedRuns_ = 0;
  int beeps_ = 0;
  int moveRequests_ = 0;
  // The main window's 319 x 154 dialog units at MS Sans Serif's base units of 6 x 13 pixels.
  int clientWidth_ = 479;
  int clientHeight_ = 250;
  int iconSize_ = 32;
};

}  // namespace window

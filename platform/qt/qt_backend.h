// The Qt 6 Widgets backend of the dialog layer: each dialog becomes a QDialog with a widget
// per control, and the toolkit's events become the layer's input. A QApplication must exist.
#pragma once

#include "platform/qt/repeated_key_filter.h"
#include "platform/window/backend.h"

namespace qt_window {

class QtBackend : public window::Backend {
 public:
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

 private:
  // A held key presses once, in every dialog the backend makes.
  RepeatedKeyFilter repeatedKeys_;
};

}  // namespace qt_window

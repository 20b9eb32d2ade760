#include "platform/window/headless/headless_backend.h"

namespace window {

HeadlessBackend::HeadlessBackend() { InstallBackend(this); }

HeadlessBackend::~HeadlessBackend() {
  if (CurrentBackend() == this) InstallBackend(nullptr);
}

void HeadlessBackend::PushModalScript(ModalScript script) { m_scripts.push_back(std::move(script)); }

void HeadlessBackend::FireTimer(HWND dialog, UINT_PTR id) {
  QueueTimerTick(dialog, id);
  DeliverPendingTicks();
}

void HeadlessBackend::SetClientSize(int width, int height) {
  m_clientWidth = width;
  m_clientHeight = height;
}

void HeadlessBackend::SetIconSize(int size) { m_iconSize = size; }

// The state lives in the layer; a window in memory has nothing further to mirror.
void HeadlessBackend::CreateDialogWindow(Window&) {}
void HeadlessBackend::DestroyDialogWindow(Window&) {}
void HeadlessBackend::EnabledChanged(Window&) {}
void HeadlessBackend::FocusChanged(Window&) {}
void HeadlessBackend::ProgressChanged(Window&) {}
void HeadlessBackend::IconChanged(Window&) {}
void HeadlessBackend::SystemMenuChanged(Window&) {}
void HeadlessBackend::StartTimer(Window&, UINT_PTR, UINT) {}
void HeadlessBackend::StopTimer(Window&, UINT_PTR) {}
void HeadlessBackend::EndModalLoop(Window&) {}

void HeadlessBackend::TextChanged(Window& control) {
  m_textChanges.push_back({&control, std::string(control.Text())});
}

void HeadlessBackend::RunModalLoop(Window& dialog) {
  ++m_modalRuns;
  if (!m_scripts.empty()) {
    ModalScript script = std::move(m_scripts.front());
    m_scripts.pop_front();
    script(&dialog);
  }
  if (!dialog.IsEnding()) ++m_abandonedRuns;
}

void HeadlessBackend::Minimize(Window& dialog) { MinimizedChanged(&dialog, true); }

void HeadlessBackend::Restore(Window& dialog) { MinimizedChanged(&dialog, false); }

void HeadlessBackend::BeginMove(Window&) { ++m_moveRequests; }

void HeadlessBackend::Beep() { ++m_beeps; }

RECT HeadlessBackend::ClientRect(const Window&) const { return {0, 0, m_clientWidth, m_clientHeight}; }

int HeadlessBackend::SystemMetric(int index) const {
  return index == SM_CXICON || index == SM_CYICON ? m_iconSize : 0;
}

void HeadlessBackend::DrawIcon(Window& dialog, int x, int y, HICON icon) { m_drawn.push_back({&dialog, x, y, icon}); }

}  // namespace window

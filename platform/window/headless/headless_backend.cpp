/*
 * A test backend that keeps no native windows. Constructing it installs it for the windows and the
 * beep; destroying it uninstalls it only while it is still current. RunModalLoop pops the next
 * queued script and runs it synchronously, and a dialog not yet ending when the script returns
 * counts as abandoned. Texts, drawn icons, beeps and move requests are recorded for the test to
 * read back.
 */
#include "platform/window/headless/headless_backend.h"

namespace window {

HeadlessBackend::HeadlessBackend() { InstallBackend(this); }

HeadlessBackend::~HeadlessBackend() {
  // Checked so that a backend installed later stays installed.
  if (CurrentBackend() == this) InstallBackend(nullptr);
}

void HeadlessBackend::PushModalScript(ModalScript script) { scripts_.push_back(std::move(script)); }

// Delivers at once; a tick already pending means only one WM_TIMER arrives.
void HeadlessBackend::FireTimer(HWND dialog, UINT_PTR id) {
  QueueTimerTick(dialog, id);
  DeliverPendingTicks();
}

void HeadlessBackend::SetClientSize(int width, int height) {
  clientWidth_ = width;
  clientHeight_ = height;
}

void HeadlessBackend::SetIconSize(int size) { iconSize_ = size; }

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
  textChanges_.push_back({control.Handle(), std::string(control.Text())});
}

// The script is popped before it runs, so a run nested inside it takes the next script;
// EndModalLoop is empty because the loop ends when the script returns.
void HeadlessBackend::RunModalLoop(Window& dialog) {
  ++modalRuns_;
  if (!scripts_.empty()) {
    ModalScript script = std::move(scripts_.front());
    scripts_.pop_front();
    script(dialog.Handle());
  }
  if (!dialog.IsEnding()) ++abandonedRuns_;
}

// Fed straight back as input, so the layer's minimized state changes at once.
void HeadlessBackend::Minimize(Window& dialog) { MinimizedChanged(dialog.Handle(), true); }

void HeadlessBackend::Restore(Window& dialog) { MinimizedChanged(dialog.Handle(), false); }

void HeadlessBackend::BeginMove(Window&) { ++moveRequests_; }

void HeadlessBackend::Beep() { ++beeps_; }

RECT HeadlessBackend::ClientRect(const Window&) const { return {0, 0, clientWidth_, clientHeight_}; }

int HeadlessBackend::SystemMetric(int index) const { return index == SM_CXICON || index == SM_CYICON ? iconSize_ : 0; }

void HeadlessBackend::DrawIcon(Window& dialog, int x, int y, HICON icon) {
  drawn_.push_back({dialog.Handle(), x, y, icon});
}

}  // namespace window

// Modal dialogs from templates: DialogBoxParamA builds, runs and destroys them; EndDialog ends
// a run.
#include "platform/window/backend.h"
#include "platform/window/layer.h"

namespace window {
namespace {

const DialogTemplate* TemplateOf(HINSTANCE module, LPCSTR name) {
  if (!module || module != GetModuleHandleA(nullptr) || !IS_INTRESOURCE(name)) return nullptr;
  return FindDialogTemplate(LOWORD(reinterpret_cast<std::uintptr_t>(name)));
}

// Shows the dialog and runs it until EndDialog; the result is EndDialog's, or -1 when the
// window system broke the loop off without it.
INT_PTR RunModally(Backend& backend, Window& dialog, LPARAM initParam) {
  const HWND handle = dialog.Handle();
  backend.CreateDialogWindow(dialog);
  PushActiveDialog(dialog);
  if (SendMessageA(handle, WM_INITDIALOG, 0, initParam)) MoveFocus(dialog, FirstTabStop(dialog));
  if (!dialog.IsEnding()) {
    dialog.SetInModalLoop(true);
    backend.RunModalLoop(dialog);
    dialog.SetInModalLoop(false);
  }
  PopActiveDialog(dialog);
  return dialog.IsEnding() ? dialog.Result() : -1;
}

// Its timers stop and pending ticks go, the procedures hear of the end, the backend drops its
// peers; then the controls go, and the dialog. Each frees its handle as it goes.
void DestroyDialog(std::unique_ptr<Window> dialog) {
  const HWND handle = dialog->Handle();
  DropTimersOf(*dialog);
  SendMessageA(handle, WM_DESTROY, 0, 0);
  SendMessageA(handle, WM_NCDESTROY, 0, 0);
  if (Backend* backend = CurrentBackend()) backend->DestroyDialogWindow(*dialog);
  dialog.reset();
}

}  // namespace

std::unique_ptr<Window> BuildDialog(const DialogTemplate& dialogTemplate, DLGPROC procedure, HWND owner) {
  auto dialog = std::make_unique<Window>(dialogTemplate, procedure, owner);
  for (const ControlTemplate& controlTemplate : dialogTemplate.controls) {
    dialog->AddControl(std::make_unique<Window>(controlTemplate, *dialog));
  }
  return dialog;
}

}  // namespace window

INT_PTR DialogBoxParamA(HINSTANCE module, LPCSTR templateName, HWND owner, DLGPROC procedure, LPARAM initParam) {
  window::Backend* backend = window::CurrentBackend();
  const window::DialogTemplate* dialogTemplate = window::TemplateOf(module, templateName);
  if (!backend || !dialogTemplate) return -1;
  const bool disableOwner = IsWindowEnabled(owner) != FALSE;
  if (disableOwner) EnableWindow(owner, FALSE);
  std::unique_ptr<window::Window> dialog = window::BuildDialog(*dialogTemplate, procedure, owner);
  const INT_PTR result = window::RunModally(*backend, *dialog, initParam);
  if (disableOwner) EnableWindow(owner, TRUE);
  window::DestroyDialog(std::move(dialog));
  return result;
}

BOOL EndDialog(HWND handle, INT_PTR result) {
  window::Window* dialog = window::WindowOf(handle);
  if (!dialog || !dialog->IsDialog()) return FALSE;
  const bool wasEnding = dialog->IsEnding();
  dialog->MarkEnding(static_cast<int>(result));
  if (!wasEnding && dialog->InModalLoop()) {
    if (window::Backend* backend = window::CurrentBackend()) backend->EndModalLoop(*dialog);
  }
  return TRUE;
}

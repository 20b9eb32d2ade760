/*
 * Builds and runs CDialog modally. DoModal finds the template, disables the owner, builds the
 * window with a CWnd wrapper for each control, has the backend mirror it, sends WM_INITDIALOG,
 * then leaves control to the backend's modal loop until EndDialog marks the window as ending. The
 * routing table passes WM_INITDIALOG and the IDOK and IDCANCEL commands to the virtual
 * OnInitDialog, OnOK and OnCancel. DestroyDialogWindow is where the window goes away; it is called
 * at the end of DoModal and again, harmlessly, from the destructor.
 */
#include "platform/window/dialog.h"

#include "platform/window/backend.h"
#include "platform/window/layer.h"
#include "platform/window/winapp.h"

namespace window {

// Each control adopts a CWnd whose m_hWnd names it, so the wrapper lives and dies with the
// control.
std::unique_ptr<Window> BuildDialog(const DialogTemplate& dialogTemplate, CWnd* attached, HWND owner) {
  auto dialog = std::make_unique<Window>(dialogTemplate, attached, owner);
  for (const ControlTemplate& controlTemplate : dialogTemplate.controls) {
    auto control = std::make_unique<Window>(controlTemplate, *dialog);
    auto wrapper = std::make_unique<CWnd>();
    wrapper->m_hWnd = control->Handle();
    control->AdoptWrapper(std::move(wrapper));
    dialog->AddControl(std::move(control));
  }
  return dialog;
}

}  // namespace window

const MessageEntry CDialog::kMessages[] = {
    route::InitDialog<CDialog, &CDialog::OnInitDialogMessage>(),
    route::Command<CDialog, &CDialog::OnOKCommand>(IDOK),
    route::Command<CDialog, &CDialog::OnCancelCommand>(IDCANCEL),
};

const MessageMap CDialog::kMessageMap{nullptr, kMessages};

CDialog::CDialog(UINT templateId, CWnd* parent) : m_templateId(templateId), m_pParentWnd(parent) {}

CDialog::~CDialog() { DestroyDialogWindow(); }

const MessageMap* CDialog::GetMessageMap() const { return &kMessageMap; }

INT_PTR CDialog::DoModal() {
  window::Backend* backend = window::CurrentBackend();
  const window::DialogTemplate* dialogTemplate = window::FindDialogTemplate(m_templateId);
  // A nonzero m_hWnd, as during this object's own run, also gives -1.
  if (!backend || !dialogTemplate || m_hWnd) return -1;

  CWnd* ownerObject = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
  // A dialog that is itself the main window gets no owner.
  HWND owner = ownerObject && ownerObject != this ? ownerObject->m_hWnd : nullptr;
  // Only an owner that was enabled is disabled and later re-enabled, so an owner already disabled
  // by an outer run stays disabled.
  const bool disableOwner = ::IsWindowEnabled(owner) != FALSE;
  if (disableOwner) ::EnableWindow(owner, FALSE);

  // The dialog object owns its window until DestroyDialogWindow; only this object destroys it,
  // so `dialog` stays valid to the end of the run.
  m_window = window::BuildDialog(*dialogTemplate, this, owner);
  window::Window& dialog = *m_window;
  m_hWnd = dialog.Handle();
  backend->CreateDialogWindow(dialog);
  window::PushActiveDialog(dialog);
  if (SendMessage(WM_INITDIALOG, 0, 0)) window::MoveFocus(dialog, window::FirstTabStop(dialog));
  // A handler that called EndDialog during WM_INITDIALOG skips the loop, and its result still
  // stands.
  if (!dialog.IsEnding()) {
    dialog.SetInModalLoop(true);
    backend->RunModalLoop(dialog);
    dialog.SetInModalLoop(false);
  }
  // A loop that the window system broke off without EndDialog counts as a failed run.
  const INT_PTR result = dialog.IsEnding() ? dialog.Result() : -1;
  window::PopActiveDialog(dialog);

  if (disableOwner) ::EnableWindow(owner, TRUE);
  DestroyDialogWindow();
  return result;
}

void CDialog::DestroyDialogWindow() {
  if (!m_window) return;
  window::DropTimersOf(*m_window);
  if (window::Backend* backend = window::CurrentBackend()) backend->DestroyDialogWindow(*m_window);
  CWinApp* app = AfxGetApp();
  // Cleared so the application never names a window that is about to be freed.
  if (app && app->m_pMainWnd == this) app->m_pMainWnd = nullptr;
  m_hWnd = nullptr;
  // The controls go first, then the dialog; each frees its handle as it goes.
  m_window.reset();
}

void CDialog::EndDialog(int result) {
  window::Window* dialog = window::WindowOf(m_hWnd);
  if (!dialog) return;
  const bool wasEnding = dialog->IsEnding();
  dialog->MarkEnding(result);
  // Only the first call during a loop asks the backend to end it.
  if (!wasEnding && dialog->InModalLoop()) {
    if (window::Backend* backend = window::CurrentBackend()) backend->EndModalLoop(*dialog);
  }
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

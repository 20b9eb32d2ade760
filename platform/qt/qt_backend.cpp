#include "platform/qt/qt_backend.h"

#include <QApplication>
#include <QShortcut>
#include <algorithm>
#include <utility>

#include "platform/qt/control_widgets.h"
#include "platform/qt/dialog_units.h"
#include "platform/qt/icon_image.h"
#include "platform/qt/screen_text.h"
#include "platform/qt/system_menu_popup.h"
#include "platform/qt/window_peers.h"

namespace qt_window {

namespace {

// As the dialog manager shows it: a focused push button is the default one; otherwise the
// template's default push button is.
void ShowDefaultButton(const window::Window& dialog) {
  const window::Window* focus = dialog.Focus();
  const bool buttonFocused = focus && focus->IsPushButton();
  for (const auto& control : dialog.Controls()) {
    auto* button = qobject_cast<QPushButton*>(ControlWidgetOf(*control));
    if (!button) continue;
    button->setDefault(buttonFocused ? control.get() == focus
                                     : control->Kind() == window::ControlKind::kDefaultPushButton);
  }
}

// Tells the layer when the user moves the focus to a control (Tab, a click).
class FocusReporter : public QObject {
 public:
  FocusReporter(HWND dialog, HWND control, QWidget& widget) : QObject(&widget), dialog_(dialog), control_(control) {
    widget.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) {
      window::FocusMovedTo(dialog_, control_);
      // Tab or a click onto a push button makes it the one Enter presses: show it so.
      if (const window::Window* dialog = window::WindowOf(dialog_)) ShowDefaultButton(*dialog);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  HWND dialog_;
  HWND control_;
};

Qt::WindowFlags WindowFlagsOf(const window::Window& dialog) {
  const DWORD style = dialog.Style();
  // A dialog run by an owner is that owner's dialog; one without is an application window.
  Qt::WindowFlags flags = dialog.Owner() ? Qt::Dialog : Qt::Window;
  // No maximize box and no sizing border: only what the template's style names.
  flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
  return flags;
}

QFont FontOf(const window::DialogTemplate& dialogTemplate) {
  if (!(dialogTemplate.style & DS_SETFONT) || !dialogTemplate.font.typeface) return DialogFont();
  const window::DialogFont& font = dialogTemplate.font;
  return TemplateFont(font.typeface, font.pointSize, font.weight, font.italic != 0);
}

std::vector<SystemMenuEntry> SystemMenuEntriesOf(HWND handle) {
  std::vector<SystemMenuEntry> entries;
  const window::Window* dialog = window::WindowOf(handle);
  if (!dialog || !dialog->Menu()) return entries;
  for (const window::MenuItem& item : dialog->Menu()->items) {
    const bool separator = (item.flags & MF_SEPARATOR) != 0;
    const auto command = static_cast<unsigned>(item.id);
    entries.push_back({command, item.text, separator, dialog->IsMenuItemEnabled(item)});
  }
  return entries;
}

void AttachControlWidgets(window::Window& dialog, DialogWidget& widget, BaseUnits units) {
  for (const auto& control : dialog.Controls()) {
    QWidget* controlWidget = CreateControlWidget(*control, widget, units);
    new FocusReporter(dialog.Handle(), control->Handle(), *controlWidget);
    if (control->IsPushButton()) {
      const int id = control->Id();
      const HWND handle = dialog.Handle();
      QObject::connect(static_cast<QPushButton*>(controlWidget), &QPushButton::clicked, controlWidget,
                       [handle, id] { window::ClickButton(handle, id); });
    }
    auto peer = std::make_unique<ControlPeer>();
    peer->widget = controlWidget;
    control->SetPeer(std::move(peer));
  }
}

void AttachSystemMenu(window::Window& dialog, DialogWidget& widget) {
  const HWND handle = dialog.Handle();
  if (dialog.Menu()) {
    new SystemMenuPopup(
        widget, [handle] { return SystemMenuEntriesOf(handle); },
        [handle](unsigned command) { window::ChooseSystemCommand(handle, command); });
  }
  // The system menu's accelerator for Close, also where no window manager offers it.
  auto* close = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F4), &widget);
  QObject::connect(close, &QShortcut::activated, &widget, [handle] { window::ChooseSystemCommand(handle, SC_CLOSE); });
}

}  // namespace

DialogPeer* DialogPeerOf(const window::Window& dialog) {
  auto* peer = dynamic_cast<DialogPeer*>(dialog.Peer());
  return peer && peer->widget ? peer : nullptr;
}

QWidget* ControlWidgetOf(const window::Window& control) {
  auto* peer = dynamic_cast<ControlPeer*>(control.Peer());
  return peer ? peer->widget.data() : nullptr;
}

void QtBackend::CreateDialogWindow(window::Window& dialog) {
  const window::DialogTemplate& dialogTemplate = *dialog.Dialog();
  DialogPeer* ownerPeer = dialog.Owner() ? DialogPeerOf(*dialog.Owner()) : nullptr;
  auto peer = std::make_unique<DialogPeer>();
  peer->widget = std::make_unique<DialogWidget>(dialog.Handle(), ownerPeer ? ownerPeer->widget.get() : nullptr);
  DialogWidget& widget = *peer->widget;
  widget.setWindowFlags(WindowFlagsOf(dialog));
  const QFont font = FontOf(dialogTemplate);
  widget.setFont(font);
  const BaseUnits units = DialogBaseUnits(font);
  // The template gives the client area; the frame is the window system's.
  widget.setFixedSize(DluToPixelsX(dialogTemplate.cx, units), DluToPixelsY(dialogTemplate.cy, units));
  widget.setWindowTitle(CaptionText(dialog.Text()));
  AttachControlWidgets(dialog, widget, units);
  AttachSystemMenu(dialog, widget);
  dialog.SetPeer(std::move(peer));
}

void QtBackend::DestroyDialogWindow(window::Window& dialog) {
  for (const auto& control : dialog.Controls()) control->SetPeer(nullptr);
  if (DialogPeer* peer = DialogPeerOf(dialog)) peer->widget->hide();
  dialog.SetPeer(nullptr);
}

void QtBackend::TextChanged(window::Window& control) {
  if (control.IsDialog()) {
    if (DialogPeer* peer = DialogPeerOf(control)) peer->widget->setWindowTitle(CaptionText(control.Text()));
  } else if (QWidget* widget = ControlWidgetOf(control)) {
    ShowControlText(control, *widget);
  }
}

void QtBackend::EnabledChanged(window::Window& window) {
  // A dialog is disabled only as the owner of a modal run: Qt's modality keeps it from input,
  // and it keeps its look instead of greying out every control.
  if (window.IsDialog()) return;
  QWidget* widget = ControlWidgetOf(window);
  if (!widget) return;
  // Qt would hand the focus of a control being disabled to the next one (a focused button
  // then becomes the default and the next Enter presses it); the layer wants no focus at all.
  if (!window.IsEnabled() && widget->window()->focusWidget() == widget) widget->window()->setFocus();
  widget->setEnabled(window.IsEnabled());
}

void QtBackend::FocusChanged(window::Window& dialog) {
  DialogPeer* peer = DialogPeerOf(dialog);
  if (!peer) return;
  QWidget* target = dialog.Focus() ? ControlWidgetOf(*dialog.Focus()) : nullptr;
  // With no control focused, the dialog itself holds the keyboard: Enter then finds nothing
  // to press until a button has the focus or the default button is enabled again.
  (target ? target : peer->widget.get())->setFocus(Qt::OtherFocusReason);
  ShowDefaultButton(dialog);
}

void QtBackend::ProgressChanged(window::Window& control) {
  if (QWidget* widget = ControlWidgetOf(control)) ShowControlProgress(control, *widget);
}

void QtBackend::IconChanged(window::Window& dialog) {
  DialogPeer* peer = DialogPeerOf(dialog);
  if (!peer) return;
  const HICON icon = dialog.Icon(ICON_BIG) ? dialog.Icon(ICON_BIG) : dialog.Icon(ICON_SMALL);
  const QIcon shown = icon ? IconToQIcon(*icon) : QIcon();
  peer->widget->setWindowIcon(shown);
  // The application window's icon also stands for the program (task bar, its other dialogs).
  if (!dialog.Owner()) QApplication::setWindowIcon(shown);
}

void QtBackend::SystemMenuChanged(window::Window&) {
  // The popup reads the menu's items each time it opens.
}

void QtBackend::StartTimer(window::Window& dialog, UINT_PTR id, UINT periodMs) {
  DialogPeer* peer = DialogPeerOf(dialog);
  if (!peer) return;
  std::unique_ptr<TickTimer>& timer = peer->timers[id];
  if (!timer) {
    const HWND handle = dialog.Handle();
    timer = std::make_unique<TickTimer>([handle, id] {
      window::QueueTimerTick(handle, id);
      window::DeliverPendingTicks();
    });
  }
  // Windows raises periods below 10 ms to 10 ms.
  timer->Start(static_cast<int>(std::clamp<UINT>(periodMs, 10, 0x7FFFFFFF)));
}

void QtBackend::StopTimer(window::Window& dialog, UINT_PTR id) {
  DialogPeer* peer = DialogPeerOf(dialog);
  if (!peer) return;
  const auto found = peer->timers.find(id);
  if (found != peer->timers.end()) found->second->Stop();
}

void QtBackend::RunModalLoop(window::Window& dialog) {
  DialogPeer* peer = DialogPeerOf(dialog);
  if (!peer) return;
  DialogWidget& widget = *peer->widget;
  widget.setWindowModality(Qt::ApplicationModal);
  widget.show();
  widget.raise();
  widget.activateWindow();
  if (dialog.IsEnding()) return;
  QEventLoop loop;
  peer->modalLoop = &loop;
  loop.exec(QEventLoop::DialogExec);
  peer->modalLoop = nullptr;
  widget.hide();
  // As when a Windows dialog ends, its owner becomes the active window again.
  if (DialogPeer* ownerPeer = dialog.Owner() ? DialogPeerOf(*dialog.Owner()) : nullptr) {
    ownerPeer->widget->activateWindow();
  }
}

void QtBackend::EndModalLoop(window::Window& dialog) {
  DialogPeer* peer = DialogPeerOf(dialog);
  if (peer && peer->modalLoop) peer->modalLoop->exit(0);
}

void QtBackend::Minimize(window::Window& dialog) {
  if (DialogPeer* peer = DialogPeerOf(dialog)) peer->widget->showMinimized();
}

void QtBackend::Restore(window::Window& dialog) {
  if (DialogPeer* peer = DialogPeerOf(dialog)) peer->widget->showNormal();
}

void QtBackend::BeginMove(window::Window& dialog) {
  if (DialogPeer* peer = DialogPeerOf(dialog)) peer->widget->BeginKeyboardMove();
}

void QtBackend::Beep() { QApplication::beep(); }

RECT QtBackend::ClientRect(const window::Window& dialog) const {
  DialogPeer* peer = DialogPeerOf(dialog);
  if (!peer) return RECT{0, 0, 0, 0};
  return RECT{0, 0, peer->widget->width(), peer->widget->height()};
}

int QtBackend::SystemMetric(int index) const { return index == SM_CXICON || index == SM_CYICON ? kIconSize : 0; }

void QtBackend::DrawIcon(window::Window& dialog, int x, int y, HICON icon) {
  DialogPeer* peer = DialogPeerOf(dialog);
  if (peer && icon) peer->widget->DrawImage(x, y, IconAtSize(*icon, kIconSize));
}

}  // namespace qt_window

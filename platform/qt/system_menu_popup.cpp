#include "platform/qt/system_menu_popup.h"

#include <QContextMenuEvent>
#include <QKeySequence>
#include <QShortcut>
#include <utility>

#include "platform/qt/screen_text.h"

namespace qt_window {

namespace {

void AddShortcut(QWidget& window, const QKeySequence& keys, std::function<void()> open) {
  auto* shortcut = new QShortcut(keys, &window);
  // A shortcut, not a key handler: a focused push button would take Alt+Space as a click.
  shortcut->setContext(Qt::WindowShortcut);
  QObject::connect(shortcut, &QShortcut::activated, &window, std::move(open));
}

}  // namespace

SystemMenuPopup::SystemMenuPopup(QWidget& window, std::function<std::vector<SystemMenuEntry>()> entries,
                                 std::function<void(unsigned)> choose)
    : QObject(&window), window_(window), entries_(std::move(entries)), choose_(std::move(choose)), menu_(&window) {
  for (const QKeySequence& keys :
       {QKeySequence(Qt::ALT | Qt::Key_Space), QKeySequence(Qt::SHIFT | Qt::Key_F10), QKeySequence(Qt::Key_Menu)}) {
    AddShortcut(window, keys, [this] { Open(); });
  }
  // A right click that no control takes for a menu of its own reaches the window itself.
  window.installEventFilter(this);
}

void SystemMenuPopup::Open() { OpenAt(window_.mapToGlobal(QPoint(0, 0))); }

void SystemMenuPopup::OpenAt(QPoint globalPos) {
  Fill();
  menu_.popup(globalPos);
}

bool SystemMenuPopup::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &window_ && event->type() == QEvent::ContextMenu) {
    auto* request = static_cast<QContextMenuEvent*>(event);
    if (request->reason() == QContextMenuEvent::Mouse) {
      OpenAt(request->globalPos());
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

void SystemMenuPopup::Fill() {
  menu_.clear();
  for (const SystemMenuEntry& entry : entries_()) {
    if (entry.separator) {
      menu_.addSeparator();
      continue;
    }
    QAction* action = menu_.addAction(CaptionText(entry.text));
    action->setEnabled(entry.enabled);
    const unsigned command = entry.command;
    // Queued: the menu closes first, then the window handles the command, as with a menu choice.
    QObject::connect(
        action, &QAction::triggered, this, [this, command] { choose_(command); }, Qt::QueuedConnection);
  }
}

}  // namespace qt_window

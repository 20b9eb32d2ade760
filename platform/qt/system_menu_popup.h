// The window's system menu as a popup of our own: Linux window managers do not let a program
// add to their window menu. Alt+Space, Shift+F10, the Menu key and a right click on the
// dialog's background open it; the chosen command goes to the window as a system command.
#pragma once

#include <QMenu>
#include <functional>
#include <string>
#include <vector>

namespace qt_window {

struct SystemMenuEntry {
  unsigned command;  // 0 with `separator`
  std::string text;  // code page 1251; "&" marks the access key, a TAB precedes the key name
  bool separator;
  bool enabled;
};

class SystemMenuPopup : public QObject {
 public:
  // `entries` is asked for the items each time the menu opens, so edits by the program show;
  // `choose` receives the command of the chosen item.
  SystemMenuPopup(QWidget& window, std::function<std::vector<SystemMenuEntry>()> entries,
                  std::function<void(unsigned command)> choose);

  // Opens the menu below the window's top-left corner (where Windows shows it), or at `globalPos`.
  void Open();
  void OpenAt(QPoint globalPos);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Fill();

  QWidget& window_;
  std::function<std::vector<SystemMenuEntry>()> entries_;
  std::function<void(unsigned)> choose_;
  QMenu menu_;
};

}  // namespace qt_window

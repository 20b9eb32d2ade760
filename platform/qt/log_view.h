// The multi-line read-only edit: the search log, and the About box's text.
#pragma once

#include <QPlainTextEdit>
#include <string_view>

namespace qt_window {

class LogView : public QPlainTextEdit {
 public:
  enum class Lines { kUnwrapped, kWrappedAtWidth };
  LogView(Lines lines, QWidget* parent);

  // Shows `cp1251`. A new text shows from its beginning. When it extends what is shown, only
  // the new part is added, so the reader's selection and scroll position survive; the view
  // follows the newest line unless the reader has scrolled up, and never scrolls sideways.
  void ShowText(std::string_view cp1251);

 private:
  void Append(const QString& added);
  void Replace(const QString& shown);

  QString shown_;
};

}  // namespace qt_window

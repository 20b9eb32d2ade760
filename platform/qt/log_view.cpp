#include "platform/qt/log_view.h"

#include <QScrollBar>
#include <QTextCursor>

#include "platform/qt/screen_text.h"

namespace qt_window {

namespace {

// Remembers where the view stands and puts it back, or on the newest line if it was there.
class ViewKeeper {
 public:
  explicit ViewKeeper(QPlainTextEdit& edit)
      : edit_(edit),
        following_(edit.verticalScrollBar()->value() >= edit.verticalScrollBar()->maximum()),
        top_(edit.verticalScrollBar()->value()),
        left_(edit.horizontalScrollBar()->value()) {}
  ~ViewKeeper() {
    QScrollBar* vertical = edit_.verticalScrollBar();
    vertical->setValue(following_ ? vertical->maximum() : top_);
    edit_.horizontalScrollBar()->setValue(left_);
  }
  ViewKeeper(const ViewKeeper&) = delete;
  ViewKeeper& operator=(const ViewKeeper&) = delete;

 private:
  QPlainTextEdit& edit_;
  bool following_;
  int top_;
  int left_;
};

}  // namespace

LogView::LogView(Lines lines, QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  // Read-only, yet selectable and copyable by mouse and keyboard: users paste the log into reports.
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // In a dialog Tab moves to the next control.
  setTabChangesFocus(true);
  setLineWrapMode(lines == Lines::kUnwrapped ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setUndoRedoEnabled(false);
}

void LogView::ShowText(std::string_view cp1251) {
  QString shown = EditText(cp1251);
  if (shown == shown_) return;
  if (!shown_.isEmpty() && shown.startsWith(shown_)) {
    Append(shown.sliced(shown_.size()));
  } else {
    Replace(shown);
  }
  shown_ = std::move(shown);
}

void LogView::Append(const QString& added) {
  const ViewKeeper keeper(*this);
  const QTextCursor caret = textCursor();
  const int anchor = caret.anchor();
  const int position = caret.position();
  // A cursor of our own adds the text; the reader's caret and selection stay where they are,
  // even a caret at the very end, which Qt would carry along to the end of a long new line.
  QTextCursor end(document());
  end.movePosition(QTextCursor::End);
  end.insertText(added);
  if (textCursor().anchor() != anchor || textCursor().position() != position) {
    QTextCursor restored(document());
    restored.setPosition(anchor);
    restored.setPosition(position, QTextCursor::KeepAnchor);
    setTextCursor(restored);
  }
}

void LogView::Replace(const QString& shown) {
  setPlainText(shown);
  // A new text shows from its beginning with the caret at its start, as in the edit control.
  setTextCursor(QTextCursor(document()));
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
}

}  // namespace qt_window

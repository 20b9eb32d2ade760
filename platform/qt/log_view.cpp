#include "platform/qt/log_view.h"

#include <QScrollBar>
#include <QTextCursor>

#include "platform/qt/screen_text.h"

namespace qtwin {

namespace {

// Remembers where the view stands and puts it back, or on the newest line if it was there.
class ViewKeeper {
 public:
  explicit ViewKeeper(QPlainTextEdit& edit)
      : m_edit(edit),
        m_following(edit.verticalScrollBar()->value() >= edit.verticalScrollBar()->maximum()),
        m_top(edit.verticalScrollBar()->value()),
        m_left(edit.horizontalScrollBar()->value()) {}
  ~ViewKeeper() {
    QScrollBar* vertical = m_edit.verticalScrollBar();
    vertical->setValue(m_following ? vertical->maximum() : m_top);
    m_edit.horizontalScrollBar()->setValue(m_left);
  }
  ViewKeeper(const ViewKeeper&) = delete;
  ViewKeeper& operator=(const ViewKeeper&) = delete;

 private:
  QPlainTextEdit& m_edit;
  bool m_following;
  int m_top;
  int m_left;
};

}  // namespace

LogView::LogView(Lines lines, QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  // Read-only, yet selectable and copyable by mouse and keyboard: users paste the log into reports.
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // In a dialog Tab moves to the next control.
  setTabChangesFocus(true);
  setLineWrapMode(lines == Lines::Unwrapped ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setUndoRedoEnabled(false);
}

void LogView::ShowText(std::string_view cp1251) {
  QString shown = EditText(cp1251);
  if (shown == m_shown) return;
  if (!m_shown.isEmpty() && shown.startsWith(m_shown)) {
    Append(shown.sliced(m_shown.size()));
  } else {
    Replace(shown);
  }
  m_shown = std::move(shown);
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

}  // namespace qtwin

/*
 * Converts code page 1251 program text into what the screen shows, one byte to one Unicode
 * character: captions and edit lines through CaptionText, and access marks stripped afterwards by
 * WithoutAccessMarks.
 */
#include "platform/qt/screen_text.h"

#include "platform/text/codepage1251.h"
#include "platform/text/edit_lines.h"

namespace qt_window {

QString CaptionText(std::string_view cp1251) {
  QString text;
  text.reserve(static_cast<qsizetype>(cp1251.size()));
  for (char byte : cp1251) {
    if (byte != '\0') text.append(QChar(Cp1251ToUnicode(static_cast<unsigned char>(byte))));
  }
  return text;
}

QString EditText(std::string_view cp1251) {
  QString text;
  text.reserve(static_cast<qsizetype>(cp1251.size()));
  bool first = true;
  for (const std::string& line : EditControlLines(cp1251)) {
    // The newline goes only between lines, so N lines give N-1 newlines, and no lines give an
    // empty text.
    if (!first) text.append(QChar(u'\n'));
    text.append(CaptionText(line));
    first = false;
  }
  return text;
}

QString WithoutAccessMarks(const QString& text) {
  QString shown;
  shown.reserve(text.size());
  // For "a&&b&": 'a' is kept; the first '&' skips to the second, which is kept; 'b' is kept; the
  // last '&' steps past the end, so "a&b" is shown.
  for (qsizetype i = 0; i < text.size(); ++i) {
    // "&x" shows x, "&&" shows "&"; a trailing "&" marks nothing and is not drawn.
    if (text[i] == u'&') ++i;
    if (i < text.size()) shown.append(text[i]);
  }
  return shown;
}

}  // namespace qt_window

#include "platform/qt/screen_text.h"

#include "platform/text/codepage1251.h"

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
  for (std::size_t i = 0; i < cp1251.size(); ++i) {
    const char byte = cp1251[i];
    if (byte == '\r' && i + 1 < cp1251.size() && cp1251[i + 1] == '\n') {
      text.append(QChar(u'\n'));
      ++i;
    } else if (byte != '\0' && byte != '\r' && byte != '\n') {
      text.append(QChar(Cp1251ToUnicode(static_cast<unsigned char>(byte))));
    }
  }
  return text;
}

QString WithoutAccessMarks(const QString& text) {
  QString shown;
  shown.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    // "&x" shows x, "&&" shows "&"; a trailing "&" marks nothing and is not drawn.
    if (text[i] == u'&') ++i;
    if (i < text.size()) shown.append(text[i]);
  }
  return shown;
}

}  // namespace qt_window

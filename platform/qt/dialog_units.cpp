#include "platform/qt/dialog_units.h"

#include <QFontMetrics>

namespace qt_window {

namespace {

constexpr int kWindowsSansStretch = 95;  // percent of the face's own width

// Rounds a * b / c to the nearest integer, halves away from zero (Windows' MulDiv).
int MulDivRounded(int a, int b, int c) {
  const long long product = static_cast<long long>(a) * b;
  const long long half = c / 2;
  const long long rounded = product >= 0 ? (product + half) / c : (product - half) / c;
  return static_cast<int>(rounded);
}

}  // namespace

QFont TemplateFont(const char* typeface, int pointSize, int weight, bool italic) {
  const QString family = QString::fromUtf8(typeface ? typeface : "");
  const bool windowsSans = family.isEmpty() || family == QLatin1String("MS Sans Serif") ||
                           family == QLatin1String("MS Shell Dlg") || family == QLatin1String("MS Shell Dlg 2");
  QFont font(windowsSans ? QStringLiteral("Liberation Sans") : family);
  font.setPixelSize(MulDivRounded(pointSize, 96, 72));
  // Liberation Sans has Arial's widths, and at full width an instrument's log line outgrows
  // the log control (the worked example's line takes 330 px of a 326 px view). At 95 % width
  // that line takes 313 to 315 px whatever the hinting, and the base units stay 6 x 12, so
  // every control keeps its place and size.
  if (windowsSans) font.setStretch(kWindowsSansStretch);
  // Weight 0 is the default, normal; otherwise the Windows weights 100..900 match Qt's.
  font.setWeight(weight == 0 ? QFont::Normal : static_cast<QFont::Weight>(weight));
  font.setItalic(italic);
  return font;
}

QFont DialogFont() { return TemplateFont("MS Sans Serif", 8, 0, false); }

BaseUnits DialogBaseUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  const int alphabetWidth =
      metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  return BaseUnits{(alphabetWidth + 26) / 52, metrics.height()};
}

int DluToPixelsX(int dlu, BaseUnits units) { return MulDivRounded(dlu, units.x, 4); }

int DluToPixelsY(int dlu, BaseUnits units) { return MulDivRounded(dlu, units.y, 8); }

QRect DluRectToPixels(int x, int y, int width, int height, BaseUnits units) {
  return QRect(DluToPixelsX(x, units), DluToPixelsY(y, units), DluToPixelsX(width, units), DluToPixelsY(height, units));
}

}  // namespace qt_window

// Dialog units to pixels, computed from the dialog font as the Windows dialog manager does,
// so that every window keeps the proportions its template was drawn with.
#pragma once

#include <QFont>
#include <QRect>

namespace qt_window {

// The font a template names, as Windows draws it at 96 dots per inch: "MS Sans Serif" (and
// "MS Shell Dlg") are not on Linux: Liberation Sans stands in, at their height and 95 % of
// its own width, so that an instrument's log line fits the log control. The size is set in
// pixels, so the screen's DPI cannot change the dialog's layout.
QFont TemplateFont(const char* typeface, int pointSize, int weight, bool italic);
// "MS Sans Serif" 8 pt: Liberation Sans at 11 px, 95 % wide.
QFont DialogFont();

struct BaseUnits {
  int x;  // average width of "A".."Z", "a".."z", rounded
  int y;  // the font's height
};
BaseUnits DialogBaseUnits(const QFont& font);

// x px = DLU x baseX / 4, y px = DLU x baseY / 8, each rounded to the nearest pixel.
int DluToPixelsX(int dlu, BaseUnits units);
int DluToPixelsY(int dlu, BaseUnits units);
// Maps a control's position and size, each field on its own, as the dialog manager does.
QRect DluRectToPixels(int x, int y, int width, int height, BaseUnits units);

}  // namespace qt_window

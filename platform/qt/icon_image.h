// The program's 16-colour icons as Qt images.
#pragma once

#include <QIcon>
#include <QImage>

#include "platform/window/dialog_template.h"

namespace qt_window {

// The image with the standard palette; masked pixels are transparent.
QImage IconImageToQImage(const window::IconImage& image);
// Every image of the icon, for Qt to pick by size (window icon, task bar).
QIcon IconToQIcon(const window::IconResource& icon);
// The image of the icon whose width is `size` (else the largest), at `size` x `size` pixels.
QImage IconAtSize(const window::IconResource& icon, int size);

}  // namespace qt_window

/*
 * Turns the program's palette-indexed icons into Qt images: each pixel's index picks an opaque
 * colour from the standard palette, and a negative index gives a transparent pixel. A whole icon
 * becomes a QIcon holding every image, or one chosen image is scaled to a square size.
 */
#include "platform/qt/icon_image.h"

#include <QPixmap>

namespace qt_window {

QImage IconImageToQImage(const window::IconImage& image) {
  QImage converted(image.width, image.height, QImage::Format_ARGB32);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const int index = window::IconPixelIndex(image, x, y);
      const QRgb colour =
          index < 0 ? qRgba(0, 0, 0, 0) : (0xFF000000u | window::kStandardPalette16[static_cast<std::size_t>(index)]);
      converted.setPixel(x, y, colour);
    }
  }
  return converted;
}

QIcon IconToQIcon(const window::IconResource& icon) {
  QIcon converted;
  for (const window::IconImage& image : icon.images) converted.addPixmap(QPixmap::fromImage(IconImageToQImage(image)));
  return converted;
}

QImage IconAtSize(const window::IconResource& icon, int size) {
  const window::IconImage* image = window::IconImageForSize(icon, size);
  if (!image) return {};
  const QImage converted = IconImageToQImage(*image);
  // Nearest-neighbour scaling keeps pixel edges hard: a 16-pixel image shown at 32 pixels doubles
  // every pixel.
  return image->width == size ? converted : converted.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

}  // namespace qt_window

// Writes one image of the program's icon as a PNG file, for the desktop's icon theme.
//   is_export_icon SIZE FILE
#include <QImage>
#include <QString>
#include <cstdio>
#include <cstdlib>

#include "platform/qt/icon_image.h"
#include "res/resource.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s SIZE FILE.png\n", argv[0]);
    return 2;
  }
  const int size = std::atoi(argv[1]);
  const window::IconResource* icon = window::FindIconResource(IDI_MAIN);
  if (!icon || size <= 0) {
    std::fprintf(stderr, "%s: no icon image of size %s\n", argv[0], argv[1]);
    return 1;
  }
  if (!qt_window::IconAtSize(*icon, size).save(QString::fromLocal8Bit(argv[2]), "PNG")) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
    return 1;
  }
  return 0;
}

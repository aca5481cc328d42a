// Writes the program's icon as a square PNG of the given size, each pixel of
// the bitmap repeated without smoothing, so the large icons stay as crisp as
// the 16-pixel original.
#include <QImage>
#include <QString>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s ICON.xpm SIZE OUT.png\n", argv[0]);
    return 2;
  }
  const QImage bitmap(QString::fromLocal8Bit(argv[1]));
  if (bitmap.isNull()) {
    std::fprintf(stderr, "%s: cannot read the icon %s\n", argv[0], argv[1]);
    return 1;
  }
  const int size = std::atoi(argv[2]);
  if (size <= 0 || size % bitmap.width() != 0 || bitmap.width() != bitmap.height()) {
    std::fprintf(stderr, "%s: %s is not a whole multiple of the square icon\n", argv[0], argv[2]);
    return 1;
  }
  const QImage scaled = bitmap.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  if (!scaled.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[3]);
    return 1;
  }
  return 0;
}

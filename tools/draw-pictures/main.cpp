// SPDX-License-Identifier: GPL-3.0-or-later
// Paints the window's pictures and the program's icon for the desktop's menus:
//   draw-pictures app/resources packaging/hicolor
// Run it again after changing a picture and commit the files it writes; the window compiles the
// first folder in, the install copies the second into the hicolor icon theme.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cstdio>

namespace {

const QColor kOutline(0, 0, 0);
const QColor kYellow(255, 255, 0);
const QColor kDarkYellow(128, 128, 0);
const QColor kWhite(255, 255, 255);

// The 16 colours of the classic Windows palette, plus a transparent entry for the buttons.
QList<QRgb> SixteenColours() {
  return {qRgb(0, 0, 0),       qRgb(128, 0, 0),     qRgb(0, 128, 0),   qRgb(128, 128, 0),
          qRgb(0, 0, 128),     qRgb(128, 0, 128),   qRgb(0, 128, 128), qRgb(192, 192, 192),
          qRgb(128, 128, 128), qRgb(255, 0, 0),     qRgb(0, 255, 0),   qRgb(255, 255, 0),
          qRgb(0, 0, 255),     qRgb(255, 0, 255),   qRgb(0, 255, 255), qRgb(255, 255, 255),
          qRgba(0, 0, 0, 0)};
}

QImage Canvas(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  return image;
}

QImage ToSixteenColours(const QImage& image) {
  return image.convertToFormat(QImage::Format_Indexed8, SixteenColours(),
                               Qt::ThresholdDither | Qt::AvoidDither);
}

// A database: yellow disks stacked into a cylinder, outlined in black.
QImage DatabaseIcon(int size) {
  QImage image = Canvas(size, size);
  QPainter p(&image);
  const double unit = size / 16.0;
  const QRectF body(2 * unit, 3 * unit, 11 * unit, 10 * unit);
  const double lid = 4 * unit;  // height of a disk's top ellipse
  // Lines grow with the picture, so the large icons keep the small ones' weight.
  const int line = std::max(1, qRound(unit));
  p.setPen(QPen(kOutline, line));
  // Side wall and bottom rim.
  QPainterPath wall;
  wall.moveTo(body.left(), body.top() + lid / 2);
  wall.lineTo(body.left(), body.bottom() - lid / 2);
  wall.arcTo(QRectF(body.left(), body.bottom() - lid, body.width(), lid), 180, 180);
  wall.lineTo(body.right(), body.top() + lid / 2);
  wall.closeSubpath();
  p.setBrush(kYellow);
  p.drawPath(wall);
  // Seams between the disks: the lower halves of ellipses across the wall.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(kDarkYellow, line));
  for (int seam = 1; seam <= 2; ++seam) {
    const double top = body.top() + seam * (body.height() - lid) / 3;
    p.drawArc(QRectF(body.left(), top, body.width(), lid), 180 * 16, 180 * 16);
  }
  // The top disk's face, with a glint of light on it.
  p.setPen(QPen(kOutline, line));
  p.setBrush(kYellow);
  p.drawEllipse(QRectF(body.left(), body.top(), body.width(), lid));
  p.setPen(QPen(kWhite, line));
  p.drawLine(QPointF(body.left() + 3 * unit, body.top() + 1.5 * unit),
             QPointF(body.left() + 5 * unit, body.top() + 1.5 * unit));
  p.end();
  return ToSixteenColours(image);
}

void DrawFolderBack(QPainter& p, int left, int top, int width, int height) {
  p.setPen(kOutline);
  p.setBrush(kDarkYellow);
  p.drawPolygon(QPolygon{{left, top + 1},
                         {left + 1, top},
                         {left + 4, top},
                         {left + 5, top + 1},
                         {left + width - 1, top + 1},
                         {left + width - 1, top + height - 1},
                         {left, top + height - 1}});
}

// A closed yellow folder with a magnifying glass over its lower right corner.
QImage FolderWithMagnifier() {
  QImage image = Canvas(16, 16);
  QPainter p(&image);
  DrawFolderBack(p, 0, 1, 14, 11);
  p.setPen(kOutline);
  p.setBrush(kYellow);
  p.drawRect(0, 4, 13, 7);
  // The glass: a ring with a pale lens and a glint, its handle pointing to the corner.
  p.setBrush(QColor(0, 255, 255));
  p.drawEllipse(QRect(6, 6, 6, 6));
  p.setPen(kWhite);
  p.drawPoint(8, 8);
  p.setPen(QPen(kOutline, 2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(12, 12, 14, 14);
  p.end();
  return ToSixteenColours(image);
}

// An opened folder, its front flap tilted forward, under a curved arrow bending down into it.
QImage OpenFolderWithArrow() {
  QImage image = Canvas(16, 15);
  QPainter p(&image);
  DrawFolderBack(p, 0, 5, 13, 10);
  p.setPen(kOutline);
  p.setBrush(kYellow);
  p.drawPolygon(QPolygon{{3, 9}, {15, 9}, {12, 14}, {0, 14}});
  // The arrow: an arc over the folder ending in a head that points down and to the right.
  p.setBrush(Qt::NoBrush);
  p.drawArc(QRect(4, 0, 9, 8), 20 * 16, 150 * 16);
  p.setBrush(kOutline);
  p.drawPolygon(QPolygon{{10, 3}, {15, 3}, {12, 6}});
  p.end();
  // Many colours are allowed here; the picture needs few.
  return image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
}

constexpr int kPreviewWidth = 150;
constexpr int kPreviewHeight = 200;
constexpr int kLines = 4;

QFont PreviewFont(bool bold) {
  QFont font(QStringLiteral("AR PL UMing CN"));
  font.setPixelSize(12);
  font.setBold(bold);
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

QImage PreviewCanvas() {
  QImage image(kPreviewWidth, kPreviewHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

// Row style: bold headings side by side, a rule under them, then each line of content followed
// by a rule of its own.
QImage RowStylePreview() {
  QImage image = PreviewCanvas();
  QPainter p(&image);
  p.setPen(Qt::black);
  const int left = 10;
  const int second = 74;
  const int right = 134;
  const int step = 30;
  p.setFont(PreviewFont(true));
  p.drawText(left, 22, QStringLiteral("字段名1"));
  p.drawText(second, 22, QStringLiteral("字段名2"));
  p.drawLine(left - 4, 31, right, 31);
  p.setFont(PreviewFont(false));
  for (int line = 0; line < kLines; ++line) {
    const int baseline = 52 + line * step;
    p.drawText(left, baseline, QStringLiteral("内容1"));
    p.drawText(second, baseline, QStringLiteral("内容2"));
    p.drawLine(left - 4, baseline + 9, right, baseline + 9);
  }
  p.end();
  return image;
}

// Table style: the same headings and content as a grid, every cell in a border of its own
// inside the table's outer border.
QImage TableStylePreview() {
  QImage image = PreviewCanvas();
  QPainter p(&image);
  p.setPen(Qt::black);
  const int left = 6;
  const int top = 8;
  const int cellWidth = 64;
  const int cellHeight = 28;
  const int spacing = 2;
  const int rows = kLines + 1;
  p.drawRect(left, top, 2 * cellWidth + 3 * spacing + 1, rows * cellHeight + (rows + 1) * spacing + 1);
  for (int row = 0; row < rows; ++row) {
    p.setFont(PreviewFont(row == 0));
    for (int column = 0; column < 2; ++column) {
      const QRect cell(left + spacing + 1 + column * (cellWidth + spacing),
                       top + spacing + 1 + row * (cellHeight + spacing), cellWidth - 1,
                       cellHeight - 1);
      p.drawRect(cell);
      const QString text = row == 0 ? QStringLiteral("字段名%1").arg(column + 1)
                                    : QStringLiteral("内容%1").arg(column + 1);
      p.drawText(cell.adjusted(5, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
  }
  p.end();
  return image;
}

bool Save(const QImage& image, const QString& path) {
  if (image.save(path)) return true;
  std::fprintf(stderr, "draw-pictures: cannot write %s\n", qPrintable(path));
  return false;
}

bool Save(const QImage& image, const QDir& folder, const char* name) {
  return Save(image, folder.filePath(QString::fromLatin1(name)));
}

// The icon in every size the desktops look for, laid out as the icon theme is
// (16x16/apps/velmora.png …).
bool SaveThemeIcons(const QDir& theme) {
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const QString folder = QStringLiteral("%1x%1/apps").arg(size);
    if (!theme.mkpath(folder)) {
      std::fprintf(stderr, "draw-pictures: cannot make %s\n", qPrintable(theme.filePath(folder)));
      return false;
    }
    if (!Save(DatabaseIcon(size), theme.filePath(folder + QStringLiteral("/velmora.png")))) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  QGuiApplication application(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: draw-pictures <window-pictures-folder> <icon-theme-folder>\n");
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  const bool written = Save(DatabaseIcon(32), folder, "icon_32.png") &&
                       Save(DatabaseIcon(16), folder, "icon_16.png") &&
                       Save(FolderWithMagnifier(), folder, "open_source.png") &&
                       Save(OpenFolderWithArrow(), folder, "open_database.png") &&
                       Save(RowStylePreview(), folder, "preview_row.jpg") &&
                       Save(TableStylePreview(), folder, "preview_table.jpg") &&
                       SaveThemeIcons(QDir(QString::fromLocal8Bit(argv[2])));
  return written ? 0 : 1;
}

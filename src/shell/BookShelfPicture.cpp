/*
 * Draws the program picture with QPainter: a diagonal two-colour gradient, then spines and a
 * translucent board along the bottom. picture() and icon() both use these two helpers, at
 * different sizes and margins.
 */
#include "shell/BookShelfPicture.h"

#include <QLinearGradient>
#include <QPainter>

namespace shell {

namespace {

const QColor kSpineColours[] = {QColor(0xe0, 0xb0, 0x4a), QColor(0xc8, 0x5a, 0x3c), QColor(0xf2, 0xe8, 0xcf),
                                QColor(0x6b, 0x9e, 0x5a)};

}  // namespace

void BookShelfPicture::paintBackground(QPainter& painter, const QRect& area) {
  QLinearGradient background(area.topLeft(), area.bottomRight());
  background.setColorAt(0, QColor(0x1f, 0x4e, 0x79));
  background.setColorAt(1, QColor(0x2e, 0x86, 0x8c));
  painter.fillRect(area, background);
}

void BookShelfPicture::paintShelf(QPainter& painter, const QRect& area, int count) {
  // save() and restore() keep the pen and brush changes off the caller's painter.
  painter.save();
  painter.setPen(Qt::NoPen);
  // The board is a fortieth of the height and never under one pixel, so even the smallest icon
  // shows it.
  const int board = qMax(1, area.height() / 40);
  const int standing = area.height() - board;
  const qreal pitch = qreal(area.width()) / count;
  // Each spine takes seven eighths of its pitch, which leaves a gap before the next one.
  const qreal spineWidth = pitch * 7 / 8;
  for (int i = 0; i < count; ++i) {
    // Heights between three fifths and all of the room, varied but the same at every size.
    const int spineHeight = standing * (60 + (i * 37) % 41) / 100;
    painter.setBrush(kSpineColours[i % 4]);
    painter.drawRect(
        QRectF(area.left() + i * pitch, area.top() + standing - spineHeight, spineWidth, spineHeight));
  }
  painter.setBrush(QColor(255, 255, 255, 60));
  painter.drawRect(area.left(), area.top() + standing, area.width(), board);
  painter.restore();
}

QPixmap BookShelfPicture::picture(const QSize& size) {
  QPixmap pixmap(size);
  QPainter painter(&pixmap);
  const QRect area(QPoint(0, 0), size);
  paintBackground(painter, area);
  const int margin = size.width() / 8;
  paintShelf(painter, area.adjusted(margin, size.height() / 3, -margin, -margin), 5);
  return pixmap;
}

QIcon BookShelfPicture::icon() {
  QIcon icon;
  for (int side : {16, 24, 32, 48, 64}) {
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    const QRect area(0, 0, side, side);
    paintBackground(painter, area);
    // The margin is at least 2 pixels, so the 16-pixel icon keeps a border of background.
    const int margin = qMax(2, side / 8);
    paintShelf(painter, area.adjusted(margin, margin, -margin, -margin), 4);
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace shell

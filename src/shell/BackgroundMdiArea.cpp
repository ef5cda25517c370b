/*
 * Stretches the stored picture to the viewport as the area's background brush, and rescales it on
 * every resize.
 */
#include "shell/BackgroundMdiArea.h"

#include <QBrush>

namespace shell {

void BackgroundMdiArea::setPicture(const QPixmap& picture) {
  picture_ = picture;
  paintPicture();
}

void BackgroundMdiArea::resizeEvent(QResizeEvent* event) {
  QMdiArea::resizeEvent(event);
  paintPicture();
}

void BackgroundMdiArea::paintPicture() {
  // No picture, or a viewport with no size yet, gets the palette's dark brush instead of a scale
  // to zero size.
  if (picture_.isNull() || viewport()->size().isEmpty()) {
    setBackground(palette().brush(QPalette::Dark));
    return;
  }
  setBackground(QBrush(picture_.scaled(viewport()->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
  viewport()->update();
}

}  // namespace shell

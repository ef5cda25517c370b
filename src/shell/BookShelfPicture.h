#pragma once

#include <QIcon>
#include <QPixmap>

class QPainter;
class QRect;

namespace shell {

// The program's own picture, drawn rather than shipped: book spines on a shelf over the
// program's blue. It fills the splash window, the login dialog's picture and the window icon.
class BookShelfPicture {
 public:
  // The blue background over the whole of `area`.
  static void paintBackground(QPainter& painter, const QRect& area);
  // `count` spines standing on a shelf board along the bottom of `area`.
  static void paintShelf(QPainter& painter, const QRect& area, int count);

  static QPixmap picture(const QSize& size);
  static QIcon icon();
};

}  // namespace shell

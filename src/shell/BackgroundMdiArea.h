#pragma once

#include <QMdiArea>
#include <QPixmap>

namespace shell {

// The frame's client area with its background picture stretched over it.
class BackgroundMdiArea : public QMdiArea {
  Q_OBJECT

 public:
  using QMdiArea::QMdiArea;

  void setPicture(const QPixmap& picture);
  bool hasPicture() const { return !picture_.isNull(); }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void paintPicture();
  QPixmap picture_;
};

}  // namespace shell

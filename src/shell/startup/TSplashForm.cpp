#include "shell/startup/TSplashForm.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QWindow>

#include "shell/BookShelfPicture.h"

namespace shell {

namespace {

// How long start-up waits for the window system to put the splash on the screen.
constexpr int kExposeWaitMs = 2000;

QLabel* addLabel(QWidget* parent, const QString& text, int pointSize, bool bold, const QRect& geometry) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setPointSize(pointSize);
  font.setBold(bold);
  label->setFont(font);
  label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
  label->setGeometry(geometry);
  return label;
}

}  // namespace

// Not kept on top: the question and the settings dialog of a failed connection open over it.
TSplashForm::TSplashForm(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("SplashForm"));
  setFixedSize(425, 224);
  addLabel(this, QStringLiteral("图书管理系统"), 24, true, QRect(30, 40, 365, 50));
  addLabel(this, QStringLiteral("Version 6.0"), 11, false, QRect(32, 95, 200, 24));
  addLabel(this, QStringLiteral("技术支持：图书管理系统开发组"), 9, false, QRect(32, 160, 360, 20));
  addLabel(this, QStringLiteral("正在连接数据库，请稍候……"), 9, false, QRect(32, 185, 360, 20));
}

bool TSplashForm::isOnScreen() const {
  return windowHandle() && windowHandle()->isExposed();
}

void TSplashForm::showNow() {
  if (const QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
  show();
  // The window system maps a new window some time after show(); a paint before that is lost,
  // and the connection that follows blocks the event loop, so the window would stay black.
  const QDeadlineTimer deadline(kExposeWaitMs);
  while (!isOnScreen() && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(5);
  }
  repaint();
  QCoreApplication::processEvents();
}

void TSplashForm::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  BookShelfPicture::paintBackground(painter, rect());
  BookShelfPicture::paintShelf(painter, QRect(width() - 150, height() - 137, 128, 117), 8);
}

}  // namespace shell

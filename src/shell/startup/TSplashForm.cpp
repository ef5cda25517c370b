#include "shell/startup/TSplashForm.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

namespace shell {

namespace {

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

void TSplashForm::showNow() {
  if (const QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
  show();
  repaint();
  QCoreApplication::processEvents();
}

void TSplashForm::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  QLinearGradient background(0, 0, width(), height());
  background.setColorAt(0, QColor(0x1f, 0x4e, 0x79));
  background.setColorAt(1, QColor(0x2e, 0x86, 0x8c));
  painter.fillRect(rect(), background);
  // A row of book spines along the bottom edge.
  painter.setPen(Qt::NoPen);
  const QColor spines[] = {QColor(0xe0, 0xb0, 0x4a), QColor(0xc8, 0x5a, 0x3c), QColor(0xf2, 0xe8, 0xcf),
                           QColor(0x6b, 0x9e, 0x5a)};
  int x = width() - 150;
  for (int i = 0; i < 8; ++i) {
    const int spineHeight = 70 + (i * 37) % 45;
    painter.setBrush(spines[i % 4]);
    painter.drawRect(x, height() - 20 - spineHeight, 14, spineHeight);
    x += 16;
  }
  painter.setBrush(QColor(255, 255, 255, 60));
  painter.drawRect(0, height() - 20, width(), 2);
}

}  // namespace shell

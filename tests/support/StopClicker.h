#pragma once

#include <QProgressDialog>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>

// Watches `window` for the dialog of a long read and, as soon as it shows, clicks its 停止
// with the mouse, as an operator who does not want to wait would. Keeps what the dialog said.
class StopClicker {
 public:
  explicit StopClicker(QWidget* window) {
    QObject::connect(&timer_, &QTimer::timeout, window, [this, window] {
      auto* dialog = window->findChild<QProgressDialog*>(QStringLiteral("ReadingProgress"));
      if (!dialog || !dialog->isVisible()) return;
      timer_.stop();
      auto* button = dialog->findChild<QPushButton*>();
      shownText_ = dialog->labelText();
      buttonText_ = button->text();
      clicked_ = true;
      QTest::mouseClick(button, Qt::LeftButton);
    });
    timer_.start(20);
  }
  StopClicker(const StopClicker&) = delete;
  StopClicker& operator=(const StopClicker&) = delete;

  bool clicked() const { return clicked_; }
  QString shownText() const { return shownText_; }
  QString buttonText() const { return buttonText_; }

 private:
  QTimer timer_;
  bool clicked_ = false;
  QString shownText_;
  QString buttonText_;
};

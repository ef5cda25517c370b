#pragma once

#include <QWidget>

namespace shell {

// The borderless window shown while start-up opens the database.
class TSplashForm : public QWidget {
  Q_OBJECT

 public:
  explicit TSplashForm(QWidget* parent = nullptr);

  // Centres, shows and paints it on the screen: start-up blocks right after.
  void showNow();
  bool isOnScreen() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace shell

#include <QPixmap>
#include <QScreen>
#include <QTest>

#include "shell/startup/TSplashForm.h"

class TestSplash : public QObject {
  Q_OBJECT

 private slots:
  // Start-up blocks on the connection right after showNow(): by then the window is on the
  // screen with its picture, with no further event processed.
  void isOnTheScreenPaintedWhenShowNowReturns() {
    shell::TSplashForm splash;
    splash.showNow();
    QVERIFY(splash.isOnScreen());
    const QImage shown = splash.screen()->grabWindow(splash.winId()).toImage();
    QCOMPARE(shown.size(), splash.size());
    const QColor corner = shown.pixelColor(1, 1);
    QVERIFY2(
        qAbs(corner.red() - 0x1f) < 8 && qAbs(corner.green() - 0x4e) < 8 && qAbs(corner.blue() - 0x79) < 8,
        qPrintable(corner.name()));
  }
};

QTEST_MAIN(TestSplash)
#include "tst_splash.moc"

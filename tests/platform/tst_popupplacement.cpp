/*
 * Checks popupPosition, which places a popup of a given size against a box within the screen's
 * available area. It opens below the box if it fits and above if it does not, and is shifted
 * sideways to stay on the screen. A popup that fits neither way goes to the side with more room,
 * held to the edge of the area. One test opens a real NullableDateEdit's calendar near the
 * bottom-right corner.
 */
#include <QCalendarWidget>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include "platform/widgets/NullableDateEdit.h"
#include "platform/widgets/PopupPlacement.h"

using platform::popupPosition;

class TestPopupPlacement : public QObject {
  Q_OBJECT

 private slots:
  // A screen of 1000 x 700 whose available part starts at (0, 30) (a panel along the top);
  // a calendar of 250 x 200.
  void opensWhereItFits_data() {
    QTest::addColumn<QRect>("box");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("room below") << QRect(100, 100, 120, 24) << QPoint(100, 124);
    QTest::newRow("just fits below") << QRect(100, 476, 120, 24) << QPoint(100, 500);
    // 674 + 200 overruns the bottom at 700, so the popup goes above: 650 − 200 = 450.
    QTest::newRow("bottom of the screen: above") << QRect(100, 650, 120, 24) << QPoint(100, 450);
    // 900 + 250 passes 1000, so the popup is shifted to 1000 − 250 = 750.
    QTest::newRow("right edge: shifted left") << QRect(900, 100, 120, 24) << QPoint(750, 124);
    QTest::newRow("bottom right corner") << QRect(950, 660, 50, 24) << QPoint(750, 460);
    QTest::newRow("left of the screen: shifted right") << QRect(-40, 100, 120, 24) << QPoint(0, 124);
    // There are 170 pixels below and 160 above, so the popup goes below, held to the bottom: 700 −
    // 200 = 500.
    QTest::newRow("no room either way, more below") << QRect(100, 190, 120, 340) << QPoint(100, 500);
    // There are 145 pixels below and 185 above, so the popup goes above, held to the top at 30.
    QTest::newRow("no room either way, more above") << QRect(100, 215, 120, 340) << QPoint(100, 30);
  }
  void opensWhereItFits() {
    QFETCH(QRect, box);
    QFETCH(QPoint, expected);
    QCOMPARE(popupPosition(box, QSize(250, 200), QRect(0, 30, 1000, 670)), expected);
  }

  void popupTallerThanTheScreenStartsAtItsTop() {
    // 900 is taller than the 670 available, so the popup starts at the top, y 30.
    QCOMPARE(popupPosition(QRect(10, 300, 100, 20), QSize(200, 900), QRect(0, 30, 1000, 670)),
             QPoint(10, 30));
  }

  // The date box at the bottom right of the screen: its button opens the calendar above it,
  // whole on the screen.
  void dateBoxAtTheBottomOpensItsCalendarAbove() {
    QWidget window;
    auto* box = new platform::NullableDateEdit(&window);
    box->setGeometry(0, 0, 160, 24);
    window.resize(160, 24);
    const QRect available = window.screen()->availableGeometry();
    // Puts the window near the bottom-right corner, so a calendar below the box would run off the
    // screen.
    window.move(available.right() - 100, available.bottom() - 30);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QTest::mouseClick(box->findChild<QToolButton*>(), Qt::LeftButton);
    QCalendarWidget* calendar = box->calendar();
    QVERIFY(calendar && calendar->isVisible());
    const QRect shown = calendar->frameGeometry();
    QVERIFY2(available.contains(shown), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                       .arg(shown.x())
                                                       .arg(shown.y())
                                                       .arg(shown.width())
                                                       .arg(shown.height())));
    QVERIFY(shown.bottom() < box->mapToGlobal(QPoint(0, 0)).y());
  }
};

QTEST_MAIN(TestPopupPlacement)
#include "tst_popupplacement.moc"

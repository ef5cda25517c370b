#include <QApplication>
#include <QCalendarWidget>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include "platform/prompt/Prompt.h"
#include "shell/ApplicationSetup.h"

using platform::Prompt;

// The program's set-up, on a machine whose locale is English.
class TestApplicationSetup : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    shell::ApplicationSetup::apply(*qApp);
  }
  void cleanup() { Prompt::stopScripting(); }

  void plainMessagesCarryTheSystemName() {
    Prompt::scriptAnswers({});
    Prompt::message(QStringLiteral("连接桌面数据库失败！系统将退出！"));
    const QList<platform::ShownPrompt> shown = Prompt::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().title, QStringLiteral("图书管理系统"));
  }

  void qtsOwnButtonsAndMenusSpeakChinese() {
    QMessageBox box(QMessageBox::Question, QString(), QString(),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(box.button(QMessageBox::Yes)->text(), QStringLiteral("是(&Y)"));
    QCOMPARE(box.button(QMessageBox::No)->text(), QStringLiteral("否(&N)"));
    QCOMPARE(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));

    QLineEdit textBox;
    const std::unique_ptr<QMenu> menu(textBox.createStandardContextMenu());
    QStringList captions;
    for (const QAction* action : menu->actions())
      if (!action->isSeparator()) captions << action->text().section(QLatin1Char('\t'), 0, 0);
    QCOMPARE(captions,
             (QStringList{"撤消(&U)", "重做(&R)", "剪切(&T)", "复制(&C)", "粘贴(&P)", "删除", "全选"}));
  }

  void calendarNamesMonthsAndDaysInChinese() {
    QCalendarWidget calendar;
    calendar.setSelectedDate(QDate(2026, 1, 5));
    calendar.show();
    QCOMPARE(calendar.findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"))->text(),
             QStringLiteral("一月"));
    const auto* days = calendar.findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    QStringList header;
    for (int column = 0; column < days->model()->columnCount(); ++column)
      header << days->model()->index(0, column).data().toString();
    QVERIFY2(header.contains(QStringLiteral("周一")) && header.contains(QStringLiteral("周日")),
             qPrintable(header.join(QLatin1Char(' '))));
  }

  // A short message keeps its title whole: the box is as wide as the title and its buttons.
  void messageBoxesShowTheirWholeTitle_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain message") << QString() << QStringLiteral("完成预约处理！");
    QTest::newRow("titled") << QStringLiteral("提示信息") << QStringLiteral("好");
  }
  void messageBoxesShowTheirWholeTitle() {
    QFETCH(QString, title);
    QFETCH(QString, text);
    Prompt::stopScripting();
    QString shownTitle;
    int width = 0;
    int titleWidth = 0;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      shownTitle = box->windowTitle();
      QFont titleFont = box->font();
      titleFont.setBold(true);
      titleWidth = QFontMetrics(titleFont).horizontalAdvance(shownTitle) + Prompt::kTitleBarExtras;
      width = box->width();
      QTest::keyClick(box, Qt::Key_Return);
    });
    if (title.isEmpty())
      Prompt::message(text);
    else
      Prompt::inform(text, title);
    QCOMPARE(shownTitle, title.isEmpty() ? QStringLiteral("图书管理系统") : title);
    QVERIFY2(width >= titleWidth, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(titleWidth)));
  }

  void windowsCarryTheProgramsIcon() {
    QVERIFY(!QApplication::windowIcon().isNull());
    QWidget window;
    QCOMPARE(window.windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
  }
};

QTEST_MAIN(TestApplicationSetup)
#include "tst_applicationsetup.moc"

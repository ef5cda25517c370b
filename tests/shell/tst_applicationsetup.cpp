/*
 * Checks what ApplicationSetup does to the program under an English system locale. Qt's own
 * buttons, menus, calendar and file dialogs must read Chinese, and Prompt boxes must carry the
 * system name as their title and be wide enough for it. Every window must get the program's icon.
 * Tests that need a real modal box queue a zero-delay timer that runs inside the box's event loop,
 * reads what is shown, and closes the box with a key. Other tests script the Prompt answers so
 * that the boxes are only recorded.
 */
#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <memory>

#include "platform/prompt/Prompt.h"
#include "shell/ApplicationSetup.h"

using platform::Prompt;

namespace {

// The texts of the row of `name` as the file dialog's detail view shows them.
QStringList rowShown(const QTreeView* view, const QString& name) {
  // Searches only the direct children of the view's root index, matching column 0 against the
  // name. It returns an empty list while the name is not listed, which the QTRY callers use as
  // "not loaded yet".
  const QAbstractItemModel* model = view->model();
  for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
    if (model->index(row, 0, view->rootIndex()).data().toString() != name) continue;
    QStringList texts;
    for (int column = 0; column < model->columnCount(view->rootIndex()); ++column)
      texts << model->index(row, column, view->rootIndex()).data().toString();
    return texts;
  }
  return {};
}

}  // namespace

// The program's set-up, on a machine whose locale is English.
class TestApplicationSetup : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // The default locale is set to English before apply(), so any Chinese the tests find comes
    // from the set-up and not from the locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    shell::ApplicationSetup::apply(*qApp);
  }
  // Each test that scripts prompts is undone here, so the next test's boxes really show.
  void cleanup() { Prompt::stopScripting(); }

  void plainMessagesCarryTheSystemName() {
    // With an empty script, prompts are recorded for takeShown() and not shown.
    Prompt::scriptAnswers({});
    Prompt::message(QStringLiteral("连接桌面数据库失败！系统将退出！"));
    const QList<platform::ShownPrompt> shown = Prompt::takeShown();
    QCOMPARE(shown.size(), 1);
    // An untitled message gets the system name as its title.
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
    // createStandardContextMenu hands the menu to the caller, so unique_ptr deletes it.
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
    // The widget is shown so that its internal month button and day table hold their texts.
    calendar.show();
    // The object names are those of Qt's own calendar children.
    QCOMPARE(calendar.findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"))->text(),
             QStringLiteral("一月"));
    const auto* days = calendar.findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    QStringList header;
    for (int column = 0; column < days->model()->columnCount(); ++column)
      header << days->model()->index(0, column).data().toString();
    // Only the presence of two day names is checked, since the header's first column depends on
    // the first day of the week.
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
    // Scripting is stopped so that a real modal box opens and the timer below can find it.
    Prompt::stopScripting();
    QString shownTitle;
    int width = 0;
    int titleWidth = 0;
    // The zero-delay timer fires inside the modal box's event loop. If no message box is active it
    // returns early, leaving shownTitle empty so the comparison below fails.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      shownTitle = box->windowTitle();
      QFont titleFont = box->font();
      titleFont.setBold(true);
      // The bold title's text width plus the title bar's extras is the least width at which the
      // title shows whole.
      titleWidth = QFontMetrics(titleFont).horizontalAdvance(shownTitle) + Prompt::kTitleBarExtras;
      width = box->width();
      // Return closes the box, so the Prompt call below returns.
      QTest::keyClick(box, Qt::Key_Return);
    });
    if (title.isEmpty())
      Prompt::message(text);
    else
      Prompt::inform(text, title);
    QCOMPARE(shownTitle, title.isEmpty() ? QStringLiteral("图书管理系统") : title);
    QVERIFY2(width >= titleWidth, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(titleWidth)));
  }

  // Every file dialog speaks Chinese: Qt's own captions, the kind of a folder, and dates, with
  // room for them.
  void fileDialogsSpeakChinese() {
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("子目录")));
    QFile file(QDir(folder.path()).filePath(QStringLiteral("读者.xlsx")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    const QDateTime modified = QFileInfo(file).lastModified();

    QStringList folderRow;
    QStringList fileRow;
    QString nameCaption;
    int dateRoom = 0;
    // Same pattern as above: this runs inside getSaveFileName's event loop and ends it with
    // Escape, so chosen comes back empty.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      // Detail mode brings out the size, kind and date columns that are read below.
      QTest::mouseClick(dialog->findChild<QToolButton*>(QStringLiteral("detailModeButton")), Qt::LeftButton);
      const auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
      // The file system model fills in asynchronously, so this waits until the file's row appears.
      QTRY_VERIFY(!rowShown(view, QStringLiteral("读者.xlsx")).isEmpty());
      // Free pixels in the date column: the column's width minus the shown date's text width. A
      // value above 8 means the date is not cut off.
      dateRoom = view->header()->sectionSize(3) -
                 view->fontMetrics().horizontalAdvance(rowShown(view, QStringLiteral("读者.xlsx")).value(3));
      folderRow = rowShown(view, QStringLiteral("子目录"));
      fileRow = rowShown(view, QStringLiteral("读者.xlsx"));
      nameCaption = dialog->findChild<QLabel*>(QStringLiteral("fileNameLabel"))->text();
      QTest::keyClick(dialog, Qt::Key_Escape);
    });
    const QString chosen = QFileDialog::getSaveFileName(nullptr, QStringLiteral("导出"), folder.path(),
                                                        QStringLiteral("Excel 文件 (*.xlsx)"));
    QVERIFY(chosen.isEmpty());
    QCOMPARE(nameCaption, QStringLiteral("文件名称(&N)："));
    QCOMPARE(folderRow.value(2), QStringLiteral("文件夹"));
    // The date must match the Chinese short format, not the English system one.
    QCOMPARE(fileRow.value(3),
             QLocale(QLocale::Chinese, QLocale::China).toString(modified, QLocale::ShortFormat));
    // The date shows whole in its column.
    QVERIFY2(dateRoom > 8, qPrintable(QString::number(dateRoom)));
  }

  void windowsCarryTheProgramsIcon() {
    QVERIFY(!QApplication::windowIcon().isNull());
    QWidget window;
    // Equal cache keys show that a new widget inherits the application's icon.
    QCOMPARE(window.windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
  }
};

// The locale is prepared before the application is made, as the program's main() does; the
// machine's own says English.
int main(int argc, char* argv[]) {
  // LC_ALL is set to English before prepareLocale and before the QApplication exists, the order
  // the program's main() needs.
  qputenv("LC_ALL", "en_US.UTF-8");
  shell::ApplicationSetup::prepareLocale();
  QApplication application(argc, argv);
  TestApplicationSetup test;
  return QTest::qExec(&test, argc, argv);
}
#include "tst_applicationsetup.moc"

/*
 * Exercises the periodical archive register and its read-only query twin. It covers class
 * selection narrowing the list, edits and deletions written in one 保存, conflicts with changes made
 * over a second connection, search conditions and the printed barcode labels. Helpers insert
 * BookType and QKDA rows through Query and read stored fields back by barcode. A local OpenWindow
 * template owns the window and shows it at a fixed size, then clicks grid cells found by class
 * code or barcode. Tests compare the barcodes listed, the prompts taken and the stored values
 * before and after each save; cleanup also clears the report handler that the label test installs.
 */
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include "archivetools/query/TCXGSBJQForm.h"
#include "archivetools/register/ArchiveToolBar.h"
#include "periodicals/archive/TQKDACSHForm.h"
#include "periodicals/archive/TQKDACXForm.h"
#include "platform/PdfText.h"
#include "platform/db/Query.h"
#include "platform/grid/DataGrid.h"
#include "platform/prompt/Prompt.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportWindows.h"
#include "support/GridUser.h"
#include "support/TestDatabase.h"
#include "support/WhileShown.h"

using db::Query;
using platform::Prompt;

namespace {

// Two classes whose names begin alike, and a third.
void addClasses(const db::Database& database) {
  // 文学 begins 文学评论, so the first test can show that a class never picks up another class's rows
  // merely by sharing the start of its name.
  for (const auto& [code, name] :
       QList<QPair<QString, QString>>{{"01", "文学"}, {"02", "文学评论"}, {"03", "科技"}})
    Query(database, QStringLiteral("INSERT INTO BookType (Code, Name) VALUES (?, ?)"))
        .add(code)
        .add(name)
        .exec();
}

// Code and BarCode get the same value, and QKND, QKQH and KCZL are fixed in the SQL, with KCZL at
// 2 copies. RETURNING ID makes the new key the scalar. The label test looks for QKND and QKQH in
// the printed text.
int addPeriodical(const db::Database& database, const QString& barCode, const QString& classText,
                  const QString& name = QStringLiteral("收获")) {
  return Query(database, QStringLiteral("INSERT INTO QKDA (Code, BarCode, Name, TypeName, QKND, QKQH, KCZL) "
                                        "VALUES (?, ?, ?, ?, '2026', '3', 2) RETURNING ID"))
      .add(barCode)
      .add(barCode)
      .add(name)
      .add(classText)
      .scalar()
      .toInt();
}

QVariant stored(const db::Database& database, const QString& barCode, const QString& field) {
  // field is pasted into the SQL text, so only column names belong there, while the barcode is
  // bound as a parameter. The tests take an invalid value for ID to mean the row is gone.
  return Query(database, QStringLiteral("SELECT %1 FROM QKDA WHERE BarCode = ?").arg(field))
      .add(barCode)
      .scalar();
}

QStringList shownPrompts() {
  QStringList texts;
  // Taking the prompts empties the record, so each call sees only the prompts raised since the
  // previous call.
  for (const platform::ShownPrompt& prompt : Prompt::takeShown()) texts.append(prompt.text);
  return texts;
}

// Owns one window for a test. values_ is declared before window, so members are destroyed in
// reverse order and the window goes first.
template <typename Window>
class OpenWindow {
 public:
  explicit OpenWindow(const db::Database& database) {
    values_.database = database;
    window = std::make_unique<Window>(values_);
    window->resize(1400, 900);
    window->show();
    // A window that is never exposed only triggers a warning here, so the test goes on and fails
    // at its first check.
    if (!QTest::qWaitForWindowExposed(window.get())) qWarning("the window was not shown");
  }

  void clickClass(const QString& code) const {
    // Looks the code up in the archive's class table rather than in the grid, then clicks that
    // row's Code cell in BookTypeDBGridEh. An unknown code only warns, and no click happens.
    platform::BatchTable& classes = window->archive().classes();
    for (int row = 0; row < classes.rowCount(); ++row)
      if (classes.value(row, QStringLiteral("Code")).toString() == code) {
        testsupport::GridUser(window->BookTypeDBGridEh).clickCell(row, QStringLiteral("Code"));
        return;
      }
    qWarning("no class %s", qPrintable(code));
  }

  void clickRow(const QString& barCode) const {
    const platform::DataGrid* grid = window->QKDADBGridEh;
    // Compares the text the grid shows in its BarCode column, so only periodicals currently listed
    // can be clicked.
    for (int row = 0; row < grid->model()->rowCount(); ++row)
      if (grid->cellText(row, grid->positionOf(QStringLiteral("BarCode"))) == barCode) {
        testsupport::GridUser(window->QKDADBGridEh).clickCell(row, QStringLiteral("BarCode"));
        return;
      }
    qWarning("no periodical %s", qPrintable(barCode));
  }

  // Types into the editor of the field and leaves it with Tab.
  void typeInto(const QString& field, const QString& text) const {
    // The editor is found as the field name plus DBEdit. The template keyword is required because
    // findChild is a member template called through a dependent type.
    auto* editor = window->template findChild<QLineEdit*>(field + QStringLiteral("DBEdit"));
    QTest::mouseClick(editor, Qt::LeftButton);
    QTest::keyClick(editor, Qt::Key_End);
    // End then Shift+Home selects the whole text, so typing replaces it; the closing Tab leaves
    // the field, which is where the edit takes effect.
    QTest::keyClick(editor, Qt::Key_Home, Qt::ShiftModifier);
    testsupport::typeText(editor, text);
    QTest::keyClick(editor, Qt::Key_Tab);
  }

  QStringList barCodesListed() const {
    QStringList codes;
    const platform::DataGrid* grid = window->QKDADBGridEh;
    // Reads the grid in its current row order; the label test compares the printed order against
    // this.
    for (int row = 0; row < grid->model()->rowCount(); ++row)
      codes.append(grid->cellText(row, grid->positionOf(QStringLiteral("BarCode"))));
    return codes;
  }

  void click(QAbstractButton* button) const { QTest::mouseClick(button, Qt::LeftButton); }

  void print(const QString& caption) const {
    // The zero-delay timer is armed before the click, so it runs once the PrintBtn menu is up. It
    // clicks the centre of the action whose text equals caption. If no QMenu is the active popup,
    // it does nothing.
    QTimer::singleShot(0, [caption] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      for (QAction* action : menu->actions())
        if (action->text() == caption)
          QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    });
    click(window->toolBar->PrintBtn);
  }

  // Handed to the window's constructor; the database is the only value set in it.
  shell::ProgramValues values_;
  std::unique_ptr<Window> window;
};

using Register = OpenWindow<periodicals::TQKDACSHForm>;
using QueryWindow = OpenWindow<periodicals::TQKDACXForm>;

bool acceptCondition(QPushButton* serchBtn, const QString& formula) {
  // Opens the condition form from serchBtn and empties gsMemo with Ctrl+A then Delete. It then
  // types the formula and presses SaveBtn. The result of whileShown is returned for the caller's
  // QVERIFY.
  return whileShown<archivetools::TCXGSBJQForm>(serchBtn, [&formula](archivetools::TCXGSBJQForm& form) {
    form.gsMemo->setFocus();
    QTest::keyClick(form.gsMemo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(form.gsMemo, Qt::Key_Delete);
    testsupport::typeText(form.gsMemo, formula);
    QTest::mouseClick(form.SaveBtn, Qt::LeftButton);
  });
}

// The label sheet's cell of the list's `slot`th periodical on a page rendered at 300 dpi.
QRect labelCell(int slot) {
  // Converts millimetres to dots at 300 dpi: 25.4 mm is 300 dots, so 63.5 mm is exactly 750 dots
  // and 38.1 mm is 450.
  const auto dots = [](double mm) { return qRound(mm * 300 / 25.4); };
  // There are three labels to a row, each 63.5 by 38.1 mm. They are 2.5 mm apart across with no
  // gap down, starting from a 7.2 mm left and a 15.1 mm top margin.
  const double left = 7.2 + (slot % 3) * (63.5 + 2.5);
  const double top = 15.1 + (slot / 3) * 38.1;
  // For slot 4, the column is 1 and the row is 1: left is 7.2 + 66 = 73.2 mm and top is 15.1 +
  // 38.1 = 53.2 mm. That gives QRect(865, 628, 750, 450). Slot 0 starts at (85, 178).
  return QRect(dots(left), dots(top), dots(63.5), dots(38.1));
}

}  // namespace

class PeriodicalArchiveWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { Prompt::scriptAnswers({}); }
  void cleanup() {
    Prompt::stopScripting();
    // Drops the report handler of the label test, whose lambda captures that test's locals by
    // reference.
    report::setReportWindowHandlerForTesting({});
  }

  // Each _data slot adds the engine rows, and every test body is defined below the class.
  void classesNarrowTheWholeListOnTheClient_data() { testsupport::addEngineRows(); }
  void classesNarrowTheWholeListOnTheClient();
  void classTextComparedWithoutLetterCase_data() { testsupport::addEngineRows(); }
  void classTextComparedWithoutLetterCase();
  void addedUnderAClassTypedSavedAndRefiled_data() { testsupport::addEngineRows(); }
  void addedUnderAClassTypedSavedAndRefiled();
  void withoutClassesEveryRowIsListedAndAddedWithEmptyClass_data() { testsupport::addEngineRows(); }
  void withoutClassesEveryRowIsListedAndAddedWithEmptyClass();
  void deletingALentOrReservedPeriodicalIsRefused_data() { testsupport::addEngineRows(); }
  void deletingALentOrReservedPeriodicalIsRefused();
  void changeByAnotherWorkstationFailsTheSave_data() { testsupport::addEngineRows(); }
  void changeByAnotherWorkstationFailsTheSave();
  // Builds its own rows: each engine with Q1 either renamed or deleted over the other connection.
  void changeElsewhereKeepsTheOtherEdits_data();
  void changeElsewhereKeepsTheOtherEdits();
  void deletionAfterAnEditElsewhereIsRefused_data() { testsupport::addEngineRows(); }
  void deletionAfterAnEditElsewhereIsRefused();
  void conditionNarrowsEveryClass_data() { testsupport::addEngineRows(); }
  void conditionNarrowsEveryClass();
  void labelsScanToTheClassesBarcodesInListOrder_data() { testsupport::addEngineRows(); }
  void labelsScanToTheClassesBarcodesInListOrder();
  void queryWindowReadsOnlyUnderItsOwnTitles_data() { testsupport::addEngineRows(); }
  void queryWindowReadsOnlyUnderItsOwnTitles();
};

// A class whose name begins another's keeps its own rows; moving between classes neither asks
// nor saves, and one 保存 writes the rows of every class.
void PeriodicalArchiveWindowTest::classesNarrowTheWholeListOnTheClient() {
  LIBRARY_TEST_DATABASE(fixture);
  addClasses(fixture.database());
  // Inserted out of barcode order, with Q2 and Q3 in 01 and Q1 in 02. The window opens on 01 and
  // lists Q2 before Q3, in the order of insertion.
  addPeriodical(fixture.database(), QStringLiteral("Q2"), QStringLiteral("[01]文学"));
  addPeriodical(fixture.database(), QStringLiteral("Q1"), QStringLiteral("[02]文学评论"));
  addPeriodical(fixture.database(), QStringLiteral("Q3"), QStringLiteral("[01]文学"));
  Register window(fixture.database());
  QCOMPARE(window.window->windowTitle(), QStringLiteral("期刊档案初始化"));
  QCOMPARE(window.barCodesListed(), (QStringList{"Q2", "Q3"}));
  // The name typed for Q2 stays pending across every class change; the database keeps the old name
  // until 保存.
  window.typeInto(QStringLiteral("Name"), QStringLiteral("收获文摘"));
  window.clickClass(QStringLiteral("02"));
  QCOMPARE(window.barCodesListed(), QStringList{QStringLiteral("Q1")});
  window.typeInto(QStringLiteral("KCZL"), QStringLiteral("5"));
  // Class 03 lists nothing, and the Name editor is disabled while the list is empty.
  window.clickClass(QStringLiteral("03"));
  QCOMPARE(window.barCodesListed(), QStringList());
  QVERIFY(!window.window->findChild<QLineEdit*>(QStringLiteral("NameDBEdit"))->isEnabled());
  window.clickClass(QStringLiteral("01"));
  QVERIFY(window.window->findChild<QLineEdit*>(QStringLiteral("NameDBEdit"))->isEnabled());
  // Moving between classes raised no prompt and stored nothing.
  QCOMPARE(shownPrompts(), QStringList());
  QCOMPARE(stored(fixture.database(), QStringLiteral("Q2"), QStringLiteral("Name")).toString(),
           QStringLiteral("收获"));
  // One save writes both the Q2 name typed under 01 and the Q1 copies typed under 02.
  window.click(window.window->toolBar->SaveBtn);
  QCOMPARE(shownPrompts(), QStringList());
  QCOMPARE(stored(fixture.database(), QStringLiteral("Q2"), QStringLiteral("Name")).toString(),
           QStringLiteral("收获文摘"));
  QCOMPARE(stored(fixture.database(), QStringLiteral("Q1"), QStringLiteral("KCZL")).toInt(), 5);
}

// A class text stored in other letters than the class code still files the periodical there.
void PeriodicalArchiveWindowTest::classTextComparedWithoutLetterCase() {
  LIBRARY_TEST_DATABASE(fixture);
  addClasses(fixture.database());
  // AB is stored in capitals, while Q5 and Q7 name it in lower case. Q7's text after the bracket
  // even differs from the class name, yet all three are listed under AB, so the filing follows the
  // bracketed code compared without letter case.
  Query(fixture.database(), QStringLiteral("INSERT INTO BookType (Code, Name) VALUES ('AB', '外文')")).exec();
  addPeriodical(fixture.database(), QStringLiteral("Q5"), QStringLiteral("[ab]外文"));
  addPeriodical(fixture.database(), QStringLiteral("Q6"), QStringLiteral("[AB]外文"));
  addPeriodical(fixture.database(), QStringLiteral("Q7"), QStringLiteral("[ab]外文期刊"));
  Register window(fixture.database());
  window.clickClass(QStringLiteral("AB"));
  QCOMPARE(window.barCodesListed(), (QStringList{"Q5", "Q6", "Q7"}));
}

void PeriodicalArchiveWindowTest::addedUnderAClassTypedSavedAndRefiled() {
  LIBRARY_TEST_DATABASE(fixture);
  addClasses(fixture.database());
  Register window(fixture.database());
  // Appending while class 02 is chosen files the new periodical there. Its stored TypeName is the
  // bracketed code followed by the class name.
  window.clickClass(QStringLiteral("02"));
  window.click(window.window->toolBar->AppendBtn);
  window.typeInto(QStringLiteral("BarCode"), QStringLiteral("QK-0001"));
  window.typeInto(QStringLiteral("Name"), QStringLiteral("读书"));
  window.click(window.window->toolBar->SaveBtn);
  QCOMPARE(shownPrompts(), QStringList());
  QCOMPARE(stored(fixture.database(), QStringLiteral("QK-0001"), QStringLiteral("TypeName")).toString(),
           QStringLiteral("[02]文学评论"));
  QCOMPARE(stored(fixture.database(), QStringLiteral("QK-0001"), QStringLiteral("STATE")).toInt(), 0);
  // Nothing typed into the copies: the table's own default.
  QCOMPARE(stored(fixture.database(), QStringLiteral("QK-0001"), QStringLiteral("KCZL")).toInt(), 0);

  // Another class from the drop-down: the periodical leaves the class shown.
  auto* classes = window.window->findChild<QComboBox*>(QStringLiteral("TypeNameDBComboBox"));
  QCOMPARE(classes->currentText(), QStringLiteral("[02]文学评论"));
  // The click opens and Escape closes the drop-down. Down with focus then moves one entry, from
  // 02's text to 03's.
  QTest::mouseClick(classes, Qt::LeftButton);
  QTest::keyClick(classes, Qt::Key_Escape);
  classes->setFocus();
  QTest::keyClick(classes, Qt::Key_Down);
  QCOMPARE(classes->currentText(), QStringLiteral("[03]科技"));
  window.click(window.window->toolBar->SaveBtn);
  QCOMPARE(shownPrompts(), QStringList());
  QCOMPARE(stored(fixture.database(), QStringLiteral("QK-0001"), QStringLiteral("TypeName")).toString(),
           QStringLiteral("[03]科技"));
  // After the second save the periodical is listed under 03 and no longer under 02.
  window.clickClass(QStringLiteral("03"));
  QCOMPARE(window.barCodesListed(), QStringList{QStringLiteral("QK-0001")});
  window.clickClass(QStringLiteral("02"));
  QCOMPARE(window.barCodesListed(), QStringList());
}

void PeriodicalArchiveWindowTest::withoutClassesEveryRowIsListedAndAddedWithEmptyClass() {
  LIBRARY_TEST_DATABASE(fixture);
  addPeriodical(fixture.database(), QStringLiteral("Q1"), QStringLiteral("[01]文学"));
  // Q2 has an empty class text. With no BookType rows, every periodical is listed regardless of
  // its class text.
  addPeriodical(fixture.database(), QStringLiteral("Q2"), QString());
  Register window(fixture.database());
  QCOMPARE(window.barCodesListed(), (QStringList{"Q1", "Q2"}));
  window.click(window.window->toolBar->AppendBtn);
  window.typeInto(QStringLiteral("BarCode"), QStringLiteral("Q3"));
  // Ctrl+S sent to the widget that has focus after the Tab saves like SaveBtn does. With no class
  // chosen, the stored TypeName is the empty brackets.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
  QCOMPARE(shownPrompts(), QStringList());
  QCOMPARE(stored(fixture.database(), QStringLiteral("Q3"), QStringLiteral("TypeName")).toString(),
           QStringLiteral("[]"));
}

void PeriodicalArchiveWindowTest::deletingALentOrReservedPeriodicalIsRefused() {
  LIBRARY_TEST_DATABASE(fixture);
  addClasses(fixture.database());
  addPeriodical(fixture.database(), QStringLiteral("Q1"), QStringLiteral("[01]文学"));
  addPeriodical(fixture.database(), QStringLiteral("Q2"), QStringLiteral("[01]文学"));
  addPeriodical(fixture.database(), QStringLiteral("Q3"), QStringLiteral("[01]文学"));
  // A JYSL of 1 on Q1 and a YYSL of 1 on Q2 each block deletion.
  Query(fixture.database(), QStringLiteral("UPDATE QKDA SET JYSL = 1 WHERE BarCode = 'Q1'")).exec();
  Query(fixture.database(), QStringLiteral("UPDATE QKDA SET YYSL = 1 WHERE BarCode = 'Q2'")).exec();
  Register window(fixture.database());
  for (const char* barCode : {"Q1", "Q2"}) {
    window.clickRow(QString::fromLatin1(barCode));
    window.click(window.window->toolBar->DelBtn);
    QCOMPARE(shownPrompts(), QStringList{QStringLiteral("该期刊有借出或预约，不可删除！")});
  }
  // The refused deletions leave nothing pending.
  QVERIFY(!window.window->hasUnsavedRows());
  window.clickRow(QStringLiteral("Q3"));
  // Ctrl+D removes Q3 from the list only; the row stays stored until 保存.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::ControlModifier);
  QCOMPARE(shownPrompts(), QStringList());
  QCOMPARE(window.barCodesListed(), (QStringList{"Q1", "Q2"}));
  QVERIFY(stored(fixture.database(), QStringLiteral("Q3"), QStringLiteral("ID")).isValid());

  // Lent at a desk after the deletion was asked for: the save refuses it, naming it, and the
  // list shows it again as stored.
  Query(fixture.openAnother(), QStringLiteral("UPDATE QKDA SET JYSL = 1 WHERE BarCode = 'Q3'")).exec();
  // openAnother opened a second connection that lent Q3 after it was read. The save refuses the
  // deletion with Q3's barcode in the message, keeps the row, lists Q3 again and leaves nothing
  // pending.
  window.click(window.window->toolBar->SaveBtn);
  QCOMPARE(shownPrompts(),
           QStringList{QStringLiteral("记录“Q3”已被其他工作站修改或删除，保存失败！已重新读取。")});
  QVERIFY(stored(fixture.database(), QStringLiteral("Q3"), QStringLiteral("ID")).isValid());
  QCOMPARE(window.barCodesListed(), (QStringList{"Q1", "Q2", "Q3"}));
  QVERIFY(!window.window->hasUnsavedRows());
}

// Only what was typed is written, and only over what was read.
void PeriodicalArchiveWindowTest::changeByAnotherWorkstationFailsTheSave() {
  LIBRARY_TEST_DATABASE(fixture);
  addClasses(fixture.database());
  addPeriodical(fixture.database(), QStringLiteral("Q1"), QStringLiteral("[01]文学"));
  Register window(fixture.database());
  // Only Name is typed for Q1, while the other connection changes JYSL and KCZL. The first save
  // writes just the name, raises no prompt and leaves JYSL at 1.
  window.typeInto(QStringLiteral("Name"), QStringLiteral("收获文摘"));
  Query(fixture.openAnother(), QStringLiteral("UPDATE QKDA SET JYSL = 1, KCZL = 4 WHERE BarCode = 'Q1'"))
      .exec();
  window.click(window.window->toolBar->SaveBtn);
  QCOMPARE(shownPrompts(), QStringList());
  QCOMPARE(stored(fixture.database(), QStringLiteral("Q1"), QStringLiteral("Name")).toString(),
           QStringLiteral("收获文摘"));
  QCOMPARE(stored(fixture.database(), QStringLiteral("Q1"), QStringLiteral("JYSL")).toInt(), 1);

  // KCZL is now typed as 6 while the other connection writes 7 to the same field. The save fails
  // with Q1 named, nothing stays pending, and 7 remains stored.
  window.typeInto(QStringLiteral("KCZL"), QStringLiteral("6"));
  Query(fixture.openAnother(), QStringLiteral("UPDATE QKDA SET KCZL = 7 WHERE BarCode = 'Q1'")).exec();
  window.click(window.window->toolBar->SaveBtn);
  QCOMPARE(shownPrompts(),
           QStringList{QStringLiteral("记录“Q1”已被其他工作站修改或删除，保存失败！已重新读取。")});
  QVERIFY(!window.window->hasUnsavedRows());
  QCOMPARE(stored(fixture.database(), QStringLiteral("Q1"), QStringLiteral("KCZL")).toInt(), 7);
}

void PeriodicalArchiveWindowTest::changeElsewhereKeepsTheOtherEdits_data() {
  QTest::addColumn<QString>("elsewhere");
  QTest::addColumn<QStringList>("listed");
  for (const char* engine : {"sqlite", "postgres"}) {
    // The changed row expects Q1 to be listed again under 01, while the deleted row expects 01 to
    // list nothing.
    QTest::newRow(qPrintable(QStringLiteral("%1:changed").arg(QLatin1String(engine))))
        << QStringLiteral("UPDATE QKDA SET Name = '人民文学' WHERE BarCode = 'Q1'") << QStringList{"Q1"};
    QTest::newRow(qPrintable(QStringLiteral("%1:deleted").arg(QLatin1String(engine))))
        << QStringLiteral("DELETE FROM QKDA WHERE BarCode = 'Q1'") << QStringList();
  }
}

// Edits in two classes, one of the periodicals changed or deleted elsewhere: 保存 names it and
// shows it as stored; the other edit stays pending, and the next 保存 writes it.
void PeriodicalArchiveWindowTest::changeElsewhereKeepsTheOtherEdits() {
  QFETCH(QString, elsewhere);
  QFETCH(QStringList, listed);
  LIBRARY_TEST_DATABASE(fixture);
  addClasses(fixture.database());
  addPeriodical(fixture.database(), QStringLiteral("Q1"), QStringLiteral("[01]文学"));
  addPeriodical(fixture.database(), QStringLiteral("Q3"), QStringLiteral("[03]科技"));
  Register window(fixture.database());
  window.clickClass(QStringLiteral("01"));
  // Name is typed for Q1 under class 01, and KCZL is typed for Q3 under class 03.
  window.typeInto(QStringLiteral("Name"), QStringLiteral("收获文摘"));
  window.clickClass(QStringLiteral("03"));
  window.typeInto(QStringLiteral("KCZL"), QStringLiteral("5"));
  // A single statement on the second connection renames or deletes Q1 after the window has read
  // it.
  Query(fixture.openAnother(), elsewhere).exec();

  // The save refuses Q1 and stays on class 03, where Q3 still shows the typed 5 and remains
  // pending. Back on 01, Q1 shows as the other connection left it, or not at all.
  window.click(window.window->toolBar->SaveBtn);
  QCOMPARE(shownPrompts(),
           QStringList{QStringLiteral("记录“Q1”已被其他工作站修改或删除，保存失败！已重新读取。")});
  QCOMPARE(window.barCodesListed(), QStringList{QStringLiteral("Q3")});
  QCOMPARE(window.window->findChild<QLineEdit*>(QStringLiteral("KCZLDBEdit"))->text(), QStringLiteral("5"));
  QVERIFY(window.window->hasUnsavedRows());
  window.clickClass(QStringLiteral("01"));
  QCOMPARE(window.barCodesListed(), listed);
  if (!listed.isEmpty())
    QCOMPARE(window.window->findChild<QLineEdit*>(QStringLiteral("NameDBEdit"))->text(),
             QStringLiteral("人民文学"));

  // The second save writes the pending Q3 edit. Q1's stored name is the other connection's, or
  // empty when its row is gone.
  window.click(window.window->toolBar->SaveBtn);
  QCOMPARE(shownPrompts(), QStringList());
  QVERIFY(!window.window->hasUnsavedRows());
  QCOMPARE(stored(fixture.database(), QStringLiteral("Q3"), QStringLiteral("KCZL")).toInt(), 5);
  QCOMPARE(stored(fixture.database(), QStringLiteral("Q1"), QStringLiteral("Name")).toString(),
           listed.isEmpty() ? QString() : QStringLiteral("人民文学"));
}

// 删除 of a periodical another workstation has saved an edit of since it was read: 保存 refuses
// it with the message and deletes nothing; the periodical deleted as read goes.
void PeriodicalArchiveWindowTest::deletionAfterAnEditElsewhereIsRefused() {
  LIBRARY_TEST_DATABASE(fixture);
  addClasses(fixture.database());
  addPeriodical(fixture.database(), QStringLiteral("Q1"), QStringLiteral("[01]文学"));
  addPeriodical(fixture.database(), QStringLiteral("Q2"), QStringLiteral("[01]文学"));
  addPeriodical(fixture.database(), QStringLiteral("Q3"), QStringLiteral("[01]文学"));
  Register window(fixture.database());
  // Q2 and then Q1 are marked deleted, leaving only Q3 listed.
  window.clickRow(QStringLiteral("Q2"));
  window.click(window.window->toolBar->DelBtn);
  window.clickRow(QStringLiteral("Q1"));
  window.click(window.window->toolBar->DelBtn);
  QCOMPARE(window.barCodesListed(), QStringList{QStringLiteral("Q3")});
  Query(fixture.openAnother(), QStringLiteral("UPDATE QKDA SET Name = '人民文学' WHERE BarCode = 'Q2'"))
      .exec();

  // Q2, edited elsewhere since it was read, is refused and listed again with the stored name. Q1's
  // deletion is not carried out by this save either but stays pending, and the next 保存 removes it.
  window.click(window.window->toolBar->SaveBtn);
  QCOMPARE(shownPrompts(),
           QStringList{QStringLiteral("记录“Q2”已被其他工作站修改或删除，保存失败！已重新读取。")});
  QCOMPARE(window.barCodesListed(), (QStringList{"Q2", "Q3"}));
  QCOMPARE(stored(fixture.database(), QStringLiteral("Q2"), QStringLiteral("Name")).toString(),
           QStringLiteral("人民文学"));
  QVERIFY(stored(fixture.database(), QStringLiteral("Q1"), QStringLiteral("ID")).isValid());
  QVERIFY(window.window->hasUnsavedRows());

  window.click(window.window->toolBar->SaveBtn);
  QCOMPARE(shownPrompts(), QStringList());
  QVERIFY(!stored(fixture.database(), QStringLiteral("Q1"), QStringLiteral("ID")).isValid());
  QCOMPARE(stored(fixture.database(), QStringLiteral("Q2"), QStringLiteral("Name")).toString(),
           QStringLiteral("人民文学"));
}

void PeriodicalArchiveWindowTest::conditionNarrowsEveryClass() {
  LIBRARY_TEST_DATABASE(fixture);
  addClasses(fixture.database());
  // Q2 and Q3 share the name 读书 but sit in different classes, so one condition must narrow both.
  addPeriodical(fixture.database(), QStringLiteral("Q1"), QStringLiteral("[01]文学"), QStringLiteral("收获"));
  addPeriodical(fixture.database(), QStringLiteral("Q2"), QStringLiteral("[01]文学"), QStringLiteral("读书"));
  addPeriodical(fixture.database(), QStringLiteral("Q3"), QStringLiteral("[02]文学评论"),
                QStringLiteral("读书"));
  addPeriodical(fixture.database(), QStringLiteral("Q4"), QStringLiteral("[02]文学评论"),
                QStringLiteral("十月"));
  Register window(fixture.database());
  window.clickClass(QStringLiteral("02"));
  // The formula names a column by its title in brackets. Once it is accepted the window is back on
  // the first class, where only Q2 matches; class 02 then shows only Q3.
  QVERIFY(acceptCondition(window.window->toolBar->SerchBtn, QStringLiteral("[期刊名称] = '读书'")));
  QCOMPARE(shownPrompts(), QStringList());
  QCOMPARE(window.barCodesListed(), QStringList{QStringLiteral("Q2")});  // back on the first class
  window.clickClass(QStringLiteral("02"));
  QCOMPARE(window.barCodesListed(), QStringList{QStringLiteral("Q3")});
  // An empty condition leaves the list as it is.
  QVERIFY(acceptCondition(window.window->toolBar->SerchBtn, QString()));
  window.clickClass(QStringLiteral("02"));
  QCOMPARE(window.barCodesListed(), QStringList{QStringLiteral("Q3")});
  // Blanks are a condition the grammar refuses, as in every register.
  QVERIFY(acceptCondition(window.window->toolBar->SerchBtn, QStringLiteral("   ")));
  // The form did appear, so acceptCondition still returns true, and the blanks are then refused
  // with a prompt.
  QCOMPARE(shownPrompts(), QStringList{QStringLiteral("查询条件错误！")});
}

void PeriodicalArchiveWindowTest::labelsScanToTheClassesBarcodesInListOrder() {
  LIBRARY_TEST_DATABASE(fixture);
  qputenv("LIBRARY_PROGRAM_DIR", QByteArray(STAGED_PROGRAM_DIR));
  addClasses(fixture.database());
  // The barcodes are out of sorted order and one is all digits. A periodical in another class must
  // not be printed.
  const QStringList barCodes{QStringLiteral("QK-2026-0003"), QStringLiteral("9771000000001"),
                             QStringLiteral("QK-2026-0001"), QStringLiteral("QK-2026-0002")};
  for (const QString& barCode : barCodes)
    addPeriodical(fixture.database(), barCode, QStringLiteral("[02]文学评论"));
  addPeriodical(fixture.database(), QStringLiteral("OTHER-CLASS"), QStringLiteral("[01]文学"));
  Register window(fixture.database());
  window.clickClass(QStringLiteral("02"));
  const QStringList listed = window.barCodesListed();
  QCOMPARE(listed.size(), barCodes.size());
  QTemporaryDir folder;
  const QString pdf = folder.filePath(QStringLiteral("期刊条码.pdf"));
  bool previewed = false;
  // The handler receives the preview instead of showing it and saves it as a PDF. previewed stays
  // false if no ReportPreview arrived or saving failed.
  report::setReportWindowHandlerForTesting([&](QDialog& preview) {
    auto* labels = qobject_cast<report::ReportPreview*>(&preview);
    previewed = labels && labels->saveAsPdf(pdf);
  });
  window.print(QStringLiteral("打印期刊条码"));
  QVERIFY(previewed);
  // pdftoppm renders the PDF at 300 dpi into page-1.png, the same density that labelCell counts
  // in.
  runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                                       pdf, folder.filePath(QStringLiteral("page"))});
  const QImage sheet(folder.filePath(QStringLiteral("page-1.png")));
  QVERIFY(!sheet.isNull());
  QStringList decoded;
  // One more slot than there are listed periodicals is cut out and scanned, and that last cell
  // must decode to nothing.
  for (int slot = 0; slot < listed.size() + 1; ++slot) {
    const QString png = folder.filePath(QStringLiteral("label-%1.png").arg(slot));
    QVERIFY(sheet.copy(labelCell(slot)).save(png));
    decoded.append(runTool(QStringLiteral("zbarimg"), {QStringLiteral("-q"), png}).trimmed());
  }
  QStringList expected;
  // With -q, zbarimg prints each symbol as its type, a colon and its data, so each expected entry
  // is CODE-128: followed by the barcode, in list order.
  for (const QString& barCode : listed) expected.append(QStringLiteral("CODE-128:") + barCode);
  expected.append(QString());  // nothing after the class's last periodical
  QCOMPARE(decoded, expected);
  // The printed text must also carry QKND and QKQH in the form given; the whole text is shown when
  // it does not.
  const QString text = pdfText(pdf);
  QVERIFY2(text.contains(QStringLiteral("2026年 第3期")), qPrintable(text));
}

void PeriodicalArchiveWindowTest::queryWindowReadsOnlyUnderItsOwnTitles() {
  LIBRARY_TEST_DATABASE(fixture);
  addClasses(fixture.database());
  addPeriodical(fixture.database(), QStringLiteral("Q1"), QStringLiteral("[02]文学评论"),
                QStringLiteral("读书"));
  addPeriodical(fixture.database(), QStringLiteral("Q2"), QStringLiteral("[02]文学评论"),
                QStringLiteral("十月"));
  QueryWindow window(fixture.database());
  QCOMPARE(window.window->windowTitle(), QStringLiteral("期刊档案查询"));
  // The query twin hides the append and save buttons.
  QVERIFY(window.window->toolBar->AppendBtn->isHidden());
  QVERIFY(window.window->toolBar->SaveBtn->isHidden());
  window.clickClass(QStringLiteral("02"));
  const platform::DataGrid* grid = window.window->QKDADBGridEh;
  // The twin gives KCZL a different title from the register and puts Code in column 1. It freezes
  // one column and sorts by a single title, whereas the register freezes three and sorts by a
  // list.
  QCOMPARE(grid->columnTitle(grid->positionOf(QStringLiteral("KCZL"))), QStringLiteral("库存总量"));
  QCOMPARE(grid->positionOf(QStringLiteral("Code")), 1);
  QCOMPARE(grid->frozenColumnCount(), 1);
  QCOMPARE(grid->titleSort(), platform::DataGrid::TitleSort::SingleColumn);
  auto* name = window.window->findChild<QLineEdit*>(QStringLiteral("NameDBEdit"));
  QVERIFY(name->isReadOnly());
  // The query twin still has an editor for JYSL, even though its Name editor is read-only.
  QVERIFY(window.window->findChild<QLineEdit*>(QStringLiteral("JYSLDBEdit")));
  // The like pattern with % on both sides matches only 十月, so Q2 is the only periodical left
  // listed under 02.
  QVERIFY(acceptCondition(window.window->toolBar->SerchBtn, QStringLiteral("[期刊名称] like '%十%'")));
  window.clickClass(QStringLiteral("02"));
  QCOMPARE(window.barCodesListed(), QStringList{QStringLiteral("Q2")});

  // A register opened on the same database, used only to compare its grid with the twin's.
  Register editable(fixture.database());
  const platform::DataGrid* registerGrid = editable.window->QKDADBGridEh;
  QCOMPARE(registerGrid->frozenColumnCount(), 3);
  QCOMPARE(registerGrid->titleSort(), platform::DataGrid::TitleSort::SortList);
  QCOMPARE(registerGrid->columnTitle(registerGrid->positionOf(QStringLiteral("KCZL"))),
           QStringLiteral("馆藏总量"));
}

// QTEST_MAIN supplies main for this test executable, and the moc include completes the Q_OBJECT
// class.
QTEST_MAIN(PeriodicalArchiveWindowTest)
#include "tst_periodicalarchivewindow.moc"

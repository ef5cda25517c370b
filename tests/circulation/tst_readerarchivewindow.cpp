/*
 * Drives the reader register window (`TDZDAGLForm`) the way an operator would, with mouse clicks,
 * typed text, menus and shortcut keys, and then checks both the window and the database rows it
 * leaves behind. `RegisterWindow` fixes the workstation date to `today`, opens the form over a
 * test database, and wraps its card buttons, reader list, print drop-down and photo context menu
 * in helpers. Each test builds its own database through `LIBRARY_TEST_DATABASE`, seeds readers
 * with `addReader`, and reads results back with `readerValue` or plain queries. `Prompt` answers
 * are scripted before any action that asks a question, and the prompts that were shown are
 * collected afterwards for comparison.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include "archivetools/register/ArchiveToolBar.h"
#include "circulation/readers/TDZDAGLForm.h"
#include "common/image/TMemoryImage.h"
#include "platform/Clock.h"
#include "platform/db/Query.h"
#include "platform/grid/DataGrid.h"
#include "platform/prompt/Prompt.h"
#include "platform/widgets/NullableDateEdit.h"
#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"
#include "support/GridUser.h"
#include "support/TestDatabase.h"

using circulation::CardButton;
using circulation::TDZDAGLForm;
using db::Query;
using platform::Prompt;
using platform::PromptAnswer;

namespace {

// The fixed workstation date. Every expected date below is derived from it, such as `GSRQ`/`HFRQ`
// equal to it and `EndRQ` three years later.
const QDate today(2026, 3, 15);

// Inserts a reader whose code also serves as its bar code, with type 1 and the given state, and
// returns the new ID through `RETURNING`. The name `'读者'` is what later tests expect to find when
// nothing was saved.
int addReader(const db::Database& database, const QString& code, int state) {
  return Query(database, QStringLiteral("INSERT INTO Readers (Code, BarCode, Name, TypeId, State) "
                                        "VALUES (:code, :code, '读者', 1, :state) RETURNING ID"))
      .bind(QStringLiteral(":code"), code)
      .bind(QStringLiteral(":state"), state)
      .scalar()
      .toInt();
}

// Finds a line edit by object name. The result is null when no child of that name is a
// `QLineEdit`, so a wrong name fails at the first use.
QLineEdit* box(const QWidget* window, const char* name) {
  return window->findChild<QLineEdit*>(QLatin1String(name));
}

// The column name is spliced into the SQL text with `arg`, not bound, so `field` must be a column
// name written by the test itself. The result is the scalar of the single matching row.
QVariant readerValue(const db::Database& database, const QString& code, const QString& field) {
  return Query(database, QStringLiteral("SELECT %1 FROM Readers WHERE Code = :code").arg(field))
      .bind(QStringLiteral(":code"), code)
      .scalar();
}

// The register as the operator has it: today fixed, an operator signed in, cards valid for
// three years.
class RegisterWindow {
 public:
  // The size defaults to 1400x800, and the layout test passes 1024x768 instead.
  explicit RegisterWindow(const db::Database& database, const QSize& size = QSize(1400, 800)) {
    // The date is set before the form is built, so anything the form computes on opening already
    // sees `today`.
    platform::setWorkstationTodayForTesting(today);
    values_.database = database;
    values_.OperatorName = QStringLiteral("张三");
    values_.parameters.CardValidityYears = 3;
    window = std::make_unique<TDZDAGLForm>(values_);
    window->resize(size);
    window->show();
    // A window that never gets exposed only produces a warning here; the test itself then fails on
    // the first interaction that depends on it.
    if (!QTest::qWaitForWindowExposed(window.get())) qWarning("the register was not shown");
  }

  void click(QAbstractButton* button) const { QTest::mouseClick(button, Qt::LeftButton); }
  // Maps a `CardButton` to its widget through the form and clicks it like any other button.
  void click(CardButton button) const { click(window->cardButton(button)); }

  // Clicks the reader's number in the list.
  void choose(const QString& code) const {
    // Scans the grid's model for the row whose `Code` matches, then clicks that cell, so the form
    // changes its current reader exactly as a mouse choice would.
    const platform::DataSetModel* model = window->dzdaDBGridEh->model();
    for (int row = 0; row < model->rowCount(); ++row)
      if (model->value(row, QStringLiteral("Code")).toString() == code) {
        testsupport::GridUser(window->dzdaDBGridEh).clickCell(row, QStringLiteral("Code"));
        return;
      }
    // A missing code only warns, leaving the following comparisons to report what the window then
    // shows.
    qWarning("no reader %s", qPrintable(code));
  }

  // The seven card buttons, 1 on and 0 off, in the order of their tabs.
  QString cardButtonsShown() const {
    QString shown;
    // Casts each index from 0 to `CardButtonCount - 1` to a `CardButton`. The string therefore has
    // one character per button, for example "1011101" for a reader in state 0.
    for (int button = 0; button < circulation::CardButtonCount; ++button)
      shown += window->cardButton(CardButton(button))->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return shown;
  }

  // Picks an item of the 打印 drop-down with the mouse.
  void print(const QString& caption) const {
    // The menu pick is queued first, because clicking the print button opens the drop-down and
    // blocks in the menu's own event loop until an item is chosen.
    pickFromMenu(caption);
    click(window->toolBar->PrintBtn);
  }

  // Picks an item of the photo's context menu with the mouse.
  void photoMenu(const QString& caption) const {
    pickFromMenu(caption);
    // A synthetic context-menu event at the photo's centre, with global coordinates mapped from
    // the widget, opens the same menu a right click would.
    const QPoint centre = window->PhotoImage->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, centre, window->PhotoImage->mapToGlobal(centre));
    QApplication::sendEvent(window->PhotoImage, &event);
  }

  // Clicks the item of the menu about to pop up.
  static void pickFromMenu(const QString& caption) {
    // A zero-delay timer runs as soon as the event loop turns, which happens inside the popup
    // menu's nested loop. By then the menu is the active popup, and the matching action is clicked
    // at the centre of its geometry. If no menu is active, or no action has that exact text,
    // nothing is clicked.
    QTimer::singleShot(0, [caption] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      for (QAction* action : menu->actions())
        if (action->text() == caption)
          QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    });
  }

  // Declared before `window`, so it is destroyed after the form is, by the language's reverse
  // order of member destruction.
  shell::ProgramValues values_;
  std::unique_ptr<TDZDAGLForm> window;
};

}  // namespace

// Each slot pair is a Qt Test data function plus the test. Most data functions add one row per
// database engine through `addEngineRows`.
class ReaderArchiveWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Every test starts with an empty script of answers, and scripting is stopped after it, so
  // answers scripted by one test never reach the next.
  void init() { Prompt::scriptAnswers({}); }
  void cleanup() { Prompt::stopScripting(); }

  void cardButtonsFollowTheChosenReader_data();
  void cardButtonsFollowTheChosenReader();
  void addedReaderIsSavedWithItsCodeAsPassword_data() { testsupport::addEngineRows(); }
  void addedReaderIsSavedWithItsCodeAsPassword();
  void unansweredSaveReadsTheReadersAgain_data() { testsupport::addEngineRows(); }
  void unansweredSaveReadsTheReadersAgain();
  void lossAndRecoveryByButtons_data() { testsupport::addEngineRows(); }
  void lossAndRecoveryByButtons();
  void unansweredCardOperationShowsTheStoredCard_data() { testsupport::addEngineRows(); }
  void unansweredCardOperationShowsTheStoredCard();
  void closingWithPendingCardOperationAsks_data() { testsupport::addEngineRows(); }
  void closingWithPendingCardOperationAsks();
  void deletingReaderWithLoanIsRefused_data() { testsupport::addEngineRows(); }
  void deletingReaderWithLoanIsRefused();
  void cardFrontNamesAMissingTemplate_data() { testsupport::addEngineRows(); }
  void cardFrontNamesAMissingTemplate();
  void photoLoadedFromFileIsSavedWithItsKind_data() { testsupport::addEngineRows(); }
  void photoLoadedFromFileIsSavedWithItsKind();
  void unreadablePhotoSaysSo_data();
  void unreadablePhotoSaysSo();
  void photoStoredToFileWhateverStandsThere_data();
  void photoStoredToFileWhateverStandsThere();
  void photoDialogOffersWhatTheHolderReads_data() { testsupport::addEngineRows(); }
  void photoDialogOffersWhatTheHolderReads();
  void everyControlWithinReachAt1024x768_data() { testsupport::addEngineRows(); }
  void everyControlWithinReachAt1024x768();
  void tabAndEnterGoDownTheForm_data();
  void tabAndEnterGoDownTheForm();
  void addedReaderIsTypedFromItsNumber_data() { testsupport::addEngineRows(); }
  void addedReaderIsTypedFromItsNumber();
  void typedTextCountsForEveryKey_data();
  void typedTextCountsForEveryKey();
  void refusedTypedValueStopsTheKey_data() { testsupport::addEngineRows(); }
  void refusedTypedValueStopsTheKey();
  void closingTheProgramAsksTheWindowFirst_data() { testsupport::addEngineRows(); }
  void closingTheProgramAsksTheWindowFirst();
};

// One row per engine and reader state. The expected string gives each card button's enabled flag,
// in the order of the column comment.
void ReaderArchiveWindowTest::cardButtonsFollowTheChosenReader_data() {
  QTest::addColumn<int>("state");
  QTest::addColumn<QString>("enabled");  // 挂失 恢复 延期 补办 暂停 恢复 注销
  // For example, state 1 gives "0101001": the first 恢复, 补办 and 注销 are enabled, and 挂失, 延期 and 暂停
  // are not.
  const QList<std::tuple<int, const char*>> cases = {
      {0, "1011101"}, {1, "0101001"}, {2, "0000011"}, {3, "0011001"}, {4, "0011000"}};
  // The row names begin with the engine, as in "sqlite:state 0".
  for (const char* engine : {"sqlite", "postgres"})
    for (const auto& [state, enabled] : cases)
      QTest::addRow("%s:state %d", engine, state) << state << QString::fromLatin1(enabled);
}

void ReaderArchiveWindowTest::cardButtonsFollowTheChosenReader() {
  QFETCH(int, state);
  QFETCH(QString, enabled);
  LIBRARY_TEST_DATABASE(fixture);
  // Readers R0 to R4 are seeded with states 0 to 4, so the reader `R<state>` carries the state
  // under test.
  for (int s = 0; s <= 4; ++s) addReader(fixture.database(), QStringLiteral("R%1").arg(s), s);
  RegisterWindow user(fixture.database());
  // From another reader to this one, and as the first reader when the window opens.
  user.choose(QStringLiteral("R%1").arg((state + 1) % 5));
  // The reader before it is `(state + 1) % 5`, so state 4 is reached from R0. This means the
  // buttons must be recomputed on a change of reader, not only left as they were when the window
  // opened.
  user.choose(QStringLiteral("R%1").arg(state));
  QCOMPARE(user.cardButtonsShown(), enabled);
}

void ReaderArchiveWindowTest::addedReaderIsSavedWithItsCodeAsPassword() {
  LIBRARY_TEST_DATABASE(fixture);
  RegisterWindow user(fixture.database());
  // A new, unsaved row has all seven card buttons off, as the next line checks.
  user.click(user.window->toolBar->AppendBtn);
  QCOMPARE(user.cardButtonsShown(), QStringLiteral("0000000"));  // not saved yet
  user.window->CodeDBTextEdit->setFocus();
  testsupport::typeText(user.window->CodeDBTextEdit, QStringLiteral("R1"));
  // Tab leaves the editor, so the typed code is handed to the row before Save is clicked.
  QTest::keyClick(user.window->CodeDBTextEdit, Qt::Key_Tab);
  user.click(user.window->toolBar->SaveBtn);

  QCOMPARE(Prompt::takeShown().size(), 0);
  QCOMPARE(readerValue(fixture.database(), QStringLiteral("R1"), QStringLiteral("Pass")).toString(),
           QStringLiteral("R1"));
  // Only one reader exists, so the first row of the unfiltered query is the one just saved.
  Query end(fixture.database(), QStringLiteral("SELECT EndRQ FROM Readers"));
  end.exec();
  QVERIFY(end.next());
  // 2026-03-15 plus `CardValidityYears` = 3 gives 2029-03-15.
  QCOMPARE(end.date(QStringLiteral("EndRQ")), QDate(2029, 3, 15));
  // After the save the new reader has state 0, and its buttons match the state-0 row of the first
  // test.
  QCOMPARE(user.cardButtonsShown(), QStringLiteral("1011101"));  // saved: its card can be worked on
}

// The answer to the save's COMMIT is lost: the desks' message instead of "保存失败！", and the
// list shows what is stored (the reader saved on SQLite, not on PostgreSQL here), with nothing
// pending that a second 保存 would insert twice.
void ReaderArchiveWindowTest::unansweredSaveReadsTheReadersAgain() {
  LIBRARY_TEST_DATABASE(fixture);
  const db::Database& database = fixture.database();
  RegisterWindow user(database);
  user.click(user.window->toolBar->AppendBtn);
  user.window->CodeDBTextEdit->setFocus();
  testsupport::typeText(user.window->CodeDBTextEdit, QStringLiteral("R1"));
  QTest::keyClick(user.window->CodeDBTextEdit, Qt::Key_Tab);
  // Arms the fixture so that the answer to the next COMMIT is lost.
  fixture.loseNextCommitAnswer(database);
  user.click(user.window->toolBar->SaveBtn);
  // Clears the hook the fixture installed, so that the second save below commits normally.
  database.setBeforeCommit({});

  const QList<platform::ShownPrompt> shown = Prompt::takeShown();
  QCOMPARE(shown.size(), 1);
  QCOMPARE(shown.first().text, QStringLiteral("数据库连接中断，无法确认事务是否已经提交！"));
  // SQLite committed before the answer was lost and PostgreSQL did not, so the expected row count
  // is 1 or 0.
  const int stored = fixture.dialect() == db::Dialect::Sqlite ? 1 : 0;
  QCOMPARE(Query(database, QStringLiteral("SELECT count(*) FROM Readers")).scalar().toInt(), stored);
  QCOMPARE(user.window->dzdaDBGridEh->model()->rowCount(), stored);
  // After the lost answer the grid is reread and nothing is left pending. The second save must
  // then leave the count unchanged rather than insert R1 again.
  QVERIFY(!user.window->hasUnsavedRows());
  user.click(user.window->toolBar->SaveBtn);
  QCOMPARE(Query(database, QStringLiteral("SELECT count(*) FROM Readers")).scalar().toInt(), stored);
}

// 挂失 saved while the answer to COMMIT is lost: the same message as any save, and the reader's
// state, log and card buttons as stored (lost on SQLite, where it committed; not on PostgreSQL).
void ReaderArchiveWindowTest::unansweredCardOperationShowsTheStoredCard() {
  LIBRARY_TEST_DATABASE(fixture);
  const db::Database& database = fixture.database();
  addReader(database, QStringLiteral("R1"), 0);
  RegisterWindow user(database);
  user.choose(QStringLiteral("R1"));
  user.click(circulation::LossButton);
  fixture.loseNextCommitAnswer(database);
  user.click(user.window->toolBar->SaveBtn);
  database.setBeforeCommit({});

  const QList<platform::ShownPrompt> shown = Prompt::takeShown();
  QCOMPARE(shown.size(), 1);
  QCOMPARE(shown.first().text, QStringLiteral("数据库连接中断，无法确认事务是否已经提交！"));
  // On SQLite the 挂失 committed, so the state is 1 with one `JYZGS` row. On PostgreSQL the reader
  // stays at state 0 with no log row.
  const bool stored = fixture.dialect() == db::Dialect::Sqlite;
  QCOMPARE(readerValue(database, QStringLiteral("R1"), QStringLiteral("State")).toInt(), stored ? 1 : 0);
  QCOMPARE(Query(database, QStringLiteral("SELECT count(*) FROM JYZGS")).scalar().toInt(), stored ? 1 : 0);
  QVERIFY(!user.window->hasUnsavedRows());
  // The expected strings are the state-1 and state-0 rows of the button table.
  QCOMPARE(user.cardButtonsShown(), stored ? QStringLiteral("0101001") : QStringLiteral("1011101"));
}

void ReaderArchiveWindowTest::lossAndRecoveryByButtons() {
  LIBRARY_TEST_DATABASE(fixture);
  addReader(fixture.database(), QStringLiteral("R1"), 0);
  addReader(fixture.database(), QStringLiteral("R2"), 0);
  RegisterWindow user(fixture.database());
  user.choose(QStringLiteral("R2"));
  // 挂失 alone turns the buttons to the state-1 pattern, before anything is saved.
  user.click(circulation::LossButton);
  QCOMPARE(user.cardButtonsShown(), QStringLiteral("0101001"));
  // Recovery on the same unsaved loss brings back the state-0 pattern.
  user.click(circulation::LossRecoveryButton);
  QCOMPARE(user.cardButtonsShown(), QStringLiteral("1011101"));
  user.click(user.window->toolBar->SaveBtn);

  QCOMPARE(readerValue(fixture.database(), QStringLiteral("R2"), QStringLiteral("State")).toInt(), 0);
  Query log(fixture.database(), QStringLiteral("SELECT * FROM JYZGS"));
  log.exec();
  QVERIFY(log.next());
  // The loss and its recovery share one log row, holding both the loss date and the recovery date.
  QCOMPARE(log.date(QStringLiteral("GSRQ")), today);
  QCOMPARE(log.date(QStringLiteral("HFRQ")), today);
  QVERIFY(!log.next());
}

void ReaderArchiveWindowTest::closingWithPendingCardOperationAsks() {
  LIBRARY_TEST_DATABASE(fixture);
  addReader(fixture.database(), QStringLiteral("R1"), 0);
  RegisterWindow user(fixture.database());
  user.choose(QStringLiteral("R1"));
  user.window->EndDateEdit->setFocus();
  testsupport::typeText(user.window->EndDateEdit, QStringLiteral("2030-01-01"));
  user.click(circulation::ExtensionButton);  // state 0 stays 0: only the log row is new
  // Cancel is scripted for the unsaved-changes question that Close raises.
  Prompt::scriptAnswers({PromptAnswer::Cancel});
  user.click(user.window->toolBar->CloseBtn);

  const QList<platform::ShownPrompt> shown = Prompt::takeShown();
  QCOMPARE(shown.size(), 1);
  QCOMPARE(shown.first().text, QStringLiteral("数据已经修改，需要保存吗？"));
  // Cancel keeps the window open and the extension pending, and nothing is written to `JYZYQ`.
  QVERIFY(user.window->isVisible());
  QVERIFY(user.window->hasUnsavedRows());
  QCOMPARE(Query(fixture.database(), QStringLiteral("SELECT COUNT(*) FROM JYZYQ")).scalar().toInt(), 0);
}

void ReaderArchiveWindowTest::deletingReaderWithLoanIsRefused() {
  LIBRARY_TEST_DATABASE(fixture);
  const int id = addReader(fixture.database(), QStringLiteral("R1"), 0);
  // An open loan row (state 0) for the reader is what the delete check must find.
  Query(fixture.database(), QStringLiteral("INSERT INTO TSJYJL (ReaderId, State) VALUES (:id, 0)"))
      .bind(QStringLiteral(":id"), id)
      .exec();
  RegisterWindow user(fixture.database());
  user.choose(QStringLiteral("R1"));
  user.click(user.window->toolBar->DelBtn);
  // The refusal leaves the reader in the grid and marks nothing for saving.
  QCOMPARE(Prompt::lastText(), QStringLiteral("该读者有未还的借阅或预约，不可删除！"));
  QCOMPARE(user.window->dzdaDBGridEh->model()->rowCount(), 1);
  QVERIFY(!user.window->hasUnsavedRows());
}

void ReaderArchiveWindowTest::cardFrontNamesAMissingTemplate() {
  LIBRARY_TEST_DATABASE(fixture);
  addReader(fixture.database(), QStringLiteral("R1"), 0);
  // An empty folder stands as the program directory, so no report template can be found under it.
  QTemporaryDir programFolder;  // without Reports
  // The variable is set before the window is built, since the form may read the program folder
  // when it opens.
  qputenv("LIBRARY_PROGRAM_DIR", programFolder.path().toLocal8Bit());
  RegisterWindow user(fixture.database());
  user.print(QStringLiteral("打印借书证正面"));
  // The variable is unset before the check, so a failing comparison still leaves the environment
  // clean for later tests.
  qunsetenv("LIBRARY_PROGRAM_DIR");
  QVERIFY2(Prompt::lastText().contains(QStringLiteral("TSZZM.rmf")), qPrintable(Prompt::lastText()));
}

void ReaderArchiveWindowTest::photoLoadedFromFileIsSavedWithItsKind() {
  LIBRARY_TEST_DATABASE(fixture);
  addReader(fixture.database(), QStringLiteral("R1"), 0);
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("face.JPG"));  // capitals name JPEG all the same
  QImage face(8, 8, QImage::Format_RGB32);
  face.fill(Qt::red);
  QVERIFY(face.save(path, "JPG"));
  QFile file(path);
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();

  RegisterWindow user(fixture.database());
  // The first chooser supplies the path to load from and the second the path to store to. Here no
  // dialog opens, and the empty second path is never used.
  user.window->setPhotoPathChoosers([path] { return path; }, [] { return QString(); });
  user.choose(QStringLiteral("R1"));
  user.photoMenu(QStringLiteral("从文件载入图片"));
  QVERIFY(!user.window->PhotoImage->pixmap().isNull());  // shown at once
  user.click(user.window->toolBar->SaveBtn);
  // The stored photo is one leading byte of value 2 followed by the file's bytes unchanged.
  QCOMPARE(readerValue(fixture.database(), QStringLiteral("R1"), QStringLiteral("Photo")).toByteArray(),
           QByteArray(1, char(2)) + bytes);

  // Clearing the photo and saving must leave `Photo` NULL, not an empty value.
  user.photoMenu(QStringLiteral("清除图片"));
  QVERIFY(user.window->PhotoImage->pixmap().isNull());
  user.click(user.window->toolBar->SaveBtn);
  QVERIFY(readerValue(fixture.database(), QStringLiteral("R1"), QStringLiteral("Photo")).isNull());
}

void ReaderArchiveWindowTest::unreadablePhotoSaysSo_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("bytes");
  // Made in place of the file: "fifo", a link to "/dev/zero", or "large" (one byte beyond
  // the bound, a JPEG's first bytes and then nothing).
  QTest::addColumn<QString>("special");
  // `special` empty means the file is written with `bytes`. The remaining rows exist on SQLite
  // only.
  QTest::newRow("sqlite:text named as a picture")
      << QStringLiteral("face.jpg") << QByteArray("not a picture") << QString();
  QTest::newRow("sqlite:cut-off picture")
      << QStringLiteral("face.bmp") << QByteArray("BM\x36\x00\x00", 5) << QString();
  QTest::newRow("sqlite:FIFO named as a picture")
      << QStringLiteral("face.jpg") << QByteArray() << QStringLiteral("fifo");
  QTest::newRow("sqlite:link to /dev/zero")
      << QStringLiteral("face.jpg") << QByteArray() << QStringLiteral("/dev/zero");
  QTest::newRow("sqlite:picture beyond 20 MB")
      << QStringLiteral("face.jpg") << QByteArray("\xFF\xD8\xFF\xE0", 4) << QStringLiteral("large");
}

// A file chosen in the dialog that holds no picture of its kind: the operator is told, and the
// reader keeps the photo it had (none), nothing pending.
void ReaderArchiveWindowTest::unreadablePhotoSaysSo() {
  QFETCH(QString, name);
  QFETCH(QByteArray, bytes);
  QFETCH(QString, special);
  LIBRARY_TEST_DATABASE(fixture);
  addReader(fixture.database(), QStringLiteral("R1"), 0);
  QTemporaryDir folder;
  const QString path = folder.filePath(name);
  const QByteArray local = QFile::encodeName(path);
  // A FIFO with no writer would block any plain read of it, so this row checks that loading does
  // not wait on it.
  if (special == QLatin1String("fifo")) {
    QVERIFY(::mkfifo(local.constData(), 0600) == 0);
  } else if (special.startsWith(QLatin1Char('/'))) {
    // A symbolic link to /dev/zero gives a file that never ends.
    QVERIFY(::symlink(QFile::encodeName(special).constData(), local.constData()) == 0);
  } else {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    // `truncate` extends the four written bytes to (20 << 20) + 1 = 20971521 bytes, one past 20
    // MiB, and the rest reads as zeros.
    if (special == QLatin1String("large"))
      QVERIFY(::truncate(local.constData(), (qint64(20) << 20) + 1) == 0);
  }

  RegisterWindow user(fixture.database());
  // The dialog is replaced by a chooser that returns the prepared path.
  user.window->setPhotoPathChoosers([path] { return path; }, [] { return QString(); });
  user.choose(QStringLiteral("R1"));
  user.photoMenu(QStringLiteral("从文件载入图片"));
  // Every row must end in the same message, with no picture shown and no pending row.
  QCOMPARE(Prompt::lastText(), QStringLiteral("图片文件无法读取！"));
  QVERIFY(user.window->PhotoImage->pixmap().isNull());
  QVERIFY(!user.window->hasUnsavedRows());
}

void ReaderArchiveWindowTest::photoStoredToFileWhateverStandsThere_data() {
  QTest::addColumn<QString>("standing");
  // Row names begin with the engine, and only SQLite rows are added here.
  QTest::newRow("sqlite:nothing") << QString();
  QTest::newRow("sqlite:an older picture") << QStringLiteral("file");
  QTest::newRow("sqlite:a FIFO") << QStringLiteral("fifo");
}

// "存储图片到文件" writes the photo as stored under the name chosen, and never waits on what
// stands there: a FIFO with no reader would hold the window forever.
void ReaderArchiveWindowTest::photoStoredToFileWhateverStandsThere() {
  QFETCH(QString, standing);
  LIBRARY_TEST_DATABASE(fixture);
  addReader(fixture.database(), QStringLiteral("R1"), 0);
  QTemporaryDir folder;
  const QString source = folder.filePath(QStringLiteral("face.jpg"));
  QImage face(8, 8, QImage::Format_RGB32);
  face.fill(Qt::blue);
  QVERIFY(face.save(source, "JPG"));
  const QString target = folder.filePath(QStringLiteral("copy.jpg"));
  // A FIFO already at the target path. Opening it for writing with no reader would wait forever.
  if (standing == QLatin1String("fifo")) {
    QVERIFY(::mkfifo(QFile::encodeName(target).constData(), 0600) == 0);
  } else if (standing == QLatin1String("file")) {
    // An older file of 4096 bytes stands at the target. The full-content comparison below fails if
    // any of its bytes are left over.
    QFile older(target);
    QVERIFY(older.open(QIODevice::WriteOnly));
    older.write(QByteArray(4096, 'x'));
  }

  RegisterWindow user(fixture.database());
  // The first chooser gives the file to load and the second the name to store under.
  user.window->setPhotoPathChoosers([source] { return source; }, [target] { return target; });
  user.choose(QStringLiteral("R1"));
  user.photoMenu(QStringLiteral("从文件载入图片"));
  user.photoMenu(QStringLiteral("存储图片到文件"));
  // The target is read back as a whole and must equal the loaded file byte for byte, whatever
  // stood there before.
  QFile written(target);
  QVERIFY(written.open(QIODevice::ReadOnly));
  QFile original(source);
  QVERIFY(original.open(QIODevice::ReadOnly));
  QCOMPARE(written.readAll(), original.readAll());
}

// The dialog that loads a photo offers the files of the kinds a photo is stored as, and no
// other: a PNG or GIF chosen there could only be refused.
void ReaderArchiveWindowTest::photoDialogOffersWhatTheHolderReads() {
  LIBRARY_TEST_DATABASE(fixture);
  addReader(fixture.database(), QStringLiteral("R1"), 0);
  RegisterWindow user(fixture.database());
  user.choose(QStringLiteral("R1"));
  QStringList offered;
  QTimer watch;
  // Opening the dialog blocks in its own modal loop, so a timer polling every 20 ms finds it,
  // copies its filters, stops itself, and rejects the dialog, which returns control to the menu
  // action.
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    watch.stop();
    offered = dialog->nameFilters();
    dialog->reject();
  });
  watch.start(20);
  user.photoMenu(QStringLiteral("从文件载入图片"));
  QCOMPARE(offered.size(), 1);
  QStringList extensions;
  // For a filter such as "Images (*.bmp *.jpg)", the text after '(' without its last character is
  // "*.bmp *.jpg". Splitting on spaces and taking what follows the first '.' gives "bmp" and
  // "jpg".
  const QString patterns = offered.first().section(QLatin1Char('('), 1).chopped(1);
  for (const QString& pattern : patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts))
    extensions << pattern.section(QLatin1Char('.'), 1);
  extensions.sort();
  QCOMPARE(extensions, QStringList({"bmp", "emf", "ico", "jpe", "jpeg", "jpg", "wmf"}));
  // Each offered extension must map to a kind that `TMemoryImage` prepares, not to `None`.
  for (const QString& extension : std::as_const(extensions))
    QVERIFY2(common::TMemoryImage().PrepareForExtension(extension) != common::TMemoryImage::None,
             qPrintable(extension));
  QVERIFY(user.window->PhotoImage->pixmap().isNull());
  QVERIFY(!user.window->hasUnsavedRows());
}

// On the smallest screen the window is made for, every button, editor and the photo can be
// scrolled into view and then lies whole inside the window.
void ReaderArchiveWindowTest::everyControlWithinReachAt1024x768() {
  LIBRARY_TEST_DATABASE(fixture);
  addReader(fixture.database(), QStringLiteral("R1"), 0);
  RegisterWindow user(fixture.database(), QSize(1024, 768));
  TDZDAGLForm& window = *user.window;
  QCOMPARE(window.size(), QSize(1024, 768));
  QScrollArea* form = window.formArea();
  const QRect shown = window.rect();
  // A control inside the scrolling form is first scrolled into view with no margin and must then
  // lie whole inside the viewport. Every control must also lie whole inside the window's own
  // rectangle.
  const auto reachable = [&](QWidget* control) {
    if (form->widget()->isAncestorOf(control)) {
      form->ensureWidgetVisible(control, 0, 0);
      const QRect inViewport(control->mapTo(form->viewport(), QPoint(0, 0)), control->size());
      if (!form->viewport()->rect().contains(inViewport)) return false;
    }
    return shown.contains(QRect(control->mapTo(&window, QPoint(0, 0)), control->size()));
  };
  // The viewport itself must fit the window; otherwise even scrolled controls could be cut off.
  QVERIFY(reachable(form->viewport()));
  QList<QWidget*> controls = window.toolBar->findChildren<QWidget*>();
  controls.append(window.PhotoImage);
  // Only line edits and combo boxes are gathered from the whole window. Tool-bar children, the
  // photo and the history tab bar are added separately.
  for (QWidget* control : window.findChildren<QWidget*>())
    if (qobject_cast<QLineEdit*>(control) || qobject_cast<QComboBox*>(control)) controls.append(control);
  QTabBar* tabs = window.HistoryTabs->tabBar();
  controls.append(tabs);
  for (QWidget* control : controls)
    if (control->isVisibleTo(&window)) QVERIFY2(reachable(control), qPrintable(control->objectName()));
  // Each card log's buttons, its tab chosen with the mouse.
  for (int tab = 0; tab < tabs->count(); ++tab) {
    // The tab bar is scrolled into view before each click, since checking the previous tab's
    // buttons may have scrolled it away.
    form->ensureWidgetVisible(tabs, 0, 0);
    // Tabs are chosen by mouse at each tab's centre, and the index check confirms the click
    // landed.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
    QCOMPARE(window.HistoryTabs->currentIndex(), tab);
    for (QPushButton* button : window.HistoryTabs->currentWidget()->findChildren<QPushButton*>())
      QVERIFY2(reachable(button), qPrintable(button->objectName()));
  }
}

void ReaderArchiveWindowTest::tabAndEnterGoDownTheForm_data() {
  QTest::addColumn<int>("key");
  for (const char* engine : {"sqlite", "postgres"}) {
    QTest::addRow("%s:tab", engine) << int(Qt::Key_Tab);
    QTest::addRow("%s:enter", engine) << int(Qt::Key_Return);
  }
}

void ReaderArchiveWindowTest::tabAndEnterGoDownTheForm() {
  QFETCH(int, key);
  LIBRARY_TEST_DATABASE(fixture);
  addReader(fixture.database(), QStringLiteral("R1"), 0);
  RegisterWindow user(fixture.database());
  // The expected focus order from the code field down the form, fifteen widgets in all.
  const QStringList downTheForm = {
      "CodeDBTextEdit",        "NameDBTextEdit",  "BarCodeDBTextEdit", "ReadTypeDBLookupComboBox",
      "IdCardDBTextEdit",      "CSRQDBDateEdit",  "AddressDBTextEdit", "MobileTelNoDBTextEdit",
      "OfficeTelNoDBTextEdit", "EmailDBTextEdit", "GZDWDBTextEdit",    "BZRQDBDateEdit",
      "EndRQDBDateEdit",       "SexDBComboBox",   "YJJEDBTextEdit"};
  // The walk starts with a mouse click, so the first name comes from real focus and is not
  // assumed.
  QTest::mouseClick(user.window->CodeDBTextEdit, Qt::LeftButton);
  QStringList visited{QApplication::focusWidget()->objectName()};
  // Fourteen key presses for fifteen names, each sent to whichever widget has focus at that
  // moment.
  for (int step = 1; step < downTheForm.size(); ++step) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    visited.append(QApplication::focusWidget()->objectName());
  }
  QCOMPARE(visited, downTheForm);
}

void ReaderArchiveWindowTest::addedReaderIsTypedFromItsNumber() {
  LIBRARY_TEST_DATABASE(fixture);
  addReader(fixture.database(), QStringLiteral("R1"), 0);
  RegisterWindow user(fixture.database(), QSize(1024, 768));
  user.click(user.window->toolBar->AppendBtn);
  // Appending a reader puts the caret in the code field without any click.
  QCOMPARE(QApplication::focusWidget(), user.window->CodeDBTextEdit);
  testsupport::typeText(user.window->CodeDBTextEdit, QStringLiteral("R2"));
  // Ctrl+S from the editor saves what it holds.
  QTest::keyClick(user.window->CodeDBTextEdit, Qt::Key_S, Qt::ControlModifier);
  // Saved without a question, and with no name typed the reader is stored as "NoName".
  QCOMPARE(Prompt::takeShown().size(), 0);
  QCOMPARE(readerValue(fixture.database(), QStringLiteral("R2"), QStringLiteral("Name")).toString(),
           QStringLiteral("NoName"));
  QVERIFY(!user.window->hasUnsavedRows());
}

void ReaderArchiveWindowTest::typedTextCountsForEveryKey_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<bool>("saved");
  for (const char* engine : {"sqlite", "postgres"}) {
    // Ctrl+S must save the text still in the editor. Ctrl+Q must treat it as a pending change and
    // ask before leaving.
    QTest::addRow("%s:ctrl+s", engine) << int(Qt::Key_S) << true;
    QTest::addRow("%s:ctrl+q", engine) << int(Qt::Key_Q) << false;
  }
}

void ReaderArchiveWindowTest::typedTextCountsForEveryKey() {
  QFETCH(int, key);
  QFETCH(bool, saved);
  LIBRARY_TEST_DATABASE(fixture);
  addReader(fixture.database(), QStringLiteral("R1"), 0);
  RegisterWindow user(fixture.database());
  // The name box is clicked, fully selected and overtyped, so the new text replaces the seeded
  // name.
  QTest::mouseClick(box(user.window.get(), "NameDBTextEdit"), Qt::LeftButton);
  box(user.window.get(), "NameDBTextEdit")->selectAll();
  testsupport::typeText(box(user.window.get(), "NameDBTextEdit"), QStringLiteral("李四"));
  // The caret is still in the box when the key comes.
  Prompt::scriptAnswers({PromptAnswer::Cancel});
  // A single Cancel is scripted first, for the question Ctrl+Q raises; Ctrl+S raises no question
  // and leaves it unused.
  QTest::keyClick(box(user.window.get(), "NameDBTextEdit"), Qt::Key(key), Qt::ControlModifier);
  const QList<platform::ShownPrompt> shown = Prompt::takeShown();
  if (saved) {
    QCOMPARE(shown.size(), 0);
    QCOMPARE(readerValue(fixture.database(), QStringLiteral("R1"), QStringLiteral("Name")).toString(),
             QStringLiteral("李四"));
  } else {
    // After Cancel the window stays open, the typed name stays in the box, and the database still
    // holds the seeded name.
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, QStringLiteral("数据已经修改，需要保存吗？"));
    QVERIFY(user.window->isVisible());
    QCOMPARE(box(user.window.get(), "NameDBTextEdit")->text(), QStringLiteral("李四"));
    QCOMPARE(readerValue(fixture.database(), QStringLiteral("R1"), QStringLiteral("Name")).toString(),
             QStringLiteral("读者"));
  }
}

void ReaderArchiveWindowTest::refusedTypedValueStopsTheKey() {
  LIBRARY_TEST_DATABASE(fixture);
  addReader(fixture.database(), QStringLiteral("R1"), 0);
  RegisterWindow user(fixture.database());
  QTest::mouseClick(box(user.window.get(), "NameDBTextEdit"), Qt::LeftButton);
  box(user.window.get(), "NameDBTextEdit")->selectAll();
  testsupport::typeText(box(user.window.get(), "NameDBTextEdit"), QStringLiteral("李四"));
  QTest::mouseClick(box(user.window.get(), "YJJEDBTextEdit"), Qt::LeftButton);
  box(user.window.get(), "YJJEDBTextEdit")->selectAll();
  // Text typed into `YJJEDBTextEdit` that the form will refuse, while the name change is still
  // unsaved.
  testsupport::typeText(box(user.window.get(), "YJJEDBTextEdit"), QStringLiteral("abc"));
  // The save is started from the editor holding the refused text.
  QTest::keyClick(box(user.window.get(), "YJJEDBTextEdit"), Qt::Key_S, Qt::ControlModifier);
  // Told why, and nothing saved: not even the name typed before.
  QCOMPARE(Prompt::takeShown().size(), 1);
  QCOMPARE(readerValue(fixture.database(), QStringLiteral("R1"), QStringLiteral("Name")).toString(),
           QStringLiteral("读者"));
  // The name change stays pending after the refusal, so it is neither lost nor written.
  QVERIFY(user.window->hasUnsavedRows());
}

void ReaderArchiveWindowTest::closingTheProgramAsksTheWindowFirst() {
  LIBRARY_TEST_DATABASE(fixture);
  addReader(fixture.database(), QStringLiteral("R1"), 0);
  // This test builds the main program instead of `RegisterWindow`, so it fixes the date itself.
  platform::setWorkstationTodayForTesting(today);
  shell::ProgramValues values;
  // `WA_DeleteOnClose` is set on the next lines, so a close that went through would delete the
  // program itself. The test deletes it explicitly only after its close was refused.
  auto* program = new shell::TBookMainForm(values, fixture.database(), shell::Edition::Standalone, QString());
  QPointer<shell::TBookMainForm> alive(program);
  program->setAttribute(Qt::WA_DeleteOnClose);
  // The register is registered under "M_DZDAGL" with a factory, so the program opens it as one of
  // its child windows.
  program->windows().registerChild(
      QStringLiteral("M_DZDAGL"), [](const shell::ProgramValues& handed) { return new TDZDAGLForm(handed); });
  program->show();
  QVERIFY(QTest::qWaitForWindowActive(program));
  // Opening by that name must give a `TDZDAGLForm`; otherwise the cast yields null and the test
  // stops.
  auto* window = qobject_cast<TDZDAGLForm*>(program->windows().open(QStringLiteral("M_DZDAGL")));
  QVERIFY(window);
  QTest::mouseClick(box(window, "NameDBTextEdit"), Qt::LeftButton);
  box(window, "NameDBTextEdit")->selectAll();
  testsupport::typeText(box(window, "NameDBTextEdit"), QStringLiteral("李四"));

  // Yes to the window's question saves what was typed; then the program asks whether to quit.
  Prompt::scriptAnswers({PromptAnswer::Yes, PromptAnswer::No});
  // Yes answers the register's question and saves the name, and No refuses to quit, so `close`
  // returns false and the program stays.
  QVERIFY(!program->close());
  QStringList asked;
  for (const platform::ShownPrompt& prompt : Prompt::takeShown()) asked << prompt.text;
  QCOMPARE(asked,
           (QStringList{QStringLiteral("数据已经修改，需要保存吗？"), QStringLiteral("真的要退出系统吗？")}));
  QCOMPARE(readerValue(fixture.database(), QStringLiteral("R1"), QStringLiteral("Name")).toString(),
           QStringLiteral("李四"));
  // The refused quit leaves the register open as the only sub-window.
  QCOMPARE(program->findChild<QMdiArea*>()->subWindowList().size(), 1);
  delete program;
}

// Creates the application object that the widgets need and runs every slot of the test class.
QTEST_MAIN(ReaderArchiveWindowTest)
#include "tst_readerarchivewindow.moc"

/*
 * Checks that the four file-choosing actions listed in the data refuse a path that is the open
 * SQLite database or its -wal, -shm or -journal companion, whether given directly or through a
 * symbolic link. initTestCase builds one fixture for all rows, stores a reader photo and makes the
 * links. Each row then drives one window through choose, with its file chooser replaced by a
 * lambda returning that path. The row compares the prompts shown, the locks held on the database
 * and its -shm file, the file's size and time, and the stored photo, before and after.
 */
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "archivetools/import/TFromExcelForm.h"
#include "circulation/readers/TDZDAGLForm.h"
#include "platform/db/Query.h"
#include "platform/prompt/Prompt.h"
#include "shell/BackgroundMdiArea.h"
#include "shell/TBookMainForm.h"
#include "support/FileLocks.h"
#include "support/TestDatabase.h"

using platform::Prompt;

namespace {

// Clicks the item of the context menu `widget` is about to pop up.
void pickFromContextMenu(QWidget* widget, const QString& caption) {
  // Looks until the menu is up: it may come a turn of the event loop after the event.
  auto* look = new QTimer(widget);
  // Polls every 10 ms. Until a popup is active, each tick does nothing and the timer keeps
  // running; the timer is parented to widget, so it goes with it.
  look->setInterval(10);
  QObject::connect(look, &QTimer::timeout, look, [look, caption] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    // Deleted as soon as a menu is seen, so each menu is searched once; the click or the close
    // happens on this same tick.
    look->deleteLater();
    for (QAction* action : menu->actions())
      if (action->text() == caption) {
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        return;
      }
    // No action has the caption: closing the menu still lets the wait below end, and the caller's
    // own checks then fail.
    menu->close();
  });
  look->start();
  const QPoint centre = widget->rect().center();
  // A synthetic mouse-reason context event at the widget's centre, with its screen position, takes
  // the place of a right click; sendEvent delivers it at once.
  QContextMenuEvent event(QContextMenuEvent::Mouse, centre, widget->mapToGlobal(centre));
  QApplication::sendEvent(widget, &event);
  // QTRY_VERIFY spins the event loop, which the timer needs in order to fire; it passes once the
  // popup is gone after the click or the close.
  QTRY_VERIFY(!QApplication::activePopupWidget());
}

// Encodes an 8 by 8 red image as JPEG in memory, a small valid picture to store as a reader's
// photo.
QByteArray jpeg() {
  QImage face(8, 8, QImage::Format_RGB32);
  face.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  face.save(&buffer, "JPG");
  return bytes;
}

}  // namespace

// Wherever the operator picks a file, a file of the open database is refused under any name,
// before anything opens it: nothing is read or written, and the locks SQLite holds stay.
class DatabaseFileChoicesTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  // Scripting starts with no answers for every row and is stopped after it, so prompts read with
  // takeShown come from that row only.
  void init() { Prompt::scriptAnswers({}); }
  void cleanup() { Prompt::stopScripting(); }
  void refusedWhereverChosen_data();
  void refusedWhereverChosen();

 private:
  // What the connection holds on the file and its index, once two looks agree.
  QStringList settledLocks() const;
  void choose(const QString& where, const QString& path);

  // Lives for the whole test case, so the connection and the locks it holds persist across all 32
  // rows.
  std::unique_ptr<testsupport::TestDatabase> fixture_;
  // Holds link.jpg, link-wal.jpg, link-shm.jpg and link-journal.jpg, each a symlink to the
  // database or one companion.
  QTemporaryDir links_;
  // The bytes stored as R1's photo; the last check of each row reads the column back and compares
  // it with these.
  QByteArray photo_;
};

void DatabaseFileChoicesTest::initTestCase() {
  fixture_ = std::make_unique<testsupport::TestDatabase>(db::Dialect::Sqlite);
  QVERIFY(fixture_->ready());
  photo_ = QByteArray(1, char(2)) + jpeg();
  db::Query(fixture_->database(),
            QStringLiteral("INSERT INTO Readers (Code, BarCode, Name, TypeId, State, Photo) "
                           "VALUES ('R1', 'R1', '读者', 1, 0, :photo)"))
      .bind(QStringLiteral(":photo"), photo_)
      .exec();
  const QString database = fixture_->sqlitePath();
  // Links are made to the companions, and the rows require a lock on -shm, so that file must
  // already be there.
  QVERIFY(QFile::exists(database + QStringLiteral("-shm")));
  // The empty suffix links the database itself; symlink accepts a missing target, so a link to an
  // absent -wal or -journal simply dangles.
  for (const QString& companion :
       {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
    QVERIFY(
        ::symlink(
            QFile::encodeName(database + companion).constData(),
            QFile::encodeName(links_.filePath(QStringLiteral("link%1.jpg").arg(companion))).constData()) ==
        0);
}

// Reads the locks on the database and on -shm until two reads in a row agree, waiting 20 ms
// between reads, for at most 100 reads; "none yet" makes the first test differ. If the first read
// is empty it already equals the previous empty list, so one read ends the loop.
QStringList DatabaseFileChoicesTest::settledLocks() const {
  const QString database = fixture_->sqlitePath();
  QStringList settled;
  QStringList last{QStringLiteral("none yet")};
  for (int look = 0; look < 100 && settled != last; ++look) {
    last = settled;
    // The "|" keeps the two lists apart, so a lock moving from one file to the other changes the
    // result.
    settled = testsupport::locksHeldOn(database) + QStringList{QStringLiteral("|")} +
              testsupport::locksHeldOn(database + QStringLiteral("-shm"));
    if (settled != last) QTest::qWait(20);
  }
  return settled;
}

// Four places times four files times direct or linked gives 32 rows, named like "<place>:
// Book.db-wal through a link".
void DatabaseFileChoicesTest::refusedWhereverChosen_data() {
  QTest::addColumn<QString>("where");
  QTest::addColumn<QString>("companion");
  QTest::addColumn<bool>("throughLink");
  for (const QString& where : {QStringLiteral("存储图片到文件"), QStringLiteral("从文件载入图片"),
                               QStringLiteral("更换背景图片"), QStringLiteral("打开文件")})
    for (const QString& companion :
         {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
      for (const bool throughLink : {false, true})
        QTest::addRow("%s: Book.db%s%s", qPrintable(where), qPrintable(companion),
                      throughLink ? " through a link" : "")
            << where << companion << throughLink;
}

// Builds the window that owns the action, makes its chooser return path, triggers the action and
// checks that the window took nothing from the file.
void DatabaseFileChoicesTest::choose(const QString& where, const QString& path) {
  shell::ProgramValues values;
  values.database = fixture_->database();
  values.OperatorName = QStringLiteral("张三");
  // The background action lives on the MDI area's context menu; afterwards the area must still
  // show no picture.
  if (where == QStringLiteral("更换背景图片")) {
    shell::TBookMainForm form(values, fixture_->database(), shell::Edition::Standalone, QString());
    form.setPictureChooser([path] { return path; });
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    pickFromContextMenu(form.mdiArea()->viewport(), where);
    QVERIFY(!form.mdiArea()->hasPicture());
  } else if (where == QStringLiteral("打开文件")) {
    archivetools::TFromExcelForm form(fixture_->database());
    form.setTargetTable(QStringLiteral("Readers"));
    form.LoadImportRules();
    form.setOpenPathChooser([path](const QString&) { return path; });
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::mouseClick(form.button(where), Qt::LeftButton);
    QTRY_VERIFY(form.button(where)->isEnabled());
  } else {
    // Both photo actions share this window, so both choosers return path.
    circulation::TDZDAGLForm window(values);
    window.setPhotoPathChoosers([path] { return path; }, [path] { return path; });
    window.resize(1400, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // R1's stored photo must be on display before the menu is opened.
    QVERIFY(!window.PhotoImage->pixmap().isNull());
    pickFromContextMenu(window.PhotoImage, where);
    // No unsaved rows means the refused load changed no record.
    QVERIFY(!window.hasUnsavedRows());
  }
}

void DatabaseFileChoicesTest::refusedWhereverChosen() {
  QFETCH(QString, where);
  QFETCH(QString, companion);
  QFETCH(bool, throughLink);
  const QString database = fixture_->sqlitePath();
  const QString path =
      throughLink ? links_.filePath(QStringLiteral("link%1.jpg").arg(companion)) : database + companion;
  // The baseline is taken before the choice, and the -shm lock must be non-empty, so unchanged
  // locks mean something.
  const QStringList locks = settledLocks();
  QVERIFY(!testsupport::locksHeldOn(database + QStringLiteral("-shm")).isEmpty());
  const QFileInfo before(database);

  choose(where, path);
  QStringList shown;
  for (const platform::ShownPrompt& prompt : Prompt::takeShown()) shown << prompt.text;
  // Exactly one prompt, with exactly that text.
  QCOMPARE(shown, QStringList{QStringLiteral("不能选择数据库文件！")});

  // With POSIX locks, closing any descriptor a process holds on a file drops all its locks there,
  // so merely opening the file would show here.
  QCOMPARE(settledLocks(), locks);
  const QFileInfo after(database);
  QCOMPARE(after.size(), before.size());
  QCOMPARE(after.lastModified(), before.lastModified());
  // A refused choice must not leave a rollback journal behind.
  QVERIFY(!QFile::exists(database + QStringLiteral("-journal")));
  QCOMPARE(db::Query(fixture_->database(), QStringLiteral("SELECT Photo FROM Readers WHERE Code = 'R1'"))
               .scalar()
               .toByteArray(),
           photo_);
}

// QTEST_MAIN creates a QApplication, which the windows shown by choose need.
QTEST_MAIN(DatabaseFileChoicesTest)
#include "tst_databasefilechoices.moc"

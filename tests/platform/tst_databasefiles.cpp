/*
 * Checks that DatabaseFiles::names recognises each path in the rows below that leads to a file of
 * an open SQLite database. These are the main file, its -wal and -shm companions and its
 * not-yet-existing -journal, reached through "..", symbolic links, a linked folder and a hard
 * link, while near-miss names are rejected. For each named path ChosenFile::read must answer
 * DatabaseFile, leave its buffer empty and create no journal. initTestCase builds one shared
 * fixture: an open database held in open_, plus links to its files in a second temporary folder.
 * Other cases check that looking leaves SQLite's locks as they were, that a database stops being
 * named once its handles close, and that ChosenFile::read accepts only small regular files.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/db/Database.h"
#include "platform/db/DatabaseFiles.h"
#include "platform/files/ChosenFile.h"
#include "support/FileLocks.h"

using db::DatabaseFiles;
using platform::ChosenFile;
using testsupport::locksHeldOn;

// Every file the operator names passes one rule before anything opens it: no file of the open
// database, under whatever name, and the rule itself keeps the locks SQLite holds.
class DatabaseFilesTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void namesTheDatabaseUnderEveryName_data();
  void namesTheDatabaseUnderEveryName();
  void lookingKeepsTheLocks();
  void aClosedDatabaseIsNoLongerNamed();
  void chosenFileReadsOnlySmallRegularFiles_data();
  void chosenFileReadsOnlySmallRegularFiles();

 private:
  // Builds a path inside the folder that holds the database and its companion files.
  QString inFolder(const QString& name) const { return folder_.filePath(name); }
  // Builds a path in the second temporary folder, where every link lives, so no name there sits
  // beside the database.
  QString elsewhere(const QString& name) const { return other_.filePath(name); }

  QTemporaryDir folder_;
  QTemporaryDir other_;
  QString database_;
  // Held open for the whole run so the database counts as open and SQLite keeps its locks on the
  // -shm file. Declared after both folders, it is destroyed first, so the database closes before
  // its folder is removed.
  db::Database open_;
};

namespace {

// Makes name a symbolic link to target, which need not exist. A QVERIFY2 failure here returns from
// this helper only: the test is marked failed but the caller carries on.
void link(const QString& target, const QString& name) {
  QVERIFY2(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(name).constData()) == 0,
           qPrintable(name));
}

// Creates or truncates path and writes bytes; an empty array leaves a zero-length file.
void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

}  // namespace

void DatabaseFilesTest::initTestCase() {
  QVERIFY(folder_.isValid() && other_.isValid());
  database_ = inFolder(QStringLiteral("Book.db"));
  // A zero-length file opens as an empty SQLite database; the table is made through a handle that
  // is destroyed at the end of the next statement.
  writeFile(database_, {});
  db::Database::openSqlite(database_).execute(QStringLiteral("CREATE TABLE Saves (n INTEGER)"));
  // The insert through this lasting handle leaves -wal and -shm on disk, which the checks below
  // require, while no rollback journal exists.
  open_ = db::Database::openSqlite(database_);
  open_.execute(QStringLiteral("INSERT INTO Saves VALUES (1)"));
  QVERIFY(QFile::exists(database_ + QStringLiteral("-wal")));
  QVERIFY(QFile::exists(database_ + QStringLiteral("-shm")));
  // The journal must be absent so the journal rows test a name that does not exist yet.
  QVERIFY(!QFile::exists(database_ + QStringLiteral("-journal")));

  // The links carry unrelated names in another folder, so only following them shows they lead to
  // the database's files.
  link(database_, elsewhere(QStringLiteral("photo.jpg")));
  link(database_ + QStringLiteral("-wal"), elsewhere(QStringLiteral("wal.jpg")));
  link(database_ + QStringLiteral("-shm"), elsewhere(QStringLiteral("shm.jpg")));
  // A link that leads nowhere yet: writing through it makes the journal.
  link(database_ + QStringLiteral("-journal"), elsewhere(QStringLiteral("journal.jpg")));
  // A link to a link, which takes two steps to resolve.
  link(elsewhere(QStringLiteral("photo.jpg")), elsewhere(QStringLiteral("twice.jpg")));
  // A link to the whole database folder, so paths under program/ reach Book.db through a different
  // directory.
  link(folder_.path(), elsewhere(QStringLiteral("program")));
  // A hard link has no link to follow: it is a second name for the same file, in another folder.
  QVERIFY(::link(QFile::encodeName(database_).constData(),
                 QFile::encodeName(elsewhere(QStringLiteral("hard.db"))).constData()) == 0);
  // Two files whose names begin with the database's name but are not its companions; they must not
  // be named.
  writeFile(inFolder(QStringLiteral("Book.db.xlsx")), "x");
  writeFile(inFolder(QStringLiteral("Book.db-walrus")), "x");
}

void DatabaseFilesTest::namesTheDatabaseUnderEveryName_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<bool>("named");
  QTest::newRow("the file") << inFolder(QStringLiteral("Book.db")) << true;
  QTest::newRow("its log") << inFolder(QStringLiteral("Book.db-wal")) << true;
  QTest::newRow("its index") << inFolder(QStringLiteral("Book.db-shm")) << true;
  QTest::newRow("its journal, not there") << inFolder(QStringLiteral("Book.db-journal")) << true;
  // Climbs out of the folder and back in by its own name, so the text differs but still reaches
  // the -shm file.
  QTest::newRow("through ..") << folder_.path() + QStringLiteral("/../") + QDir(folder_.path()).dirName() +
                                     QStringLiteral("/Book.db-shm")
                              << true;
  QTest::newRow("link to the file") << elsewhere(QStringLiteral("photo.jpg")) << true;
  QTest::newRow("link to its log") << elsewhere(QStringLiteral("wal.jpg")) << true;
  QTest::newRow("link to its index") << elsewhere(QStringLiteral("shm.jpg")) << true;
  QTest::newRow("link to its journal, not there") << elsewhere(QStringLiteral("journal.jpg")) << true;
  QTest::newRow("link to a link") << elsewhere(QStringLiteral("twice.jpg")) << true;
  // program/ is the link to the database folder, so this and the next row reach its files through
  // a linked directory, the second one a file that does not exist.
  QTest::newRow("through a linked folder") << elsewhere(QStringLiteral("program/Book.db")) << true;
  QTest::newRow("journal through a linked folder")
      << elsewhere(QStringLiteral("program/Book.db-journal")) << true;
  QTest::newRow("hard link") << elsewhere(QStringLiteral("hard.db")) << true;
  QTest::newRow("a name beside it") << inFolder(QStringLiteral("Book.db.xlsx")) << false;
  QTest::newRow("a longer name") << inFolder(QStringLiteral("Book.db-walrus")) << false;
  // A file that does not exist and is not a companion of the database.
  QTest::newRow("a new name beside it") << inFolder(QStringLiteral("Book.pdf")) << false;
  // The same file name in another folder, which must not be named.
  QTest::newRow("the same name elsewhere") << elsewhere(QStringLiteral("Book.db")) << false;
  // The folder holds the database but is none of its files.
  QTest::newRow("the folder") << folder_.path() << false;
  QTest::newRow("empty") << QString() << false;
}

void DatabaseFilesTest::namesTheDatabaseUnderEveryName() {
  QFETCH(QString, path);
  QFETCH(bool, named);
  QCOMPARE(DatabaseFiles::names(path), named);
  // Only named paths go on to the read check.
  if (!named) return;
  QByteArray content;
  // The read must refuse before taking any bytes, so content stays empty.
  QCOMPARE(ChosenFile::read(path, ChosenFile::kMaximumPictureBytes, &content),
           ChosenFile::Outcome::DatabaseFile);
  QVERIFY(content.isEmpty());
  // No row, including those through the dangling journal links, may have created the journal.
  QVERIFY(!QFile::exists(database_ + QStringLiteral("-journal")));
}

void DatabaseFilesTest::lookingKeepsTheLocks() {
  const QString index = database_ + QStringLiteral("-shm");
  // The locks on the index file while open_ is open; the list must not be empty for the comparison
  // below to mean anything.
  const QStringList onIndex = locksHeldOn(index);
  QVERIFY(!onIndex.isEmpty());
  QByteArray content;
  // The main file, the index by its own name and the index through a link.
  for (const QString& path : {database_, index, elsewhere(QStringLiteral("shm.jpg"))}) {
    QVERIFY(DatabaseFiles::names(path));
    QCOMPARE(ChosenFile::read(path, ChosenFile::kMaximumPictureBytes, &content),
             ChosenFile::Outcome::DatabaseFile);
  }
  // The whole list is compared, so any lock taken or dropped while checking and refusing fails the
  // test.
  QCOMPARE(locksHeldOn(index), onIndex);
}

void DatabaseFilesTest::aClosedDatabaseIsNoLongerNamed() {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("Other.db"));
  writeFile(path, {});
  {
    // Two handles on one file: it is named while they are open.
    const db::Database other = db::Database::openSqlite(path);
    const db::Database second = db::Database::openSqlite(path);
    QVERIFY(DatabaseFiles::names(path));
  }
  // Leaving the block destroyed both handles, so the path is no longer named, while the fixture
  // database, still open in open_, is.
  QVERIFY(!DatabaseFiles::names(path));
  QVERIFY(DatabaseFiles::names(database_));
}

void DatabaseFilesTest::chosenFileReadsOnlySmallRegularFiles_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<bool>("read");
  const QString small = elsewhere(QStringLiteral("small.jpg"));
  writeFile(small, "picture");
  const QString fifo = elsewhere(QStringLiteral("fifo.jpg"));
  // A FIFO is not a regular file, and opening one for reading can wait for a writer.
  QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
  const QString zero = elsewhere(QStringLiteral("zero.jpg"));
  // A link to a device whose reads never end, so it cannot be taken as a picture.
  link(QStringLiteral("/dev/zero"), zero);
  const QString large = elsewhere(QStringLiteral("large.jpg"));
  writeFile(large, "x");
  // Extends the file to one byte past kMaximumPictureBytes, which must already be refused.
  QVERIFY(::truncate(QFile::encodeName(large).constData(), ChosenFile::kMaximumPictureBytes + 1) == 0);
  QTest::newRow("a small file") << small << true;
  QTest::newRow("a FIFO") << fifo << false;
  QTest::newRow("a link to /dev/zero") << zero << false;
  // A folder is refused though it exists.
  QTest::newRow("a folder") << other_.path() << false;
  QTest::newRow("one byte beyond the bound") << large << false;
  QTest::newRow("not there") << elsewhere(QStringLiteral("none.jpg")) << false;
}

void DatabaseFilesTest::chosenFileReadsOnlySmallRegularFiles() {
  QFETCH(QString, path);
  QFETCH(bool, read);
  QByteArray content;
  QCOMPARE(ChosenFile::read(path, ChosenFile::kMaximumPictureBytes, &content),
           read ? ChosenFile::Outcome::Read : ChosenFile::Outcome::NotReadable);
  // Every refusal leaves content empty rather than partly filled.
  QCOMPARE(content, read ? QByteArray("picture") : QByteArray());
}

QTEST_GUILESS_MAIN(DatabaseFilesTest)
#include "tst_databasefiles.moc"

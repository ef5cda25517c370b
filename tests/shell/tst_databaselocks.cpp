#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QListView>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "platform/db/Query.h"
#include "shell/ApplicationSetup.h"
#include "support/FileLocks.h"

using testsupport::locksHeldOn;

namespace {

// Another workstation opens the file, counts its saves, and closes it.
int countedByAnotherWorkstation(const QString& path) {
  QProcess visitor;
  visitor.start(QStringLiteral(DATABASE_VISITOR), {path});
  if (!visitor.waitForFinished(30000) || visitor.exitCode() != 0) {
    qWarning("visitor failed: %s", visitor.readAllStandardError().constData());
    return -1;
  }
  return visitor.readAllStandardOutput().trimmed().toInt();
}

}  // namespace

// The program keeps its locks on its SQLite file whatever its file dialogs show, so another
// workstation closing the file never takes this one's later saves with it.
class TestDatabaseLocks : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { shell::ApplicationSetup::apply(*qApp); }

  void aFileDialogOnTheProgramFolderLeavesTheLocksAlone() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("Book.db"));
    QFile empty(path);
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    db::Database::openSqlite(path).execute(QStringLiteral("CREATE TABLE Saves (n INTEGER)"));
    QFile sheet(folder.filePath(QStringLiteral("读者.xlsx")));
    QVERIFY(sheet.open(QIODevice::WriteOnly));
    sheet.close();

    const db::Database database = db::Database::openSqlite(path);
    const auto save = [&database](int n) {
      db::Query(database, QStringLiteral("INSERT INTO Saves (n) VALUES (:n)"))
          .bind(QStringLiteral(":n"), n)
          .exec();
    };
    save(1);
    const QString shm = path + QStringLiteral("-shm");
    // The locks the connection keeps between statements, once two looks agree: on a loaded
    // machine a look can fall on a lock SQLite holds for a moment only.
    QStringList onFile;
    QStringList onIndex;
    QTRY_VERIFY([&] {
      const QStringList file = locksHeldOn(path);
      const QStringList index = locksHeldOn(shm);
      const bool settled = file == onFile && index == onIndex;
      onFile = file;
      onIndex = index;
      return settled;
    }());
    QVERIFY(!onIndex.isEmpty());

    {
      // As 保存为PDF shows it: the dialog lists the folder, the operator cancels.
      QFileDialog dialog(nullptr, QStringLiteral("保存为PDF"), folder.path());
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      auto* files = dialog.findChild<QFileSystemModel*>();
      QVERIFY(files);
      QSignalSpy loaded(files, &QFileSystemModel::directoryLoaded);
      dialog.show();
      QVERIFY(loaded.count() > 0 || loaded.wait(10000));
      auto* list = dialog.findChild<QListView*>(QStringLiteral("listView"));
      QVERIFY(list);
      const auto listed = [list] {
        QStringList names;
        for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row)
          names << list->model()->index(row, 0, list->rootIndex()).data().toString();
        return names;
      };
      QTRY_VERIFY(listed().contains(QStringLiteral("Book.db")) &&
                  listed().contains(QStringLiteral("读者.xlsx")));
      QTest::qWait(300);  // what the dialog gathers about each file comes in afterwards
      dialog.reject();
    }
    QTRY_COMPARE(locksHeldOn(path), onFile);
    QTRY_COMPARE(locksHeldOn(shm), onIndex);

    // Another workstation opens and closes the file between two saves of this one.
    QCOMPARE(countedByAnotherWorkstation(path), 1);
    save(2);
    QCOMPARE(countedByAnotherWorkstation(path), 2);
    save(3);
    QCOMPARE(countedByAnotherWorkstation(path), 3);
  }
};

int main(int argc, char** argv) {
  shell::ApplicationSetup::prepareLocale();
  QApplication application(argc, argv);
  TestDatabaseLocks test;
  return QTest::qExec(&test, argc, argv);
}
#include "tst_databaselocks.moc"

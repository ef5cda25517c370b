#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include "platform/batch/BatchTable.h"
#include "platform/db/Query.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridTableView.h"
#include "platform/prompt/Prompt.h"
#include "support/TestDatabase.h"

using platform::Prompt;

// A value typed into a grid cell that its column cannot hold: the operator is told why, and
// the cell keeps what it held.
class TestGridRefusal : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // The offscreen platform warns on every window that asks for size hints.
    static QtMessageHandler testLog = nullptr;
    testLog =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
          if (!text.contains(QLatin1String("propagateSizeHints"))) testLog(type, context, text);
        });
  }
  void init() { Prompt::scriptAnswers({}); }
  void cleanup() { Prompt::stopScripting(); }

  void typedValueIsTakenOrRefusedWithAMessage_data() {
    QTest::addColumn<int>("engine");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("stored");  // invalid: refused
    QTest::addColumn<QString>("message");
    for (const char* engine : {"sqlite", "postgres"}) {
      const int dialect = int(qstrcmp(engine, "sqlite") == 0 ? db::Dialect::Sqlite : db::Dialect::Postgres);
      QTest::addRow("%s:count", engine)
          << dialect << QStringLiteral("12") << QVariant(qint64(12)) << QString();
      QTest::addRow("%s:fraction", engine) << dialect << QStringLiteral("7.5") << QVariant()
                                           << QStringLiteral("可借册数：“7.5”不是有效的整数");
      QTest::addRow("%s:word", engine) << dialect << QStringLiteral("abc") << QVariant()
                                       << QStringLiteral("可借册数：“abc”不是有效的整数");
    }
  }
  void typedValueIsTakenOrRefusedWithAMessage() {
    LIBRARY_TEST_DATABASE(fixture);
    QFETCH(QString, typed);
    QFETCH(QVariant, stored);
    QFETCH(QString, message);
    db::Database& database = fixture.database();
    db::Query(database, QStringLiteral("INSERT INTO Readers (Code, TSCS) VALUES ('R1', 3)")).exec();
    platform::BatchTable table(database);
    table.setTable(QStringLiteral("Readers"), QStringLiteral("ID"));
    table.open(QStringLiteral("SELECT ID, Code, TSCS FROM Readers ORDER BY Code"));
    table.setDisplayLabel(QStringLiteral("TSCS"), QStringLiteral("可借册数"));
    platform::DataGrid grid;
    grid.setModel(&table);
    grid.setReadOnly(false);
    grid.resize(500, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowActive(&grid));

    // As the operator does it: click the cell, F2, type over what it holds, Enter.
    platform::GridTableView* view = grid.view();
    const QModelIndex cell = view->model()->index(0, table.columnOf(QStringLiteral("TSCS")));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
    QTest::keyClick(view, Qt::Key_F2);
    QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("3"));
    editor->selectAll();
    QTest::keyClicks(editor, typed);
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!editor);  // the grid commits the typed text once the key has been handled

    if (stored.isValid()) {
      QCOMPARE(table.value(0, QStringLiteral("TSCS")), stored);
      QVERIFY(table.hasPendingChanges());
      QVERIFY(Prompt::takeShown().isEmpty());
    } else {
      QCOMPARE(table.value(0, QStringLiteral("TSCS")), QVariant(qint64(3)));
      QVERIFY(!table.hasPendingChanges());
      const QList<platform::ShownPrompt> shown = Prompt::takeShown();
      QCOMPARE(shown.size(), 1);
      QCOMPARE(shown.first().text, message);
    }
  }
};

QTEST_MAIN(TestGridRefusal)
#include "tst_gridrefusal.moc"

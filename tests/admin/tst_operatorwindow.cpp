#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "admin/TCZRYGLForm.h"
#include "platform/db/Query.h"
#include "platform/prompt/Prompt.h"
#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"
#include "support/TestDatabase.h"

using platform::Prompt;
using platform::PromptAnswer;

class TestOperatorWindow : public QObject {
  Q_OBJECT

 private slots:
  void closingWithPendingRowsAsks_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<PromptAnswer>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<int>("operatorsLeft");
    for (const char* engine : {"sqlite", "postgres"}) {
      QTest::addRow("%s:cancel", engine) << QString::fromLatin1(engine) << PromptAnswer::Cancel << false << 2;
      QTest::addRow("%s:no", engine) << QString::fromLatin1(engine) << PromptAnswer::No << true << 2;
      QTest::addRow("%s:yes", engine) << QString::fromLatin1(engine) << PromptAnswer::Yes << true << 1;
    }
  }
  void closingWithPendingRowsAsks() {
    QFETCH(PromptAnswer, answer);
    QFETCH(bool, closed);
    QFETCH(int, operatorsLeft);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    db::Query(database, QStringLiteral("INSERT INTO CZRYB (Id, Code, Name) VALUES (2, 'zz', '张')")).exec();
    Prompt::scriptAnswers({answer});
    shell::TBookMainForm form(database, shell::Edition::Standalone, QString());
    admin::TCZRYGLForm::registerWith(form);
    form.show();
    auto* window = static_cast<admin::TCZRYGLForm*>(form.windows().open(QStringLiteral("M_CZYGL")));
    QVERIFY(window);
    QCOMPARE(window->CZRYDBGridEh->model()->rowCount(), 2);
    QCOMPARE(window->CZQXDBGridEh->model()->rowCount(), 50);  // Admin's rights

    window->CZRYDBGridEh->setCurrentIndex(window->CZRYDBGridEh->model()->index(1, 0));
    QCOMPARE(window->CZQXDBGridEh->model()->rowCount(), 0);
    window->DelBtn->click();
    QVERIFY(Prompt::takeShown().isEmpty());  // no confirmation
    QCOMPARE(window->CZRYDBGridEh->model()->rowCount(), 1);

    window->CloseBtn->click();
    const QList<platform::ShownPrompt> shown = Prompt::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, QStringLiteral("数据已经修改，需要保存吗？"));
    QCOMPARE(shown.first().title, QStringLiteral("提示信息"));
    QTRY_COMPARE(form.windows().openChild(QStringLiteral("M_CZYGL")) == nullptr, closed);
    QCOMPARE(db::Query(database, QStringLiteral("SELECT count(*) FROM CZRYB")).scalar().toInt(),
             operatorsLeft);
  }
};

QTEST_MAIN(TestOperatorWindow)
#include "tst_operatorwindow.moc"

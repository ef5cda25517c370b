#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "admin/TCZRYGLForm.h"
#include "platform/db/Query.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridHeader.h"
#include "platform/grid/GridTableView.h"
#include "platform/prompt/Prompt.h"
#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"
#include "support/TestDatabase.h"

using platform::DataGrid;
using platform::Prompt;
using platform::PromptAnswer;

namespace {

int count(const db::Database& database, const QString& statement) {
  return db::Query(database, statement).scalar().toInt();
}

void clickTitle(DataGrid* grid, const QString& field) {
  const int column = grid->modelColumnOf(grid->positionOf(field));
  QHeaderView* header = grid->view()->gridHeader();
  const QPoint centre(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, 5);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
}

QRect cellRect(DataGrid* grid, int row, const QString& field) {
  return grid->view()->visualRect(
      grid->view()->model()->index(row, grid->modelColumnOf(grid->positionOf(field))));
}

QStringList column(DataGrid* grid, const QString& field) {
  QStringList texts;
  for (int row = 0; row < grid->model()->rowCount(); ++row)
    texts << grid->cellText(row, grid->positionOf(field));
  return texts;
}

}  // namespace

class TestOperatorWindow : public QObject {
  Q_OBJECT

 private:
  // A main window with the administration window open over two operators.
  struct Opened {
    explicit Opened(const db::Database& database)
        : form(values, database, shell::Edition::Standalone, QString()) {
      db::Query(database, QStringLiteral("INSERT INTO CZRYB (Id, Code, Name) VALUES (2, 'zz', '张')")).exec();
      admin::TCZRYGLForm::registerWith(form);
      form.show();
      window = static_cast<admin::TCZRYGLForm*>(form.windows().open(QStringLiteral("M_CZYGL")));
    }
    shell::ProgramValues values;
    shell::TBookMainForm form;
    admin::TCZRYGLForm* window = nullptr;
  };

 private slots:
  void cleanup() { Prompt::stopScripting(); }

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
    Prompt::scriptAnswers({answer});
    Opened opened(database);
    admin::TCZRYGLForm* window = opened.window;
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("操作人员管理"));
    QCOMPARE(window->CZRYDBGridEh->model()->rowCount(), 2);
    QCOMPARE(window->CZQXDBGridEh->model()->rowCount(), 50);  // Admin's rights

    window->CZRYDBGridEh->setCurrentRow(1);
    QCOMPARE(window->CZQXDBGridEh->model()->rowCount(), 0);
    window->DelBtn->click();
    QVERIFY(Prompt::takeShown().isEmpty());  // no confirmation
    QCOMPARE(window->CZRYDBGridEh->model()->rowCount(), 1);

    window->CloseBtn->click();
    const QList<platform::ShownPrompt> shown = Prompt::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, QStringLiteral("数据已经修改，需要保存吗？"));
    QCOMPARE(shown.first().title, QStringLiteral("提示信息"));
    QTRY_COMPARE(opened.form.windows().openChild(QStringLiteral("M_CZYGL")) == nullptr, closed);
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM CZRYB")), operatorsLeft);
  }

  // 添加 shows the new operator with every function unchecked; a click on a box grants it,
  // typing fills the operator, and 保存 writes both lists.
  void addingGrantingAndSaving_data() { testsupport::addEngineRows(); }
  void addingGrantingAndSaving() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    Prompt::scriptAnswers({});
    Opened opened(database);
    admin::TCZRYGLForm* window = opened.window;
    QVERIFY(window);
    DataGrid* operators = window->CZRYDBGridEh;
    DataGrid* rights = window->CZQXDBGridEh;
    QCOMPARE(operators->columnCaption(0), QStringLiteral("登录编号"));
    QCOMPARE(operators->columnCaption(1), QStringLiteral("操作员"));
    QCOMPARE(operators->columnCaption(2), QStringLiteral("工作岗位"));
    QCOMPARE(rights->columnCaption(0), QStringLiteral("功能模块名称"));
    QCOMPARE(rights->columnCaption(1), QStringLiteral("操作权限"));

    window->AppendBtn->click();
    QCOMPARE(operators->model()->rowCount(), 3);
    QCOMPARE(operators->currentRow(), 2);
    QCOMPARE(rights->model()->rowCount(), 50);
    QCOMPARE(rights->cellText(44, 0), QStringLiteral("图书借阅管理"));

    rights->view()->scrollTo(rights->view()->model()->index(44, 0));
    const QRect box = cellRect(rights, 44, QStringLiteral("CZQX"));
    QTest::mouseClick(rights->view()->viewport(), Qt::LeftButton, {}, box.center());
    QCOMPARE(rights->model()->value(44, QStringLiteral("CZQX")).toInt(), 1);
    rights->setCurrentRow(3);
    QTest::keyClick(rights->view(), Qt::Key_Space);
    QCOMPARE(rights->model()->value(3, QStringLiteral("CZQX")).toInt(), 1);
    QTest::keyClick(rights->view(), Qt::Key_Space);
    QCOMPARE(rights->model()->value(3, QStringLiteral("CZQX")).toInt(), 0);

    // The operator's texts are held to the column's width while typed.
    const QModelIndex code =
        operators->view()->model()->index(2, operators->modelColumnOf(operators->positionOf("Code")));
    operators->view()->setCurrentIndex(code);
    operators->view()->edit(code);
    auto* editor = operators->view()->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    QCOMPARE(editor->maxLength(), 20);
    editor->setText(QStringLiteral("li"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(operators->model()->value(2, QStringLiteral("Code")).toString(), QStringLiteral("li"));

    window->SaveBtn->click();
    QVERIFY(Prompt::takeShown().isEmpty());
    QVERIFY(!window->hasUnsavedRows());
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM CZRYB WHERE Id = 3 AND Code = 'li'")), 1);
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM CZRY_Fanction WHERE RyId = 3")), 50);
    QCOMPARE(
        count(database, QStringLiteral("SELECT count(*) FROM CZRY_Fanction WHERE RyId = 3 AND CZQX = 1")), 1);
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM CZRY_Fanction WHERE RyId = 3 AND FId = 45 "
                                            "AND CZQX = 1")),
             1);
    QCOMPARE(operators->currentRow(), 2);  // the saved operator stays current
    QCOMPARE(rights->model()->rowCount(), 50);
  }

  // A failed save says so and keeps every row pending; the window stays open.
  void failedSaveIsShown_data() { testsupport::addEngineRows(); }
  void failedSaveIsShown() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    Prompt::scriptAnswers({PromptAnswer::Yes, PromptAnswer::No});
    Opened opened(database);
    admin::TCZRYGLForm* window = opened.window;
    QVERIFY(window);
    window->AppendBtn->click();
    platform::BatchTable& operators = window->operators().operators();
    QVERIFY(
        operators.setValue(operators.currentRow(), QStringLiteral("Code"), QString(21, QLatin1Char('x'))));

    window->SaveBtn->click();
    QList<platform::ShownPrompt> shown = Prompt::takeShown();
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown.first().text.startsWith(QStringLiteral("保存失败！")));
    QVERIFY(window->hasUnsavedRows());
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM CZRYB")), 2);

    // Yes to the question and the save failing again: the window stays, rows pending.
    window->CloseBtn->click();
    shown = Prompt::takeShown();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.at(0).text, QStringLiteral("数据已经修改，需要保存吗？"));
    QVERIFY(shown.at(1).text.startsWith(QStringLiteral("保存失败！")));
    QCOMPARE(opened.form.windows().openChild(QStringLiteral("M_CZYGL")), window);
    QCOMPARE(window->CZRYDBGridEh->model()->rowCount(), 3);
    QCOMPARE(window->CZQXDBGridEh->model()->rowCount(), 50);

    window->CloseBtn->click();  // No: closes without saving
    QTRY_VERIFY(opened.form.windows().openChild(QStringLiteral("M_CZYGL")) == nullptr);
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM CZRYB")), 2);
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM CZRY_Fanction")), 50);
  }

  // Each title click sorts by its column alone: descending first, then ascending.
  void titleClicksSortByOneColumn_data() { testsupport::addEngineRows(); }
  void titleClicksSortByOneColumn() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    db::Query(database, QStringLiteral("UPDATE CZRYB SET Name = '赵' WHERE Id = 1")).exec();
    Prompt::scriptAnswers({});
    Opened opened(database);
    admin::TCZRYGLForm* window = opened.window;
    QVERIFY(window);
    DataGrid* operators = window->CZRYDBGridEh;
    QCOMPARE(column(operators, QStringLiteral("Code")), QStringList({"Admin", "zz"}));
    clickTitle(operators, QStringLiteral("Code"));
    QCOMPARE(column(operators, QStringLiteral("Code")), QStringList({"zz", "Admin"}));
    clickTitle(operators, QStringLiteral("Code"));
    QCOMPARE(column(operators, QStringLiteral("Code")), QStringList({"Admin", "zz"}));
    clickTitle(operators, QStringLiteral("Name"));  // 赵 (zhao) after 张 (zhang)
    QCOMPARE(column(operators, QStringLiteral("Code")), QStringList({"Admin", "zz"}));
    clickTitle(operators, QStringLiteral("Name"));
    QCOMPARE(column(operators, QStringLiteral("Code")), QStringList({"zz", "Admin"}));
    QCOMPARE(operators->model()->sortKeys().size(), 1);

    // The function names sort by the function's id.
    DataGrid* rights = window->CZQXDBGridEh;
    operators->setCurrentRow(1);  // Admin
    QCOMPARE(rights->model()->rowCount(), 50);
    clickTitle(rights, QStringLiteral("FName"));
    QCOMPARE(rights->model()->value(0, QStringLiteral("FId")).toInt(), 50);
    QCOMPARE(rights->model()->value(49, QStringLiteral("FId")).toInt(), 1);
    clickTitle(rights, QStringLiteral("FName"));
    QCOMPARE(rights->model()->value(0, QStringLiteral("FId")).toInt(), 1);
    QCOMPARE(rights->cellText(0, 0), QStringLiteral("读者档案管理"));
  }
};

QTEST_MAIN(TestOperatorWindow)
#include "tst_operatorwindow.moc"

/*
 * Tests the record lookup: PinyinInitial maps a character to its pinyin initial, LookupSearch
 * matches a pattern by initials or by containment and steps a LookupCursor through a
 * SheetTableModel, and TLookupForm wraps this in a dialog that moves a grid's current row. Prompt
 * is put into scripted mode in init, so messages a search shows are collected and read back
 * through takeShown and lastText instead of blocking. Searches run on small name models from
 * namesModel, with a RowCursor standing in for a grid.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "common/lookup/LookupSearch.h"
#include "common/lookup/PinyinInitial.h"
#include "common/lookup/TLookupForm.h"
#include "platform/SheetTableModel.h"
#include "platform/prompt/Prompt.h"

using common::LookupCursor;
using common::LookupDirection;
using common::LookupMode;
using common::LookupSearch;
using platform::Prompt;

namespace {

// Messages the search shows on running past the last row and before the first.
const QString endMessage = QStringLiteral("已经到达末尾纪录！");
const QString firstMessage = QStringLiteral("已经到达首纪录！");

// Codes R1, R2 and so on, with the names in a second column labelled 姓名, the item the lookups
// search; batch goes to SheetTableModel unchanged.
SheetTableModel namesModel(const QStringList& names, int batch = 0) {
  QList<QVariantList> rows;
  for (int n = 0; n < names.size(); ++n) rows.append({QStringLiteral("R%1").arg(n + 1), names[n]});
  return SheetTableModel({QStringLiteral("Code"), QStringLiteral("Name")},
                         {QStringLiteral("Code"), QStringLiteral("姓名")}, rows, batch);
}

// A cursor over a plain row number, as a grid would keep it.
struct RowCursor {
  int row = 0;
  LookupCursor cursor() {
    // Both lambdas capture this, so the RowCursor must outlive any LookupCursor taken from it.
    return {[this] { return row; }, [this](int to) { row = to; }};
  }
};

common::LookupRequest request(const QString& pattern, LookupMode mode = LookupMode::PinyinInitials,
                              LookupDirection direction = LookupDirection::Down) {
  // The item is named by its display label, not by the field name Name.
  return {QStringLiteral("姓名"), pattern, mode, direction};
}

}  // namespace

class TestLookup : public QObject {
  Q_OBJECT

 private slots:
  // No answers are scripted; cases read the collected prompts, and scripting stops after each
  // case.
  void init() { Prompt::scriptAnswers({}); }
  void cleanup() { Prompt::stopScripting(); }

  void initialsFollowTheCharacterTable_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("initials");
    QTest::newRow("图书") << QStringLiteral("图书") << QStringLiteral("TS");
    QTest::newRow("期刊") << QStringLiteral("期刊") << QStringLiteral("QK");
    QTest::newRow("中文") << QStringLiteral("中文") << QStringLiteral("ZW");
    // First and last characters of level 1 and both sides of the A/B boundary.
    QTest::newRow("啊澳芭座") << QStringLiteral("啊澳芭座") << QStringLiteral("AABZ");
    // 亍 (level 2), a full-width symbol and Latin text have no initial.
    QTest::newRow("no initial") << QStringLiteral("亍，Cx") << QString(4, QChar(0));
  }
  void initialsFollowTheCharacterTable() {
    QFETCH(QString, text);
    QFETCH(QString, initials);
    QString found;
    // toUcs4 gives one code point per step; a character without an initial adds QChar(0), which is
    // what the no-initial row expects four of.
    for (uint character : text.toUcs4()) found += common::PinyinInitial(character);
    QCOMPARE(found, initials);
  }

  // In initials mode the pattern is compared, ignoring case, with the initials from the start of
  // the text, ? takes any one character, and the pattern may be shorter than the text but not
  // longer; Latin has no initial, so only ? matches it. Contains mode is case-sensitive, and an
  // empty pattern matches any text in initials mode and none in contains mode.
  void patternMatching_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("matches");
    const int pinyin = int(LookupMode::PinyinInitials);
    const int contains = int(LookupMode::Contains);
    QTest::newRow("ZW on 中文") << pinyin << QStringLiteral("中文") << QStringLiteral("ZW") << true;
    QTest::newRow("ZW on longer text")
        << pinyin << QStringLiteral("中文图书") << QStringLiteral("ZW") << true;
    QTest::newRow("ZW not on 中") << pinyin << QStringLiteral("中") << QStringLiteral("ZW") << false;
    QTest::newRow("Z? on 中") << pinyin << QStringLiteral("中") << QStringLiteral("Z?") << true;
    QTest::newRow("lower case") << pinyin << QStringLiteral("中文") << QStringLiteral("zw") << true;
    QTest::newRow("not anywhere but the start")
        << pinyin << QStringLiteral("图书中文") << QStringLiteral("ZW") << false;
    QTest::newRow("digits") << pinyin << QStringLiteral("中文") << QStringLiteral("12") << false;
    QTest::newRow("empty pattern") << pinyin << QStringLiteral("abc") << QString() << true;
    // Mixed text is read one character at a time, not in byte pairs.
    QTest::newRow("?YY on C语言") << pinyin << QStringLiteral("C语言") << QStringLiteral("?YY") << true;
    QTest::newRow("Latin has no initial")
        << pinyin << QStringLiteral("C语言") << QStringLiteral("C") << false;
    QTest::newRow("case counts") << contains << QStringLiteral("AB") << QStringLiteral("ab") << false;
    QTest::newRow("contained") << contains << QStringLiteral("C语言程序") << QStringLiteral("语言") << true;
    QTest::newRow("empty never") << contains << QStringLiteral("abc") << QString() << false;
  }
  void patternMatching() {
    QFETCH(int, mode);
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(bool, matches);
    const bool result = LookupMode(mode) == LookupMode::PinyinInitials
                            ? LookupSearch::matchesInitials(text, pattern)
                            : LookupSearch::containsPattern(text, pattern);
    QCOMPARE(result, matches);
  }

  // Code and BarCode, whose labels equal their field names, are not offered as items. columnOf
  // ignores the spaces around a label and gives the model column, 3 for 备注.
  void itemsAreTheChineseDisplayNames() {
    SheetTableModel model(
        {QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("BarCode"), QStringLiteral("Memo")},
        {QStringLiteral("Code"), QStringLiteral("姓名"), QStringLiteral("BarCode"), QStringLiteral("备注")},
        {});
    LookupSearch search(&model);
    QCOMPARE(search.items(), QStringList({QStringLiteral("姓名"), QStringLiteral("备注")}));
    QCOMPARE(search.columnOf(QStringLiteral(" 备注 ")), 3);

    SheetTableModel plain({QStringLiteral("Code")}, {QStringLiteral("Code")}, {});
    QVERIFY(LookupSearch(&plain).items().isEmpty());
  }

  // Initials by row: 0 ZS, 1 LS, 2 ZW, 3 WW, 4 ZSF. A search starts after the current row; without
  // a further match the cursor goes to the last row, or the first going up, with the matching
  // message, e.g. Z from row 0 stops at 2, then 4, then stays on 4. ' 三 ' is trimmed and found on
  // row 4, since row 0 is skipped.
  void stepsMoveTheCursor_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("start");
    QTest::addColumn<QList<int>>("rows");    // the row after each press
    QTest::addColumn<QStringList>("shown");  // the messages of all presses
    const int pinyin = int(LookupMode::PinyinInitials);
    const int contains = int(LookupMode::Contains);
    const int down = int(LookupDirection::Down);
    const int up = int(LookupDirection::Up);
    // 张三, 李四, 张伟, 王五, 张三丰
    QTest::newRow("ZW down") << QStringLiteral("ZW") << pinyin << down << 0 << QList<int>{2, 4}
                             << QStringList{endMessage};
    QTest::newRow("current row is skipped")
        << QStringLiteral("Z") << pinyin << down << 0 << QList<int>{2, 4, 4} << QStringList{endMessage};
    QTest::newRow("up") << QStringLiteral("Z") << pinyin << up << 4 << QList<int>{2, 0, 0}
                        << QStringList{firstMessage};
    QTest::newRow("down from the last row")
        << QStringLiteral("Z") << pinyin << down << 4 << QList<int>{4} << QStringList{endMessage};
    QTest::newRow("up from the first row")
        << QStringLiteral("Z") << pinyin << up << 0 << QList<int>{0} << QStringList{firstMessage};
    QTest::newRow("no match ends on the last row")
        << QStringLiteral("QQ") << pinyin << down << 1 << QList<int>{4} << QStringList{endMessage};
    QTest::newRow("empty pinyin pattern takes the next row")
        << QString() << pinyin << down << 1 << QList<int>{2, 3} << QStringList{};
    QTest::newRow("empty contained pattern runs to the end")
        << QString() << contains << down << 0 << QList<int>{4} << QStringList{endMessage};
    QTest::newRow("contained") << QStringLiteral(" 三 ") << contains << down << 0 << QList<int>{4}
                               << QStringList{};
  }
  void stepsMoveTheCursor() {
    QFETCH(QString, pattern);
    QFETCH(int, mode);
    QFETCH(int, direction);
    QFETCH(int, start);
    QFETCH(QList<int>, rows);
    QFETCH(QStringList, shown);
    SheetTableModel model =
        namesModel({QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("张伟"),
                    QStringLiteral("王五"), QStringLiteral("张三丰")});
    LookupSearch search(&model);
    RowCursor cursor{start};
    // Each press continues from where the previous one left the cursor.
    for (int expected : rows) {
      search.findNext(request(pattern, LookupMode(mode), LookupDirection(direction)), cursor.cursor());
      QCOMPARE(cursor.row, expected);
    }
    QStringList texts;
    for (const platform::ShownPrompt& prompt : Prompt::takeShown()) texts.append(prompt.text);
    QCOMPARE(texts, shown);
  }

  // With 600 rows, batch 100 and matches at 10 and 550, a search from row 10 must reach row 550.
  // Once sorted on the name column, rows follow the shown order: from row 0 the next match is row
  // 1, and the press after finds none, returns false and leaves the cursor on row 599.
  void searchFollowsTheShownOrderOverAllRows() {
    QStringList names(600, QStringLiteral("李四"));
    names[10] = QStringLiteral("张伟");
    names[550] = QStringLiteral("张伟");
    SheetTableModel model = namesModel(names, 100);
    LookupSearch search(&model);
    RowCursor cursor{10};
    QVERIFY(search.findNext(request(QStringLiteral("ZW")), cursor.cursor()));
    QCOMPARE(cursor.row, 550);

    model.setSortKeys({{1, Qt::AscendingOrder}});  // both 张伟 rows come first now
    cursor.row = 0;
    QVERIFY(search.findNext(request(QStringLiteral("ZW")), cursor.cursor()));
    QCOMPARE(cursor.row, 1);
    QVERIFY(!search.findNext(request(QStringLiteral("ZW")), cursor.cursor()));
    QCOMPARE(cursor.row, 599);
  }

  void noItemChosenMovesNothing() {
    SheetTableModel model = namesModel({QStringLiteral("张三"), QStringLiteral("张伟")});
    RowCursor cursor{0};
    // A request with an empty item returns false, keeps the row and asks for an item to be chosen.
    QVERIFY(!LookupSearch(&model).findNext({QString(), QStringLiteral("Z")}, cursor.cursor()));
    QCOMPARE(cursor.row, 0);
    QCOMPARE(Prompt::lastText(), QStringLiteral("请选择查找项目！"));
  }

  // LookupCursor::of wraps the view's current index. The item list holds only 姓名 and starts with
  // nothing chosen; mode and direction start on initials and down. The first confirm reaches row 2
  // silently; the second finds no later match, stays on the last row, row 2, and shows the end
  // message. Return hides the dialog.
  void dialogMovesTheCallersGrid() {
    SheetTableModel model =
        namesModel({QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("张伟")});
    QTableView grid;
    grid.setModel(&model);
    grid.setCurrentIndex(model.index(0, 1));

    common::TLookupForm form;
    form.SetDataSet(&model, LookupCursor::of(&grid));
    QCOMPARE(form.windowTitle(), QStringLiteral("查找"));
    auto* items = form.findChild<QComboBox*>(QStringLiteral("xmComboBox"));
    auto* mode = form.findChild<QComboBox*>(QStringLiteral("MSComboBox"));
    auto* direction = form.findChild<QComboBox*>(QStringLiteral("FXComboBox"));
    QVERIFY(items && mode && direction);
    QCOMPARE(items->count(), 1);
    QCOMPARE(items->currentIndex(), -1);
    QCOMPARE(mode->currentText(), QStringLiteral("按拼音声母查找"));
    QCOMPARE(mode->itemText(1), QStringLiteral("按包含内容查找"));
    QCOMPARE(direction->currentText(), QStringLiteral("向下"));
    QCOMPARE(direction->itemText(1), QStringLiteral("向上"));

    items->setCurrentIndex(0);
    form.findChild<QLineEdit*>(QStringLiteral("NRTextEdit"))->setText(QStringLiteral("ZW"));
    auto* confirm = form.findChild<QPushButton*>(QStringLiteral("OKBtn"));
    QCOMPARE(confirm->text(), QStringLiteral("确认"));
    confirm->click();
    QCOMPARE(grid.currentIndex().row(), 2);
    QVERIFY(Prompt::takeShown().isEmpty());
    confirm->click();
    QCOMPARE(grid.currentIndex().row(), 2);
    QCOMPARE(Prompt::lastText(), endMessage);

    form.show();
    auto* back = form.findChild<QPushButton*>(QStringLiteral("CencelBtn"));
    QCOMPARE(back->text(), QStringLiteral("返回"));
    back->click();
    QVERIFY(!form.isVisible());
  }

  void emptyDataSetOpensNoDialog() {
    SheetTableModel model = namesModel({});
    QTableView grid;
    grid.setModel(&model);
    // No rows means neither a dialog nor a message.
    common::TLookupForm::Execute(nullptr, &model, LookupCursor::of(&grid));  // returns at once
    QVERIFY(Prompt::takeShown().isEmpty());
  }
};

QTEST_MAIN(TestLookup)
#include "tst_lookup.moc"

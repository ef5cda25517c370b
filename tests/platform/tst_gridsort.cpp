/*
 * Checks TitleSortState, which turns clicks on grid column titles into sort keys and column marks,
 * in both its modes, along with the ReplaceSortTerm text helper. clickSingle keeps a single key
 * and returns it. clickList takes the keys in force and returns them with the clicked column
 * added, turned around or removed. Keys are written and read as text such as "Code ASC,Name DESC"
 * through sortText and keysOf, so each data row states the expected sort in one string. The arrow,
 * tag, caption and colour of each column are then read back from the state.
 */
#include <QTest>

#include "platform/grid/TitleSortState.h"
#include "platform/grid/TitleSorting.h"

using platform::SortKey;
using platform::TitleSortState;

namespace {

// Columns of the click tables: 0 Code, 1 Name, 2 TypeCode.
const QStringList fields = {QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("TypeCode")};

// Writes each key as its column's field and direction, joined by commas, the form keysOf reads
// back.
QString sortText(const QList<SortKey>& keys) {
  QStringList terms;
  for (const SortKey& key : keys)
    terms << fields[key.column] +
                 (key.order == Qt::AscendingOrder ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
  return terms.join(QLatin1Char(','));
}

// An empty string gives no keys; a term is a field, one space and a direction, and any word but
// ASC reads as DESC.
QList<SortKey> keysOf(const QString& text) {
  QList<SortKey> keys;
  for (const QString& term : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const QStringList parts = term.split(QLatin1Char(' '));
    keys.append(SortKey{int(fields.indexOf(parts[0])),
                        parts[1] == QLatin1String("ASC") ? Qt::AscendingOrder : Qt::DescendingOrder});
  }
  return keys;
}

}  // namespace

class TestGridSort : public QObject {
  Q_OBJECT

 private slots:
  void singleColumn_data() {
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<bool>("movesArrows");
    QTest::addColumn<QString>("sort");
    QTest::addColumn<QString>("arrows");  // per column: - none, v down, ^ up

    // In single mode the first click on a column sorts it descending, and further clicks
    // alternate.
    QTest::newRow("first click descending") << QList<int>{1} << true << "Name DESC"
                                            << "-v-";
    QTest::newRow("second click ascending") << QList<int>{1, 1} << true << "Name ASC"
                                            << "-^-";
    QTest::newRow("third click descending again") << QList<int>{1, 1, 1} << true << "Name DESC"
                                                  << "-v-";
    QTest::newRow("another column replaces the sort") << QList<int>{1, 0} << true << "Code DESC"
                                                      << "v--";
    // Clicking Code took Name's arrow away, so the next click on Name starts over at descending
    // instead of going on from ascending.
    QTest::newRow("a column that lost its arrow starts descending")
        << QList<int>{1, 1, 0, 1} << true << "Name DESC"
        << "-v-";
    // With arrows that do not move, every click sorts descending and no arrow is ever shown.
    QTest::newRow("arrows that do not move: always descending") << QList<int>{1, 1, 1} << false << "Name DESC"
                                                                << "---";
  }
  void singleColumn() {
    QFETCH(QList<int>, clicks);
    QFETCH(bool, movesArrows);
    QFETCH(QString, sort);
    QFETCH(QString, arrows);

    TitleSortState state;
    state.setMovesArrows(movesArrows);
    QList<SortKey> keys;
    // Each click sorts by the column it is on; only the keys from the last click are checked.
    for (int column : clicks) keys = state.clickSingle(column, column);
    QCOMPARE(sortText(keys), sort);
    QString shown;
    for (int column = 0; column < fields.size(); ++column) {
      const TitleSortState::Arrow arrow = state.arrow(column);
      shown += arrow == TitleSortState::Arrow::Down ? QLatin1Char('v')
               : arrow == TitleSortState::Arrow::Up ? QLatin1Char('^')
                                                    : QLatin1Char('-');
    }
    QCOMPARE(shown, arrows);
  }

  void sortList_data() {
    QTest::addColumn<QString>("initialSort");
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QString>("sort");
    // Per column, the tag after the clicks: 0 unsorted, 1 ascending, 2 descending, as the rows
    // below show.
    QTest::addColumn<QString>("tags");

    // In list mode a column goes ascending, then descending, then out of the sort, and then around
    // again.
    QTest::newRow("first click ascending") << "" << QList<int>{1} << "Name ASC"
                                           << "010";
    QTest::newRow("second click descending") << "" << QList<int>{1, 1} << "Name DESC"
                                             << "020";
    QTest::newRow("third click unsorted") << "" << QList<int>{1, 1, 1} << ""
                                          << "000";
    QTest::newRow("fourth click ascending again") << "" << QList<int>{1, 1, 1, 1} << "Name ASC"
                                                  << "010";
    QTest::newRow("second column joins ascending") << "" << QList<int>{0, 1} << "Code ASC,Name ASC"
                                                   << "110";
    QTest::newRow("second column descending") << "" << QList<int>{0, 1, 1} << "Code ASC,Name DESC"
                                              << "120";
    QTest::newRow("second column removed") << "" << QList<int>{0, 1, 1, 1} << "Code ASC"
                                           << "100";
    // Clicking Code again turns its own term descending where it stands, still ahead of Name.
    QTest::newRow("a term keeps its place") << "" << QList<int>{0, 1, 0} << "Code DESC,Name ASC"
                                            << "210";
    QTest::newRow("middle term removed") << "" << QList<int>{0, 1, 2, 1, 1} << "Code ASC,TypeCode ASC"
                                         << "101";
    // TypeCode contains the text Code, yet clicking Code adds a term of its own and leaves
    // TypeCode's alone.
    QTest::newRow("a name inside another name is a term of its own")
        << "" << QList<int>{2, 0} << "TypeCode ASC,Code ASC"
        << "101";
    // Three clicks take Code out again, leaving TypeCode descending from its second click, hence
    // tags 002.
    QTest::newRow("removing a name inside another leaves that one")
        << "" << QList<int>{2, 2, 0, 0, 0} << "TypeCode DESC"
        << "002";
    QTest::newRow("a sort in force changes order in place") << "Name DESC" << QList<int>{1} << "Name ASC"
                                                            << "010";
    // The Code DESC already in force stays first but keeps tag 0, since this state never saw Code
    // clicked.
    QTest::newRow("a sort in force is extended") << "Code DESC" << QList<int>{1} << "Code DESC,Name ASC"
                                                 << "010";
  }
  void sortList() {
    QFETCH(QString, initialSort);
    QFETCH(QList<int>, clicks);
    QFETCH(QString, sort);
    QFETCH(QString, tags);

    TitleSortState state;
    QList<SortKey> keys = keysOf(initialSort);
    // The keys pass through every click, starting from those parsed out of initialSort.
    for (int column : clicks) keys = state.clickList(column, column, keys);
    QCOMPARE(sortText(keys), sort);
    QString shown;
    for (int column = 0; column < fields.size(); ++column) shown += QString::number(state.tag(column));
    QCOMPARE(shown, tags);
  }

  void sortListMarks_data() {
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("unsorted") << 0 << "姓名" << QColor(Qt::black);
    // Ascending puts △ after the caption in dark green, descending ▽ in navy, and an unsorted
    // column stays black.
    QTest::newRow("ascending") << 1 << "姓名△" << QColor(0x00, 0x40, 0x00);
    QTest::newRow("descending") << 2 << "姓名▽" << QColor(0x00, 0x00, 0x80);
    QTest::newRow("off again") << 3 << "姓名" << QColor(Qt::black);
  }
  void sortListMarks() {
    QFETCH(int, clicks);
    QFETCH(QString, caption);
    QFETCH(QColor, colour);
    TitleSortState state;
    QList<SortKey> keys;
    for (int i = 0; i < clicks; ++i) keys = state.clickList(1, 1, keys);
    QCOMPARE(state.caption(1, QStringLiteral("姓名")), caption);
    QCOMPARE(state.textColour(1), colour);
    // bareCaption takes the mark off again, whichever mark the caption carries.
    QCOMPARE(TitleSortState::bareCaption(caption), QStringLiteral("姓名"));
  }

  // A look-up column sorts by its key column while the marks stay on the column clicked.
  void columnSortingByAnotherColumn() {
    TitleSortState state;
    // Clicking column 1 with key column 2 puts TypeCode in the sort, while the tag goes on column
    // 1.
    QCOMPARE(sortText(state.clickList(1, 2, {})), QStringLiteral("TypeCode ASC"));
    QCOMPARE(state.tag(1), 1);
    QCOMPARE(state.tag(2), 0);
    // Single mode works the same way: the first click sorts TypeCode descending and the down arrow
    // shows on column 1.
    QCOMPARE(sortText(state.clickSingle(1, 2)), QStringLiteral("TypeCode DESC"));
    QCOMPARE(state.arrow(1), TitleSortState::Arrow::Down);
  }

  void bareCaption_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("bare");
    // Surrounding spaces are trimmed, and a mark is dropped only at the end, with or without a
    // space before it; a leading △ stays part of the name.
    QTest::newRow("plain") << " 编号 "
                           << "编号";
    QTest::newRow("ascending mark") << "编号 △"
                                    << "编号";
    QTest::newRow("descending mark") << "编号▽ "
                                     << "编号";
    QTest::newRow("mark inside kept") << "△编号"
                                      << "△编号";
  }
  void bareCaption() {
    QFETCH(QString, caption);
    QFETCH(QString, bare);
    QCOMPARE(TitleSortState::bareCaption(caption), bare);
  }

  void replaceSortTerm_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("oldPart");
    QTest::addColumn<QString>("newPart");
    QTest::addColumn<QString>("result");
    QTest::newRow("order changed") << "Code ASC,Name DESC"
                                   << "Name DESC"
                                   << "Name ASC"
                                   << "Code ASC,Name ASC";
    // An empty new part removes the term along with one comma beside it, whether it stands first,
    // in the middle or last.
    QTest::newRow("middle term removed") << "a ASC,b DESC,c ASC"
                                         << "b DESC"
                                         << ""
                                         << "a ASC,c ASC";
    QTest::newRow("first term removed") << "b DESC,c ASC"
                                        << "b DESC"
                                        << ""
                                        << "c ASC";
    QTest::newRow("last term removed") << "a ASC,b DESC"
                                       << "b DESC"
                                       << ""
                                       << "a ASC";
    QTest::newRow("only term removed") << "b DESC"
                                       << "b DESC"
                                       << ""
                                       << "";
    // Every occurrence is replaced, not just the first.
    QTest::newRow("every occurrence") << "x,x,x"
                                      << "x"
                                      << "yy"
                                      << "yy,yy,yy";
    // An old part that is absent, or empty, leaves the text as it was.
    QTest::newRow("absent") << "a ASC"
                            << "b DESC"
                            << ""
                            << "a ASC";
    QTest::newRow("empty old part") << "a ASC"
                                    << ""
                                    << "z"
                                    << "a ASC";
  }
  void replaceSortTerm() {
    QFETCH(QString, text);
    QFETCH(QString, oldPart);
    QFETCH(QString, newPart);
    QFETCH(QString, result);
    QCOMPARE(platform::ReplaceSortTerm(text, oldPart, newPart), result);
  }
};

// QTEST_GUILESS_MAIN builds no GUI application; TitleSortState is checked without any widget.
QTEST_GUILESS_MAIN(TestGridSort)
#include "tst_gridsort.moc"

// A random history of a library, posted through the code the windows and desks post with, and
// the statistics of a period cutting through it compared with the events counted one by one.
#include <QRandomGenerator>
#include <QTest>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <stdexcept>

#include "books/accession/AccessionPosting.h"
#include "books/accession/BookAccessions.h"
#include "books/withdrawal/BookWithdrawals.h"
#include "circulation/DeskFixture.h"
#include "circulation/desk/LoanWriter.h"
#include "common/Counters.h"
#include "documents/DetailList.h"
#include "documents/DocumentList.h"
#include "documents/withdrawal/WithdrawalPosting.h"
#include "periodicals/binding/BindingPosting.h"
#include "periodicals/binding/BindingVouchers.h"
#include "periodicals/checkin/CheckinPosting.h"
#include "periodicals/checkin/PeriodicalCheckins.h"
#include "periodicals/withdrawal/PeriodicalWithdrawals.h"
#include "platform/db/Query.h"
#include "statistics/composite/CompositeStatement.h"
#include "statistics/items/HoldingsByLocation.h"
#include "statistics/items/LoanRanking.h"
#include "statistics/items/OverdueStatistics.h"
#include "statistics/stockchanges/DecreaseStatement.h"
#include "statistics/stockchanges/IncreaseStatement.h"
#include "statistics/workload/WorkloadStatement.h"
#include "support/TestDatabase.h"

using db::Query;
using statistics::CompositeTable;
using statistics::RowSet;

namespace {

// The history runs from 20 January through 19 March 2024, so it starts 12 days before the period
// and ends 19 days after it.
const QDate kFirstDay(2024, 1, 20);
constexpr int kDays = 60;
// Both ends count: 2024 is a leap year, so the period has 29 days.
const statistics::StatisticsPeriod kPeriod{QDate(2024, 2, 1), QDate(2024, 2, 29)};
const QStringList kOperators{QStringLiteral("张三"), QStringLiteral("李四")};
// The second name contains the first: each must count its own items only.
const QStringList kBookShelves{QStringLiteral("一号书架"), QStringLiteral("一号书架二层")};
const QString kPeriodicalRoom = QStringLiteral("期刊室");
const QString kVolumeStore = QStringLiteral("过刊库");
// Some loans lent in the history are due by then, some after.
const QDate kOverdueDay = kFirstDay.addDays(kDays + 21);

// Inclusive at both ends, matching kPeriod.
bool inPeriod(const QDate& day) {
  return day >= kPeriod.start && day <= kPeriod.end;
}

// Answers every posting question yes, so a posting never stops to ask.
struct Yes : documents::PostingQuestions {
  bool askYesNo(const QString&) override { return true; }
};

// What the history did to one item, a row per event: the day and the composite figure it moved.
struct Move {
  QDate day;
  CompositeTable::Figure figure;
  // Copies moved; loans, returns and losses always move 1.
  int quantity;
  bool bound;  // a binding's volume or issue, not an accession or withdrawal voucher
};

// What the test expects of one archive item. copies is the holding including copies out on loan,
// lent is the copies out now, timesLent counts every loan of the whole history.
struct Item {
  int id = 0;
  bool periodical = false;
  QString barcode;
  QString location;
  int copies = 0;
  int lent = 0;
  int timesLent = 0;
  std::vector<Move> moves;
  int free() const { return copies - lent; }
};

// Books and periodicals number their ids apart.
using ItemKey = std::pair<bool, int>;

// A loan still out: closeLoan picks among these, and the overdue check counts them.
struct OpenLoan {
  int id;
  ItemKey item;
  int readerId;
  QDate due;
};

// A document's lines counted in the operator's workload whether posted or not.
struct Work {
  QDate day;
  QString operatorName;
  QString figure;
  int quantity;
};

// Builds an INSERT with one "?" per key, in the order keys() returns, and binds the values in that
// same order. For {Code, Name} it gives "INSERT INTO T (Code,Name) VALUES (?,?)", the column order
// following the hash.
void insertRow(const db::Database& database, const QString& table, const QVariantHash& values) {
  const QStringList fields = values.keys();
  Query query(database,
              QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(table, fields.join(u','), QStringList(fields.size(), QStringLiteral("?")).join(u',')));
  for (const QString& field : fields) query.add(values.value(field));
  query.exec();
}

// A field of a row, its name in any case; invalid when the rows have no such field.
QVariant field(const RowSet& rows, int row, const QString& name) {
  // Matches names ignoring case, so "BarCode" finds a field reported as "barcode".
  for (int at = 0; at < rows.fieldCount(); ++at)
    if (rows.fields()[at].compare(name, Qt::CaseInsensitive) == 0) return rows.value(row, at);
  return {};
}

qint64 number(const RowSet& rows, int row, const char* name) {
  const QVariant value = field(rows, row, QLatin1String(name));
  // -1 marks a missing field, so a misnamed column cannot pass as 0.
  return value.isValid() ? qRound64(value.toDouble()) : -1;
}

QString text(const RowSet& rows, int row, const char* name) {
  return field(rows, row, QLatin1String(name)).toString();
}

// Replays the history and keeps what it did.
class History {
 public:
  // Seeds one book class, two operators with Ids 10 and 11, one reader category and six readers,
  // whose ids the loans draw from.
  History(const db::Database& database, quint32 seed) : database_(database), random_(seed) {
    insertRow(database, QStringLiteral("BookTypeDetail"),
              {{QStringLiteral("LvCode"), QStringLiteral("01")},
               {QStringLiteral("ParentLvCode"), QStringLiteral("")},
               {QStringLiteral("Code"), QStringLiteral("A")},
               {QStringLiteral("Name"), QStringLiteral("马列主义")}});
    // The class row is inserted without an Id, so its Id is read back; it is the only row.
    classId_ = Query(database, QStringLiteral("SELECT Id FROM BookTypeDetail")).scalar().toInt();
    for (int n = 0; n < kOperators.size(); ++n)
      insertRow(database, QStringLiteral("CZRYB"),
                {{QStringLiteral("Id"), 10 + n},
                 {QStringLiteral("Code"), QStringLiteral("op%1").arg(n)},
                 {QStringLiteral("Pass"), QString()},
                 {QStringLiteral("Name"), kOperators[n]}});
    const int category = deskfixture::addCategory(database, 30, 1000, 3);
    for (int n = 0; n < 6; ++n)
      readers_.append(deskfixture::addReader(database, QStringLiteral("R%1").arg(n),
                                             QStringLiteral("RB%1").arg(n), category));
  }

  void replay() {
    for (int n = 0; n < kDays; ++n) {
      const QDate day = kFirstDay.addDays(n);
      // bounded(3) is 0 to 2, so each day has 2 to 4 random events.
      const int events = 2 + int(random_.bounded(3));
      for (int event = 0; event < events; ++event) oneEvent(day);
      // The days on either side of the period's ends see every kind of work.
      if (std::abs(day.daysTo(kPeriod.start)) <= 1 || std::abs(day.daysTo(kPeriod.end)) <= 1) everyEvent(day);
    }
  }

  // Keyed by (periodical, id); an entry is made only once its voucher has posted. These three are
  // public, so the test can read what the history did.
  std::map<ItemKey, Item> items;
  std::vector<OpenLoan> openLoans;
  std::vector<Work> work;

 private:
  QString anyOperator() { return kOperators[int(random_.bounded(int(kOperators.size())))]; }

  void oneEvent(const QDate& day) {
    // Out of 12: 2 book and 2 periodical accessions, 1 withdrawal, 1 binding, 4 loans, and 2
    // closings through the default.
    switch (random_.bounded(12)) {
      case 0:
      case 1:
        accession(day, false);
        break;
      case 2:
      case 3:
        accession(day, true);
        break;
      case 4:
        // Books or periodicals with even odds; pickItem may return null, and withdrawal then does
        // nothing.
        withdrawal(day, pickItem(random_.bounded(2) == 1, 1));
        break;
      case 5:
        binding(day);
        break;
      case 6:
      case 7:
      case 8:
      case 9:
        lend(day);
        break;
      default:
        closeLoan(day);
    }
  }

  void everyEvent(const QDate& day) {
    accession(day, false);
    accession(day, true);
    withdrawal(day, pickItem(false, 1));
    withdrawal(day, pickItem(true, 1));
    binding(day);
    lend(day);
    lend(day);
    // One closing is forced to be a loss and one a return, so both land near each boundary.
    closeLoan(day, true);
    closeLoan(day, false);
  }

  // An item with at least `free` copies on the shelf; null when there is none.
  Item* pickItem(bool periodical, int free) {
    std::vector<Item*> candidates;
    for (auto& [id, item] : items)
      if (item.periodical == periodical && item.free() >= free && !item.barcode.startsWith(u'V'))
        candidates.push_back(&item);
    if (candidates.empty()) return nullptr;
    return candidates[random_.bounded(int(candidates.size()))];
  }

  // Finds the id of the QKDA or TSDA row with this barcode and returns the entry for it, making it
  // on first use; a second accession of the same barcode gets the same entry, so its copies add
  // up.
  Item& itemOf(bool periodical, const QString& barcode) {
    const int id = Query(database_, QStringLiteral("SELECT Id FROM %1 WHERE BarCode=?")
                                        .arg(periodical ? QStringLiteral("QKDA") : QStringLiteral("TSDA")))
                       .add(barcode)
                       .scalar()
                       .toInt();
    Item& item = items[{periodical, id}];
    item.id = id;
    item.periodical = periodical;
    item.barcode = barcode;
    return item;
  }

  // D00001, D00002 and so on: the count is zero-padded to five digits.
  QString nextNumber() { return QStringLiteral("D%1").arg(++documents_, 5, 10, QLatin1Char('0')); }

  // Posts the document `number` of `kind` as its window does, or leaves it saved and open.
  void post(documents::DocumentKind kind, documents::VoucherPosting& posting, const QString& number,
            documents::DetailList* detail = nullptr) {
    // Opens the list over the whole history and selects the row with this number; any message but
    // the success text throws, and the test turns that into a failure naming the document.
    documents::DocumentList list(database_, std::move(kind));
    if (detail) list.attachDetail(detail);
    list.open(kFirstDay, kFirstDay.addDays(kDays));
    for (int row = 0; row < list.rows().rowCount(); ++row)
      if (list.value(row, QStringLiteral("DJBH")).toString() == number) list.rows().setCurrentRow(row);
    Yes yes;
    const QString message = list.post(posting, &yes).message;
    if (message != QStringLiteral("登帐成功！"))
      throw std::runtime_error(qPrintable(number + QStringLiteral(" not posted: ") + message));
  }

  // A new barcode most times, else more copies of one already held; now and then left unposted.
  void accession(const QDate& day, bool periodical) {
    // One time in three tries to add copies to an existing item; with none, a new B or Q barcode
    // comes from the counter that V barcodes share too.
    const Item* existing = random_.bounded(3) == 0 ? pickItem(periodical, 0) : nullptr;
    const QString barcode =
        existing ? existing->barcode
                 : (periodical ? QStringLiteral("Q%1") : QStringLiteral("B%1")).arg(++barcodes_);
    const QString location =
        existing
            ? existing->location
            : (periodical ? kPeriodicalRoom : kBookShelves[int(random_.bounded(int(kBookShelves.size())))]);
    // 1 to 5 copies.
    const int quantity = 1 + int(random_.bounded(5));
    const QString number = nextNumber();
    const QString operatorName = anyOperator();
    QVariantHash values{{QStringLiteral("DJBH"), number},   {QStringLiteral("BarCode"), barcode},
                        {QStringLiteral("Code"), barcode},  {QStringLiteral("Name"), QStringLiteral("书刊")},
                        {QStringLiteral("RKSL"), quantity}, {QStringLiteral("CFWZ"), location},
                        {QStringLiteral("RKRQ"), day},      {QStringLiteral("JSRM"), operatorName},
                        {QStringLiteral("State"), 0}};
    if (periodical) {
      values.insert({{QStringLiteral("TypeName"), QStringLiteral("[A]综合")},
                     {QStringLiteral("QKND"), QStringLiteral("2024")},
                     {QStringLiteral("QKQH"), QStringLiteral("1")}});
    } else {
      values.insert(
          {{QStringLiteral("TypeId"), classId_}, {QStringLiteral("TypeCode"), QStringLiteral("01")}});
    }
    insertRow(database_, periodical ? QStringLiteral("QKRK") : QStringLiteral("TSRK"), values);
    // Recorded before the choice to post, since the workload counts the document's lines either
    // way.
    work.push_back(
        {day, operatorName, periodical ? QStringLiteral("qkrksl") : QStringLiteral("tsrksl"), quantity});
    // One time in eight the voucher stays saved but unposted: no move is recorded, so the
    // composite, increase and holdings checks must ignore it.
    if (random_.bounded(8) == 0) return;
    if (periodical) {
      periodicals::CheckinPosting posting;
      post(periodicals::PeriodicalCheckins::checkinWindow(), posting, number);
    } else {
      books::AccessionPosting posting;
      post(books::BookAccessions::accessionWindow(), posting, number);
    }
    Item& item = itemOf(periodical, barcode);
    item.location = location;
    item.copies += quantity;
    item.moves.push_back({day, CompositeTable::Additions, quantity, false});
  }

  void withdrawal(const QDate& day, Item* item) {
    if (!item) return;
    // pickItem guarantees at least one free copy, so this is 1 or 2, never more than are on the
    // shelf: free 1 gives 1, free 3 gives 1 or 2. Copies out on loan are never withdrawn.
    const int quantity = 1 + int(random_.bounded(std::min(2, item->free())));
    const QString number = nextNumber();
    const QString operatorName = anyOperator();
    const documents::WithdrawalKind kind =
        item->periodical ? periodicals::PeriodicalWithdrawals::kind() : books::BookWithdrawals::kind();
    insertRow(database_, item->periodical ? QStringLiteral("QKZX") : QStringLiteral("TSZX"),
              {{QStringLiteral("DJBH"), number},
               {item->periodical ? QStringLiteral("QKId") : QStringLiteral("TSId"), item->id},
               {QStringLiteral("ZXSL"), quantity},
               {QStringLiteral("ZXYY"), QStringLiteral("破损")},
               {QStringLiteral("JSRM"), operatorName},
               {QStringLiteral("ZXRQ"), day},
               {QStringLiteral("State"), 0}});
    documents::WithdrawalPosting posting(kind);
    post(kind.windowKind(), posting, number);
    work.push_back({day, operatorName, item->periodical ? QStringLiteral("qkzxsl") : QStringLiteral("tszxsl"),
                    quantity});
    item->copies -= quantity;
    item->moves.push_back({day, CompositeTable::Withdrawals, quantity, false});
  }

  // One copy of two or three issues into a new volume.
  void binding(const QDate& day) {
    std::vector<Item*> issues;
    for (int n = 0; n < 3; ++n) {
      Item* issue = pickItem(true, 1);
      if (issue && std::find(issues.begin(), issues.end(), issue) == issues.end()) issues.push_back(issue);
    }
    if (issues.size() < 2) return;
    const QString number = nextNumber();
    const QString barcode = QStringLiteral("V%1").arg(++barcodes_);
    const QString operatorName = anyOperator();
    // The id is taken before the insert because each GKHDMX row points at it through DJID.
    const int id = common::NextRecordId(database_, QStringLiteral("GKHD"));
    insertRow(database_, QStringLiteral("GKHD"),
              {{QStringLiteral("Id"), id},
               {QStringLiteral("DJBH"), number},
               {QStringLiteral("BarCode"), barcode},
               {QStringLiteral("Code"), barcode},
               {QStringLiteral("Name"), QStringLiteral("合订本")},
               {QStringLiteral("RKSL"), 1},
               {QStringLiteral("CFWZ"), kVolumeStore},
               {QStringLiteral("RKRQ"), day},
               {QStringLiteral("JSRM"), operatorName},
               {QStringLiteral("State"), 0}});
    for (Item* issue : issues)
      insertRow(database_, QStringLiteral("GKHDMX"),
                {{QStringLiteral("DJID"), id}, {QStringLiteral("Qkid"), issue->id}});
    documents::DetailList detail(database_, periodicals::BindingVouchers::boundIssues());
    periodicals::BindingPosting posting;
    post(periodicals::BindingVouchers::bindingWindow(), posting, number, &detail);
    work.push_back({day, operatorName, QStringLiteral("qkhdsl"), 1});
    for (Item* issue : issues) {
      issue->copies -= 1;
      // Each bound issue loses a copy as a withdrawal marked bound, which the decrease statement
      // counts but the increase statement does not.
      issue->moves.push_back({day, CompositeTable::Withdrawals, 1, true});
    }
    // The volume is a periodical item found in QKDA by its V barcode, holding one copy.
    Item& volume = itemOf(true, barcode);
    volume.location = kVolumeStore;
    volume.copies = 1;
    volume.moves.push_back({day, CompositeTable::Additions, 1, true});
  }

  void lend(const QDate& day) {
    // A periodical one time in three.
    Item* item = pickItem(random_.bounded(3) == 0, 1);
    if (!item) return;
    const circulation::LendingDeskKind& kind =
        item->periodical ? circulation::periodicalLending() : circulation::bookLending();
    circulation::NewLoan loan;
    loan.number = QStringLiteral("L%1").arg(++loans_);
    loan.lentOn = day;
    loan.operatorName = anyOperator();
    loan.itemId = item->id;
    loan.readerId = readers_[int(random_.bounded(int(readers_.size())))];
    // Due 5 to 34 days after lending; loanLimit 1000 keeps the reader's limit from refusing the
    // loan.
    loan.due = day.addDays(5 + int(random_.bounded(30)));
    loan.loanLimit = 1000;
    const int loanId = circulation::LoanWriter(database_, kind).lend(loan).loanId;
    // The id the writer returns is kept, so the later return or loss acts on this very loan.
    openLoans.push_back({loanId, {item->periodical, item->id}, loan.readerId, loan.due});
    work.push_back(
        {day, loan.operatorName, item->periodical ? QStringLiteral("qkjysl") : QStringLiteral("tsjysl"), 1});
    ++item->lent;
    ++item->timesLent;
    item->moves.push_back({day, CompositeTable::Loans, 1, false});
  }

  // A return, or now and then a loss.
  void closeLoan(const QDate& day) { closeLoan(day, random_.bounded(5) == 0); }

  // Picks a random open loan and removes it before writing, so it can never be closed twice.
  void closeLoan(const QDate& day, bool lost) {
    if (openLoans.empty()) return;
    const auto at = openLoans.begin() + random_.bounded(int(openLoans.size()));
    const OpenLoan loan = *at;
    openLoans.erase(at);
    Item& item = items.at(loan.item);
    const circulation::LendingDeskKind& kind =
        item.periodical ? circulation::periodicalLending() : circulation::bookLending();
    const circulation::Signature by{anyOperator(), day};
    circulation::LoanWriter writer(database_, kind);
    if (lost) {
      writer.reportLost(loan.id, loan.readerId, 0, by);
      // A loss takes the copy out of the holding as well as off loan.
      --item.copies;
    } else {
      writer.giveBack(loan.id, loan.readerId, 0, 0, by);
    }
    --item.lent;
    // A loss is recorded under the same return figure as a return.
    work.push_back(
        {day, by.operatorName, item.periodical ? QStringLiteral("qkghsl") : QStringLiteral("tsghsl"), 1});
    item.moves.push_back({day, lost ? CompositeTable::Losses : CompositeTable::Returns, 1, false});
  }

  db::Database database_;
  QRandomGenerator random_;
  QList<int> readers_;
  int classId_ = 0;
  int documents_ = 0;
  // Shared by B, Q and V barcodes, so no two items ever get the same one.
  int barcodes_ = 0;
  int loans_ = 0;
};

// The composite figures of one item counted from its moves.
std::array<qint64, CompositeTable::FigureCount> compositeFigures(const Item& item) {
  std::array<qint64, CompositeTable::FigureCount> figures{};
  for (const Move& move : item.moves) {
    const int stock = move.figure == CompositeTable::Additions     ? move.quantity
                      : move.figure == CompositeTable::Withdrawals ? -move.quantity
                      : move.figure == CompositeTable::Losses      ? -1
                                                                   : 0;
    const int lent = move.figure == CompositeTable::Loans                                              ? 1
                     : move.figure == CompositeTable::Returns || move.figure == CompositeTable::Losses ? -1
                                                                                                       : 0;
    if (move.day < kPeriod.start) {
      figures[CompositeTable::OpeningStock] += stock;
      figures[CompositeTable::OpeningLoans] += lent;
    }
    if (move.day <= kPeriod.end) {
      figures[CompositeTable::ClosingStock] += stock;
      figures[CompositeTable::ClosingLoans] += lent;
    }
    if (inPeriod(move.day)) figures[move.figure] += move.quantity;
  }
  return figures;
}

}  // namespace

class ReplayedHistoryTest : public QObject {
  Q_OBJECT

 private slots:
  // Four rows: two engine names, each with seeds 7 and 2024; the seed is the only column.
  void statementsCountTheHistory_data() {
    QTest::addColumn<quint32>("seed");
    for (const char* engine : {"sqlite", "postgres"}) {
      QTest::newRow(QByteArray(engine) + ":seed 7") << 7u;
      QTest::newRow(QByteArray(engine) + ":seed 2024") << 2024u;
    }
  }
  void statementsCountTheHistory() {
    QFETCH(quint32, seed);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    History history(database, seed);
    // A posting that fails throws, and its message becomes the failure.
    try {
      history.replay();
    } catch (const std::exception& error) {
      QFAIL(error.what());
    }
    // Guards against a history too small to test, and makes sure at least one binding ran.
    QVERIFY(history.items.size() > 20);
    QVERIFY(std::any_of(history.items.begin(), history.items.end(),
                        [](const auto& item) { return item.second.barcode.startsWith(u'V'); }));

    for (const bool periodical : {false, true}) {
      const QString kindName = periodical ? QStringLiteral("periodicals") : QStringLiteral("books");
      // The statements report by barcode, so the items of this kind are looked up the same way.
      std::map<QString, const Item*> byBarcode;
      for (const auto& [id, item] : history.items)
        if (item.periodical == periodical) byBarcode[item.barcode] = &item;

      // Composite: every item of the archive, each figure as its moves give it.
      statistics::CompositeTable table;
      QVERIFY(statistics::CompositeStatement(
                  database, periodical ? statistics::periodicalComposite() : statistics::bookComposite())
                  .run(kPeriod, {}, QString(), table));
      // One row per item: an unposted accession of a new barcode has no entry here.
      QCOMPARE(table.rowCount(), int(byBarcode.size()));
      for (int row = 0; row < table.rowCount(); ++row) {
        const QString barcode = table.text(row, CompositeTable::BarCode);
        QVERIFY2(byBarcode.count(barcode), qPrintable(barcode));
        const auto expected = compositeFigures(*byBarcode.at(barcode));
        for (int figure = 0; figure < CompositeTable::FigureCount; ++figure)
          QVERIFY2(table.figure(row, CompositeTable::Figure(figure)) == expected[figure],
                   qPrintable(QStringLiteral("%1 %2 figure %3: %4, counted %5")
                                  .arg(kindName, barcode)
                                  .arg(figure)
                                  .arg(table.figure(row, CompositeTable::Figure(figure)))
                                  .arg(expected[figure])));
      }

      // Increase: the posted vouchers' copies in the period (a binding is no increase).
      const statistics::StockChangeKind& changes =
          periodical ? statistics::periodicalStockChanges() : statistics::bookStockChanges();
      RowSet rows;
      QVERIFY(statistics::IncreaseStatement(database, changes).run(kPeriod, {}, rows));
      std::map<QString, qint64> listed, counted;
      for (int row = 0; row < rows.rowCount(); ++row)
        listed[text(rows, row, "BarCode")] += number(rows, row, "sl");
      for (const auto& [barcode, item] : byBarcode)
        for (const Move& move : item->moves)
          if (move.figure == CompositeTable::Additions && !move.bound && inPeriod(move.day))
            counted[barcode] += move.quantity;
      QCOMPARE(listed, counted);
      // Without these checks, two empty results would compare equal and prove nothing.
      QVERIFY(!counted.empty());

      // Decrease: withdrawals (each bound issue's copy among them) and losses in the period.
      QVERIFY(statistics::DecreaseStatement(database, changes).run(kPeriod, rows));
      std::map<QString, std::pair<qint64, qint64>> decreases, countedDecreases;
      for (int row = 0; row < rows.rowCount(); ++row)
        decreases[text(rows, row, "BarCode")] = {number(rows, row, "zxsl"), number(rows, row, "dssl")};
      for (const auto& [barcode, item] : byBarcode) {
        const auto figures = compositeFigures(*item);
        // Only items with a withdrawal or loss inside the period are expected to appear.
        if (figures[CompositeTable::Withdrawals] || figures[CompositeTable::Losses])
          countedDecreases[barcode] = {figures[CompositeTable::Withdrawals], figures[CompositeTable::Losses]};
      }
      QCOMPARE(decreases, countedDecreases);
      QVERIFY(!countedDecreases.empty());

      // Overdue: the loans still out and due by the day asked for.
      const statistics::ItemStatisticsKind& itemKind =
          periodical ? statistics::periodicalStatistics() : statistics::bookStatistics();
      // JCSL must equal the number of open loans on that item due on or before 10 April.
      QVERIFY(statistics::readOverdueItems(database, itemKind, kOverdueDay, rows));
      std::map<QString, qint64> overdue, countedOverdue;
      for (int row = 0; row < rows.rowCount(); ++row)
        overdue[text(rows, row, "BarCode")] = number(rows, row, "JCSL");
      for (const OpenLoan& loan : history.openLoans) {
        const Item& item = history.items.at(loan.item);
        if (item.periodical == periodical && loan.due <= kOverdueDay) ++countedOverdue[item.barcode];
      }
      QCOMPARE(overdue, countedOverdue);
      // Only a third of the loans are periodicals, so their list may be empty; the books' list may
      // not.
      QVERIFY(periodical || !countedOverdue.empty());

      // Holdings: items and copies per location.
      QVERIFY(statistics::readHoldingsByLocation(database, itemKind, rows));
      std::map<QString, std::pair<qint64, qint64>> holdings, countedHoldings;
      for (int row = 0; row < rows.rowCount(); ++row)
        holdings[text(rows, row, "CFWZ")] = {number(rows, row, "gczl"), number(rows, row, "gcsl")};
      for (const auto& [barcode, item] : byBarcode) {
        auto& [count, copies] = countedHoldings[item->location];
        ++count;
        copies += item->copies;
      }
      QCOMPARE(holdings, countedHoldings);

      // Rankings: every item, the times it was lent, the most lent first.
      QVERIFY(statistics::readLoanRanking(database, itemKind, rows));
      QCOMPARE(rows.rowCount(), int(byBarcode.size()));
      for (int row = 0; row < rows.rowCount(); ++row) {
        const QString barcode = text(rows, row, "BarCode");
        QCOMPARE(number(rows, row, "JYCS"), qint64(byBarcode.at(barcode)->timesLent));
        if (row > 0) QVERIFY(number(rows, row - 1, "JYCS") >= number(rows, row, "JYCS"));
      }
    }

    // Workload: each operator's documents (posted or not) and desk work in the period.
    RowSet rows;
    // For each operator, finds the row by name and compares each figure field with the period's
    // recorded work.
    QVERIFY(statistics::WorkloadStatement(database).run(kPeriod, rows));
    for (const QString& operatorName : kOperators) {
      int row = 0;
      while (row < rows.rowCount() && text(rows, row, "name") != operatorName) ++row;
      QVERIFY(row < rows.rowCount());
      std::map<QString, qint64> counted;
      for (const Work& work : history.work)
        if (work.operatorName == operatorName && inPeriod(work.day)) counted[work.figure] += work.quantity;
      for (const QString& figure : statistics::WorkloadStatement::figureFields()) {
        const QVariant value = field(rows, row, figure);
        // A null figure is read as 0, and counted[figure] yields 0 for work never done, so the two
        // absent cases agree.
        const qint64 listed = value.isNull() ? 0 : qRound64(value.toDouble());
        QVERIFY2(listed == counted[figure], qPrintable(QStringLiteral("%1 %2: %3, counted %4")
                                                           .arg(operatorName, figure)
                                                           .arg(listed)
                                                           .arg(counted[figure])));
      }
    }
  }
};

// No window is shown, so no GUI application is needed.
QTEST_GUILESS_MAIN(ReplayedHistoryTest)
#include "tst_replayedhistory.moc"

/*
 * Keeps the reader list on a connection of its own and six detail lists on the given connection,
 * in the order of the Tab enum. open() and applyCondition() both end in followCurrentReader(),
 * which rereads all six lists with :id set to the current reader. When there is no current reader,
 * :id is set to kNoReader instead. The photo is read on demand, with one scalar query per call.
 */
#include "circulation/queries/ReaderLoanQuery.h"

#include "archivetools/query/ConditionQuery.h"
#include "circulation/queries/LoanListings.h"
#include "platform/db/Query.h"

namespace circulation {

namespace {

// Bound as :id when there is no current reader, so each list still opens with a value.
constexpr int kNoReader = -1;

}  // namespace

ReaderLoanQuery::ReaderLoanQuery(const db::Database& database,
                                 const platform::BatchTable::Calculation& stateName)
    : database_(database),
      readers_(QueryList::connectionOfItsOwn(database), loanListings::readers(stateName)) {
  const LoanQueryKind& books = bookQueries();
  const LoanQueryKind& periodicals = periodicalQueries();
  // This order must match the Tab enum and tabCaptions(): books on loan, book history, periodicals
  // on loan, periodical history, then the two reservation lists.
  for (const QueryListing& listing :
       {loanListings::readerLoans(books, true), loanListings::readerLoans(books, false),
        loanListings::readerLoans(periodicals, true), loanListings::readerLoans(periodicals, false),
        loanListings::readerReservations(books), loanListings::readerReservations(periodicals)})
    tabs_.push_back(std::make_unique<QueryList>(database, listing));
}

void ReaderLoanQuery::open() {
  readers_.open();
  followCurrentReader();
}

bool ReaderLoanQuery::applyCondition(const QString& condition, const archivetools::ConditionWait& wait) {
  // ConditionQuery reopens the reader list's own model, with the condition placed between the
  // before and after texts.
  archivetools::ConditionQuery query(*readers_.model(), QString());
  if (!query.open(loanListings::readersBeforeCondition(), condition, loanListings::readersAfterCondition(),
                  {}, wait)) {
    lastError_ = query.lastError();
    followCurrentReader();  // no reader: the lists empty
    return false;
  }
  // The model was opened with another statement, so the titles and formats must be set again.
  readers_.applyColumns();
  followCurrentReader();
  return true;
}

QVariant ReaderLoanQuery::currentReaderId() const {
  const QVariant id = readers_.currentValue(QStringLiteral("ID"));
  // A null ID, meaning no current row or an empty list, becomes kNoReader.
  return id.isNull() ? QVariant(kNoReader) : id;
}

void ReaderLoanQuery::followCurrentReader() {
  const QVariantHash parameters{{QStringLiteral(":id"), currentReaderId()}};
  for (const std::unique_ptr<QueryList>& list : tabs_) list->open(parameters);
}

QByteArray ReaderLoanQuery::currentPhoto() const {
  const QVariant id = readers_.currentValue(QStringLiteral("ID"));
  // With no reader, no query is made at all.
  if (id.isNull()) return {};
  db::Query query(database_, loanListings::readerPhoto());
  return query.bind(QStringLiteral(":id"), id).scalar().toByteArray();
}

QStringList ReaderLoanQuery::tabCaptions() {
  return {QStringLiteral("在借图书"),     QStringLiteral("图书历史借阅记录"),
          QStringLiteral("在借期刊"),     QStringLiteral("期刊历史借阅记录"),
          QStringLiteral("图书预约记录"), QStringLiteral("期刊预约记录")};
}

QString ReaderLoanQuery::printTitle(int index) {
  static const QStringList titles{QStringLiteral("在借图书列表"), QStringLiteral("图书历史借阅记录"),
                                  QStringLiteral("在借期刊列表"), QStringLiteral("期刊借阅历史记录"),
                                  QStringLiteral("图书预约记录"), QStringLiteral("期刊预约记录")};
  // An index outside 0 to 5 gives an empty title.
  return titles.value(index);
}

}  // namespace circulation

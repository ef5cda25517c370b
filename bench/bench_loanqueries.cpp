// The loan and overdue queries on a large library (made by LargeLibrary when missing): the
// overdue lists of books and periodicals as their windows read them, an item's five lists and
// a reader's six lists for the book and the reader with the most loans, and the openings of
// the reader and book query windows (the reader or book list, the classes, the current row's
// lists). Each is timed until
// its first rows show and until all its rows are in, on its first run and as the best of the
// next three. Options: those of LargeLibrary.h.
//
//   build/release/bench/bench_loanqueries --engine sqlite --file big.db
//   build/release/bench/bench_loanqueries --engine postgres --database library_bench
#include <sys/resource.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>

#include <cstdio>
#include <functional>
#include <vector>

#include "LargeLibrary.h"
#include "circulation/queries/ItemLoanQuery.h"
#include "circulation/queries/LoanListings.h"
#include "circulation/queries/OverdueLoans.h"
#include "circulation/queries/ReaderLoanQuery.h"
#include "platform/batch/BatchTable.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

namespace {

using circulation::QueryList;

// Wall-clock time, and the processor time this program spent (the server's is not in it).
struct Timing {
  qint64 wallMs = 0;
  qint64 cpuMs = 0;
};

qint64 processorMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval& t) { return qint64(t.tv_sec) * 1000 + t.tv_usec / 1000; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Until the lists' first rows show (the opening returns), and until all their rows are in.
struct ListTiming {
  Timing shown;
  Timing complete;
  int rows = 0;
};

using Tables = std::vector<platform::BatchTable*>;

ListTiming timedLists(const std::function<Tables()>& open) {
  ListTiming timing;
  QElapsedTimer timer;
  const qint64 cpuBefore = processorMs();
  timer.start();
  const Tables tables = open();
  timing.shown = {timer.elapsed(), processorMs() - cpuBefore};
  for (platform::BatchTable* table : tables) {
    table->readRemainingRows();
    timing.rows += table->rowCount();
  }
  timing.complete = {timer.elapsed(), processorMs() - cpuBefore};
  return timing;
}

// The first opening and the best of the next three.
void measure(const QString& name, const std::function<Tables()>& open) {
  const ListTiming first = timedLists(open);
  ListTiming best = first;
  for (int run = 0; run < 3; ++run) {
    const ListTiming again = timedLists(open);
    if (again.complete.wallMs < best.complete.wallMs) best = again;
  }
  const auto ms = [](const Timing& timing) { return static_cast<long long>(timing.wallMs); };
  std::printf(
      "  %-40s %7d rows  first: shown %5lld ms, all in %5lld ms (client cpu %5lld)  "
      "then: shown %5lld ms, all in %5lld ms\n",
      qPrintable(name), first.rows, ms(first.shown), ms(first.complete),
      static_cast<long long>(first.complete.cpuMs), ms(best.shown), ms(best.complete));
  std::fflush(stdout);
}

QVariant busiest(const db::Database& database, const QString& column, const QString& table) {
  return db::Query(database,
                   QStringLiteral("SELECT %1 FROM %2 GROUP BY %1 ORDER BY COUNT(*) DESC, %1 LIMIT 1")
                       .arg(column, table))
      .scalar();
}

// Lists opened together with the same values, as a window's tabs follow its current row.
Tables openAll(std::vector<std::unique_ptr<QueryList>>& lists, const QVariantHash& parameters) {
  Tables tables;
  for (const std::unique_ptr<QueryList>& list : lists) {
    list->open(parameters);
    tables.push_back(list->model());
  }
  return tables;
}

std::vector<std::unique_ptr<QueryList>> listsOf(const db::Database& database,
                                                const QList<circulation::QueryListing>& listings) {
  std::vector<std::unique_ptr<QueryList>> lists;
  for (const circulation::QueryListing& listing : listings)
    lists.push_back(std::make_unique<QueryList>(database, listing));
  return lists;
}

void run(const db::Database& database) {
  namespace listings = circulation::loanListings;
  const circulation::LoanQueryKind& books = circulation::bookQueries();
  const circulation::LoanQueryKind& periodicals = circulation::periodicalQueries();
  const QDate today = bench::libraryToday();

  circulation::OverdueLoans overdueBooks(database, books);
  measure("overdue books", [&] {
    overdueBooks.open(today);
    return Tables{overdueBooks.list().model()};
  });
  circulation::OverdueLoans overduePeriodicals(database, periodicals);
  measure("overdue periodicals", [&] {
    overduePeriodicals.open(today);
    return Tables{overduePeriodicals.list().model()};
  });

  const QVariant book = busiest(database, QStringLiteral("TSID"), QStringLiteral("TSJYJL"));
  const QVariant barCode = db::Query(database, QStringLiteral("SELECT BarCode FROM TSDA WHERE ID = :id"))
                               .bind(QStringLiteral(":id"), book)
                               .scalar();
  auto itemLists = listsOf(database, {listings::itemAccessions(books), listings::itemLoans(books, true),
                                      listings::itemLoans(books, false), listings::itemReservations(books),
                                      listings::itemWithdrawals(books)});
  measure("a book's five lists (busiest book)", [&] {
    return openAll(itemLists, {{QStringLiteral(":id"), book}, {QStringLiteral(":BarCode"), barCode}});
  });

  auto readerLists =
      listsOf(database, {listings::readerLoans(books, true), listings::readerLoans(books, false),
                         listings::readerLoans(periodicals, true), listings::readerLoans(periodicals, false),
                         listings::readerReservations(books), listings::readerReservations(periodicals)});
  // A reader as generated, and the reader with the most loans of all.
  const QVariant typical = db::Query(database, QStringLiteral("SELECT ReaderId FROM TSJYJL WHERE Id = :id"))
                               .bind(QStringLiteral(":id"), 2500000)
                               .scalar();
  const QVariant reader = busiest(database, QStringLiteral("ReaderId"), QStringLiteral("TSJYJL"));
  for (const auto& [what, id] : {std::pair{"a reader's six lists (a reader)", typical},
                                 std::pair{"a reader's six lists (busiest reader)", reader}})
    measure(QLatin1String(what), [&] { return openAll(readerLists, {{QStringLiteral(":id"), id}}); });

  const auto noCaption = [](const platform::RowValues&) { return QVariant(); };
  circulation::ReaderLoanQuery readerQuery(database, noCaption);
  measure("reader query opening (all readers)", [&] {
    readerQuery.open();
    return Tables{readerQuery.readers().model()};
  });
  circulation::ItemLoanQuery bookQuery(database, books);
  measure("book query opening (all books)", [&] {
    bookQuery.open();
    return Tables{bookQuery.items().model()};
  });
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (bench::answerHelp(application.arguments(), QStringLiteral("bench_loanqueries [library options]")))
    return 0;
  const bench::LibraryOptions options = bench::parseLibraryOptions(QCoreApplication::arguments());
  try {
    const db::Database database = bench::openLibraryPrinting(options);
    run(database);
  } catch (const db::DbError& error) {
    std::fprintf(stderr, "%s\n", qPrintable(error.text()));
    return 1;
  }
  return 0;
}

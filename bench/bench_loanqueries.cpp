// The loan and overdue queries on a large library (made by LargeLibrary when missing): the
// overdue lists of books and periodicals as their windows read them, an item's five lists and
// a reader's six lists for the book and the reader with the most loans, and, for reference,
// the reader list and the book list the query windows read when they open. Each is timed on
// its first run and as the best of the next three. Options: those of LargeLibrary.h.
//
//   build/release/bench/bench_loanqueries --engine sqlite --file big.db
//   build/release/bench/bench_loanqueries --engine postgres --database library_bench
#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "LargeLibrary.h"
#include "circulation/queries/ItemLoanQuery.h"
#include "circulation/queries/LoanListings.h"
#include "circulation/queries/OverdueLoans.h"
#include "circulation/queries/ReaderLoanQuery.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

namespace {

using circulation::QueryList;

qint64 elapsed(const std::function<void()>& action) {
  QElapsedTimer timer;
  timer.start();
  action();
  return timer.elapsed();
}

// `action` returns the rows it read.
void measure(const char* name, const std::function<int()>& action) {
  int rows = 0;
  const qint64 first = elapsed([&] { rows = action(); });
  qint64 best = first;
  for (int run = 0; run < 3; ++run) best = std::min(best, elapsed([&] { action(); }));
  std::printf("  %-34s %7d rows  first %6lld ms  then %6lld ms\n", name, rows, static_cast<long long>(first),
              static_cast<long long>(best));
  std::fflush(stdout);
}

QVariant busiest(const db::Database& database, const QString& column, const QString& table) {
  return db::Query(database,
                   QStringLiteral("SELECT %1 FROM %2 GROUP BY %1 ORDER BY COUNT(*) DESC, %1 LIMIT 1")
                       .arg(column, table))
      .scalar();
}

// Lists opened together with the same values, as a window's tabs follow its current row.
int openAll(std::vector<std::unique_ptr<QueryList>>& lists, const QVariantHash& parameters) {
  int rows = 0;
  for (const std::unique_ptr<QueryList>& list : lists) {
    list->open(parameters);
    rows += list->rowCount();
  }
  return rows;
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
    return overdueBooks.list().rowCount();
  });
  circulation::OverdueLoans overduePeriodicals(database, periodicals);
  measure("overdue periodicals", [&] {
    overduePeriodicals.open(today);
    return overduePeriodicals.list().rowCount();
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

  const QVariant reader = busiest(database, QStringLiteral("ReaderId"), QStringLiteral("TSJYJL"));
  auto readerLists =
      listsOf(database, {listings::readerLoans(books, true), listings::readerLoans(books, false),
                         listings::readerLoans(periodicals, true), listings::readerLoans(periodicals, false),
                         listings::readerReservations(books), listings::readerReservations(periodicals)});
  measure("a reader's six lists (busiest reader)", [&] {
    return openAll(readerLists, {{QStringLiteral(":id"), reader}});
  });

  const auto noCaption = [](const platform::RowValues&) { return QVariant(); };
  circulation::ReaderLoanQuery readerQuery(database, noCaption);
  measure("reader query opening (all readers)", [&] {
    readerQuery.open();
    return readerQuery.readers().rowCount();
  });
  circulation::ItemLoanQuery bookQuery(database, books);
  measure("book query opening (all books)", [&] {
    bookQuery.open();
    return bookQuery.items().model()->rowCount();
  });
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const bench::LibraryOptions options = bench::parseLibraryOptions(QCoreApplication::arguments());
  try {
    const db::Database database =
        bench::openLibrary(options, [](const QString& line) { std::printf("%s\n", qPrintable(line)); });
    std::printf("%s\n", options.engine == db::Dialect::Postgres ? "PostgreSQL" : "SQLite");
    run(database);
  } catch (const db::DbError& error) {
    std::fprintf(stderr, "%s\n", qPrintable(error.text()));
    return 1;
  }
  return 0;
}

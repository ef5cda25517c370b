#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

#include "LargeLibrary.h"

namespace bench {

// The logical work of a lend-then-return at one book desk, written straight against the
// engine's own client library (libpq, sqlite3) with statements prepared once: what the desk
// has to do at the least, to compare the desk with. One cycle:
//   look the item up by barcode; draw a loan number (one statement; on PostgreSQL in a
//   transaction whose commit does not wait for the log flush, sent with its BEGIN and COMMIT
//   in one round trip, as the desk draws it);
//   lend: lock the reader, take a free copy by the guarded stock update, count the reader's
//   current loans, insert the loan; commit; reload the current-loan list;
//   return: close the loan (its item comes back from the update), give the copy back;
//   commit; reload the list.
class BaselineDesk {
 public:
  // Connects to the library of `options` as a desk serving `readerId`. Throws std::runtime_error.
  static std::unique_ptr<BaselineDesk> connect(const LibraryOptions& options, int readerId);
  virtual ~BaselineDesk() = default;

  // One cycle on the book with this barcode. Throws std::runtime_error on any failure.
  void lendAndReturn(const QString& itemBarCode);

 protected:
  enum Statement {
    ItemByBarCode,
    DrawNumber,
    Begin,
    DrawCommitWithoutFlush,
    LockReader,
    LendCopy,
    CountLoans,
    InsertLoan,
    Commit,
    CurrentLoans,
    CloseLoan,
    GiveCopyBack,
    StatementCount,
  };
  // The text of each statement, parameters written $1, $2...
  static QString statementText(Statement statement, db::Dialect dialect);

  explicit BaselineDesk(int readerId);

  // Runs a statement with its values; the rows it returned, each a list of column texts.
  using Rows = std::vector<std::vector<QByteArray>>;
  virtual Rows run(Statement statement, const std::vector<QVariant>& values) = 0;
  // Runs DrawNumber as the desk draws a number on this engine; its rows.
  virtual Rows drawNumber(const std::vector<QVariant>& values) { return run(DrawNumber, values); }

 private:
  int readerId_;
  QDate today_;
};

}  // namespace bench

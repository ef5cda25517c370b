#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/db/Database.h"

// A large library made from a seed, for the benchmarks: the same seed and sizes give the same
// rows on either engine.
namespace bench {

struct LibrarySize {
  qint64 books = 1000000;
  qint64 readers = 200000;
  qint64 loans = 5000000;
  qint64 periodicals = 200000;
  qint64 periodicalLoans = 1000000;
  qint64 periodicalReservations = 100000;
  quint64 seed = 20240305;
};

// Where the library lives and how large it is, from the command line:
// --engine sqlite|postgres, --file PATH (SQLite), --database NAME (PostgreSQL, on the server
// LIBRARY_TEST_PG_* name), --books N, --readers N, --loans N, --periodicals N,
// --periodical-loans N, --periodical-reservations N, --seed N.
struct LibraryOptions {
  db::Dialect engine = db::Dialect::Sqlite;
  QString file = QStringLiteral("large-library.db");
  QString database = QStringLiteral("library_bench");
  LibrarySize size;
  QStringList rest;  // arguments not taken here
};
LibraryOptions parseLibraryOptions(const QStringList& arguments);

// With --help or -h among `arguments`: prints "usage: " and `usage`, followed by the library's
// options unless `libraryOptions` is false, and returns true: the program then ends at once,
// building nothing.
bool answerHelp(const QStringList& arguments, const QString& usage, bool libraryOptions = true);

// Opens the library, generating it first when it does not exist yet. `progress` hears what is
// being done. A library whose generation never finished (the run was interrupted), or which was
// made with other sizes or by an older generator, is refused. Throws db::DbError.
db::Database openLibrary(const LibraryOptions& options, const std::function<void(const QString&)>& progress);
// openLibrary() with its progress printed a line at a time, then the engine's name ("SQLite"
// or "PostgreSQL"): how a benchmark begins its output. Throws db::DbError.
db::Database openLibraryPrinting(const LibraryOptions& options);

// Another connection to an existing, complete library (a second workstation). Throws
// db::DbError.
db::Database connectLibrary(const LibraryOptions& options);

// Fills a database freshly made by the schema tool. Today is the day the loans run up to.
void generateLibrary(const db::Database& database, const LibrarySize& size, const QDate& today,
                     const std::function<void(const QString&)>& progress);

// The day every generated library is made for.
QDate libraryToday();
// The barcodes the generator gives reader number n and book number n (both from 1).
QString readerBarCode(qint64 n);
QString bookBarCode(qint64 n);
QString issueBarCode(qint64 n);

// A deterministic stream of numbers: one per (seed, stream, index).
class Random {
 public:
  Random(quint64 seed, quint64 stream, quint64 index);
  quint64 next();
  qint64 below(qint64 bound) { return static_cast<qint64>(next() % static_cast<quint64>(bound)); }

 private:
  quint64 state_;
};

}  // namespace bench

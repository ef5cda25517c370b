#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QList>
#include <QVariant>
#include <optional>

class QSqlQuery;
struct sqlite3_stmt;
struct sqlite3_mutex;
struct pg_result;

namespace platform {

// The day of the Gregorian calendar as QDate(year, month, day) gives it, worked out here at a
// fraction of its cost: an invalid QDate when there is no such day.
inline QDate gregorianDate(int year, int month, int day) {
  static constexpr int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > monthDays[month - 1] + (month == 2 && leap))
    return QDate();
  // Counted from March, so that the leap day ends a year.
  const int fromMarch = month < 3 ? month + 9 : month - 3;
  const qint64 years = qint64(year) + 4800 - (month < 3);
  return QDate::fromJulianDay(day + (153 * fromMarch + 2) / 5 + 365 * years + years / 4 - years / 100 +
                              years / 400 - 32045);
}

// The stored form of a date ("2024-03-05", maybe with a time after it) read without a format
// parser, as registers read a hundred thousand of them; nothing when the text has another
// form. The date may be invalid ("2024-02-30").
template <typename Char>
std::optional<QDate> storedDate(const Char* text, qsizetype size) {
  if (size < 10 || text[4] != '-' || text[7] != '-' || (size > 10 && text[10] != ' ' && text[10] != 'T'))
    return std::nullopt;
  const auto digitsAt = [text](int from, int count) {
    int number = 0;
    for (int i = from; i < from + count; ++i) {
      if (text[i] < '0' || text[i] > '9') return -1;
      number = number * 10 + int(text[i] - '0');
    }
    return number;
  };
  const int year = digitsAt(0, 4);
  const int month = digitsAt(5, 2);
  const int day = digitsAt(8, 2);
  if (year < 0 || month < 0 || day < 0) return std::nullopt;
  return gregorianDate(year, month, day);
}

// One cell as the engine holds it.
struct RawCell {
  enum class Type : quint8 { Null, Integer, Real, Text, Moment, Other };
  Type type = Type::Null;
  qint64 integer = 0;   // Integer; Moment: the Julian day
  double real = 0;      // Real
  int msecs = 0;        // Moment: the time of day
  QByteArrayView text;  // Text, in UTF-8; valid until the next row
};

// Reads the rows of an executed forward-only SELECT from the engine's own result (SQLite's
// statement, libpq's result) instead of QSqlQuery::value(), which makes a QVariant of every
// cell and, on PostgreSQL, takes every timestamp through the C library's time zone code.
// A cell it does not read plainly comes as Other, and value() gives it as the driver does.
class RawResult {
 public:
  // `query` has run and stands before its first row.
  explicit RawResult(QSqlQuery& query);
  ~RawResult();
  RawResult(const RawResult&) = delete;
  RawResult& operator=(const RawResult&) = delete;

  // Without the engine's handle the rows are read through the query.
  bool isDirect() const { return sqlite_ || postgres_; }
  // The next row; false after the last one. Throws db::DbError when the engine fails.
  bool next();
  RawCell cell(int column) const;
  QVariant value(int column) const;
  // Rows read in batches, in different turns of the event loop: between two batches the
  // engine's lock is let go (pause) and taken again (resume) before the next row.
  void pause();
  void resume();

 private:
  RawCell sqliteCell(int column) const;
  RawCell postgresCell(int column) const;
  RawCell postgresBinaryCell(int column, const char* bytes, int length) const;

  QSqlQuery& query_;
  sqlite3_stmt* sqlite_ = nullptr;
  // SQLite's connection lock, held while the rows are read so that each cell is read with one
  // call into SQLite rather than three that each take the lock.
  sqlite3_mutex* sqliteLock_ = nullptr;
  bool sqliteHeld_ = false;
  bool sqliteStarted_ = false;
  bool postgres_ = false;
  bool postgresUtf8_ = false;
  pg_result* result_ = nullptr;
  int row_ = 0;
  QList<int> fieldTypes_;  // the driver's type of each column
  QList<unsigned> oids_;   // PostgreSQL's type of each column
  QList<bool> binary_;     // whether the column comes in binary form
};

}  // namespace platform

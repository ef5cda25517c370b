#include "platform/db/BulkInsert.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QDate>
#include <QSqlDriver>
#include <atomic>

#include "platform/db/DbError.h"
#include "platform/db/DriverHandle.h"

namespace db {

namespace {

QString insertStatement(const QString& table, const QStringList& columns, int rows, bool numbered) {
  QStringList rowTexts;
  int parameter = 0;
  for (int row = 0; row < rows; ++row) {
    QStringList placeholders;
    for (qsizetype column = 0; column < columns.size(); ++column)
      placeholders.append(numbered ? QStringLiteral("$%1").arg(++parameter) : QStringLiteral("?"));
    rowTexts.append(QLatin1Char('(') + placeholders.join(QLatin1Char(',')) + QLatin1Char(')'));
  }
  return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
      .arg(table, columns.join(QLatin1Char(',')), rowTexts.join(QLatin1Char(',')));
}

// "yyyy-MM-dd", as Qt::ISODate writes it, without the formatting machinery: an import writes
// several dates per row.
QByteArray isoDate(const QDate& date) {
  const int year = date.year();
  if (year < 1 || year > 9999) return date.toString(Qt::ISODate).toLatin1();
  char text[10];
  const auto digits = [&text](int at, int count, int number) {
    for (int i = at + count - 1; i >= at; --i, number /= 10) text[i] = char('0' + number % 10);
  };
  digits(0, 4, year);
  text[4] = '-';
  digits(5, 2, date.month());
  text[7] = '-';
  digits(8, 2, date.day());
  return QByteArray(text, sizeof text);
}

DbError nulCharacter() {
  return DbError(QStringLiteral("文本中含有不可保存的字符（NUL）！"));
}

bool holdsNul(const QVariant& value) {
  return value.typeId() == QMetaType::QString &&
         static_cast<const QString*>(value.constData())->contains(QChar(0));
}

// A value as PostgreSQL reads it in text form; false for a null.
bool postgresText(const QVariant& value, QByteArray* text) {
  if (value.isNull()) return false;
  switch (value.typeId()) {
    case QMetaType::QDate:
      *text = isoDate(value.toDate());
      return true;
    case QMetaType::Double:
      *text = QByteArray::number(value.toDouble(), 'g', 17);
      return true;
    case QMetaType::Bool:
      *text = value.toBool() ? "1" : "0";
      return true;
    default:
      *text = value.toString().toUtf8();
      return true;
  }
}

}  // namespace

BulkInsert::BulkInsert(const Database& database, const QString& table, const QStringList& columns,
                       int rowsPerFlush)
    : database_(database), table_(table), columns_(columns), rowsPerFlush_(qMax(1, rowsPerFlush)) {
  const QSqlDriver* driver = database.connection().driver();
  if (database.isPostgres()) {
    postgres_ = postgresConnection(driver);
    if (!postgres_) throw failure::notConnected();
  } else {
    prepareSqlite();
  }
}

BulkInsert::~BulkInsert() {
  if (sqliteStatement_) sqlite3_finalize(sqliteStatement_);
  if (postgres_) deallocatePostgres();
}

void BulkInsert::prepareSqlite() {
  sqlite3* connection = sqliteConnection(database_.connection().driver());
  if (!connection) throw failure::notConnected();
  const QByteArray text = insertStatement(table_, columns_, 1, false).toUtf8();
  if (sqlite3_prepare_v2(connection, text.constData(), int(text.size()), &sqliteStatement_, nullptr) !=
      SQLITE_OK)
    throw DbError(QString::fromUtf8(sqlite3_errmsg(connection)));
}

void BulkInsert::failSqlite() const {
  const QString message = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(sqliteStatement_)));
  sqlite3_reset(sqliteStatement_);
  throw DbError(message);
}

void BulkInsert::add(const QVariantList& row) {
  for (const QVariant& value : row)
    if (holdsNul(value)) throw nulCharacter();
  if (sqliteStatement_) {
    addSqlite(row);
    return;
  }
  for (const QVariant& value : row) {
    QByteArray text;
    nulls_.push_back(!postgresText(value, &text));
    texts_.append(text);
  }
  if (texts_.size() >= qsizetype(rowsPerFlush_) * columns_.size()) flush();
}

void BulkInsert::addSqlite(const QVariantList& row) {
  // Texts go as UTF-8, the file's own encoding, held here until the row is stepped.
  if (qsizetype(utf8_.size()) < row.size()) utf8_.resize(size_t(row.size()));
  for (int index = 0; index < row.size(); ++index) {
    const QVariant& value = row.at(index);
    const int parameter = index + 1;
    int bound = SQLITE_OK;
    if (value.isNull()) {
      bound = sqlite3_bind_null(sqliteStatement_, parameter);
    } else if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QDate) {
      QByteArray& text = utf8_[size_t(index)];
      text = value.typeId() == QMetaType::QDate ? isoDate(value.toDate())
                                                : static_cast<const QString*>(value.constData())->toUtf8();
      // Bound up to its terminating NUL (a text holding one was refused above): SQLite then
      // knows the text ends there and its length checks read it in place instead of copying it.
      bound = sqlite3_bind_text(sqliteStatement_, parameter, text.constData(), -1, SQLITE_STATIC);
    } else if (value.typeId() == QMetaType::Double) {
      bound = sqlite3_bind_double(sqliteStatement_, parameter, value.toDouble());
    } else {
      bound = sqlite3_bind_int64(sqliteStatement_, parameter, value.toLongLong());
    }
    if (bound != SQLITE_OK) failSqlite();
  }
  if (sqlite3_step(sqliteStatement_) != SQLITE_DONE) failSqlite();
  sqlite3_reset(sqliteStatement_);
}

void BulkInsert::preparePostgres(int rows) {
  if (preparedRows_ == rows) return;
  // The last, shorter batch goes with a statement of its own size.
  deallocatePostgres();
  // Unique in the session: a statement left by an aborted transaction never clashes.
  static std::atomic<quint64> serial{0};
  preparedName_ = QByteArrayLiteral("bulk_insert_") + QByteArray::number(++serial);
  const QByteArray text = insertStatement(table_, columns_, rows, true).toUtf8();
  PGresult* result = PQprepare(postgres_, preparedName_.constData(), text.constData(), 0, nullptr);
  const bool prepared = PQresultStatus(result) == PGRES_COMMAND_OK;
  const QString message = QString::fromUtf8(PQresultErrorMessage(result));
  PQclear(result);
  if (!prepared) {
    preparedName_.clear();
    throw DbError(message);
  }
  preparedRows_ = rows;
}

void BulkInsert::deallocatePostgres() {
  // A transaction the server has aborted refuses even this; the session drops it at its end.
  if (preparedName_.isEmpty() || PQtransactionStatus(postgres_) == PQTRANS_INERROR) return;
  PQclear(PQexec(postgres_, ("DEALLOCATE " + preparedName_).constData()));
  preparedName_.clear();
  preparedRows_ = 0;
}

void BulkInsert::flush() {
  if (!postgres_ || texts_.isEmpty()) return;
  const int rows = int(texts_.size() / columns_.size());
  preparePostgres(rows);
  std::vector<const char*> values(texts_.size());
  std::vector<int> lengths(texts_.size());
  for (qsizetype index = 0; index < texts_.size(); ++index) {
    values[index] = nulls_[index] ? nullptr : texts_.at(index).constData();
    lengths[index] = int(texts_.at(index).size());
  }
  PGresult* result = PQexecPrepared(postgres_, preparedName_.constData(), int(values.size()), values.data(),
                                    lengths.data(), nullptr, 0);
  const bool inserted = PQresultStatus(result) == PGRES_COMMAND_OK;
  const QString message = QString::fromUtf8(PQresultErrorMessage(result));
  PQclear(result);
  texts_.clear();
  nulls_.clear();
  if (!inserted) throw DbError(message);
}

}  // namespace db

#include "platform/db/BulkInsert.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QDate>
#include <QSqlDriver>
#include <algorithm>

#include "platform/db/DbError.h"
#include "platform/db/DriverHandle.h"
#include "platform/db/PostgresDriver.h"

namespace db {

namespace {

QString insertStatement(const QString& table, const QStringList& columns) {
  const QStringList placeholders(columns.size(), QStringLiteral("?"));
  return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
      .arg(table, columns.join(QLatin1Char(',')), placeholders.join(QLatin1Char(',')));
}

// Room for a date as writeIsoDate writes it, its NUL included.
constexpr qsizetype kDateSpace = 32;

// "yyyy-MM-dd", as Qt::ISODate writes it, without the formatting machinery: an import writes
// several dates per row. Writes at most kDateSpace - 1 characters to `out`; returns their end.
char* writeIsoDate(const QDate& date, char* out) {
  int year = 0;
  int month = 0;
  int day = 0;
  date.getDate(&year, &month, &day);  // the calendar worked out once, not per part
  if (year < 1 || year > 9999) {
    const QByteArray text = date.toString(Qt::ISODate).toLatin1().left(kDateSpace - 1);
    return std::copy(text.begin(), text.end(), out);
  }
  const auto digits = [out](int at, int count, int number) {
    for (int i = at + count - 1; i >= at; --i, number /= 10) out[i] = char('0' + number % 10);
  };
  digits(0, 4, year);
  out[4] = '-';
  digits(5, 2, month);
  out[7] = '-';
  digits(8, 2, day);
  return out + 10;
}

DbError nulCharacter() {
  return DbError(QStringLiteral("文本中含有不可保存的字符（NUL）！"));
}

bool holdsNul(const QVariant& value) {
  return value.typeId() == QMetaType::QString &&
         static_cast<const QString*>(value.constData())->contains(QChar(0));
}

bool needsCopyEscape(char byte) {
  return byte == '\\' || byte == '\t' || byte == '\n' || byte == '\r';
}

// Appends `bytes` as a field of COPY's text format: the four characters that separate fields
// and rows, or start an escape, escaped.
void appendCopyField(QByteArray* rows, const QByteArray& bytes) {
  for (const char byte : bytes) {
    if (needsCopyEscape(byte)) rows->append('\\');
    switch (byte) {
      case '\t':
        rows->append('t');
        break;
      case '\n':
        rows->append('n');
        break;
      case '\r':
        rows->append('r');
        break;
      default:
        rows->append(byte);
    }
  }
}

}  // namespace

BulkInsert::BulkInsert(const Database& database, const QString& table, const QStringList& columns,
                       int rowsPerSend)
    : database_(database), table_(table), columns_(columns), rowsPerSend_(qMax(1, rowsPerSend)) {
  const QSqlDriver* driver = database.connection().driver();
  if (database.isPostgres()) {
    postgres_ = postgresConnection(driver);
    if (!postgres_) throw failure::notConnected();
    // The copy goes to the server straight: the transaction's BEGIN, still held back, first.
    if (!static_cast<const PostgresDriver*>(driver)->takeConnection())
      throw DbError(QString::fromUtf8(PQerrorMessage(postgres_)).trimmed());
    copyStatement_ =
        QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, columns.join(QLatin1Char(','))).toUtf8();
  } else {
    prepareSqlite();
  }
}

BulkInsert::~BulkInsert() {
  if (sqliteStatement_) sqlite3_finalize(sqliteStatement_);
  // A copy left open by a failure is abandoned, or the connection would stay in it.
  if (copying_) {
    try {
      endCopy(QByteArrayLiteral("abandoned"));
    } catch (const DbError&) {
    }
  }
}

void BulkInsert::prepareSqlite() {
  sqlite3* connection = sqliteConnection(database_.connection().driver());
  if (!connection) throw failure::notConnected();
  const QByteArray text = insertStatement(table_, columns_).toUtf8();
  if (sqlite3_prepare_v2(connection, text.constData(), int(text.size()), &sqliteStatement_, nullptr) !=
      SQLITE_OK)
    throw DbError(QString::fromUtf8(sqlite3_errmsg(connection)));
}

void BulkInsert::failSqlite() const {
  const QString message = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(sqliteStatement_)));
  sqlite3_reset(sqliteStatement_);
  throw DbError(message);
}

void BulkInsert::appendCopyValue(const QVariant& value) {
  if (value.isNull()) {
    copyRows_.append("\\N", 2);
    return;
  }
  switch (value.typeId()) {
    case QMetaType::QString:
      appendCopyText(*static_cast<const QString*>(value.constData()));
      return;
    case QMetaType::QDate: {
      char text[kDateSpace];
      copyRows_.append(text, writeIsoDate(value.toDate(), text) - text);
      return;
    }
    case QMetaType::Double:
      copyRows_.append(QByteArray::number(value.toDouble(), 'g', 17));
      return;
    case QMetaType::Int:
    case QMetaType::LongLong:
      copyRows_.append(QByteArray::number(value.toLongLong()));
      return;
    case QMetaType::Bool:
      copyRows_.append(value.toBool() ? '1' : '0');
      return;
    default:
      appendCopyText(value.toString());
  }
}

void BulkInsert::appendCopyText(const QString& text) {
  // Written in place; escaped afterwards in the rare text that needs it.
  const qsizetype start = copyRows_.size();
  copyRows_.resize(start + utf8_.requiredSpace(text.size()));
  const char* end = utf8_.appendToBuffer(copyRows_.data() + start, text);
  copyRows_.resize(end - copyRows_.constData());
  if (std::none_of(copyRows_.cbegin() + start, copyRows_.cend(), needsCopyEscape)) return;
  const QByteArray written = copyRows_.mid(start);
  copyRows_.resize(start);
  appendCopyField(&copyRows_, written);
}

void BulkInsert::add(const QVariantList& row) {
  for (const QVariant& value : row)
    if (holdsNul(value)) throw nulCharacter();
  if (sqliteStatement_) {
    addSqlite(row);
    return;
  }
  for (qsizetype index = 0; index < row.size(); ++index) {
    if (index > 0) copyRows_.append('\t');
    appendCopyValue(row.at(index));
  }
  copyRows_.append('\n');
  if (++heldRows_ >= rowsPerSend_) sendPostgres();
}

qsizetype BulkInsert::sqliteTextSpace(const QVariant& value) const {
  if (value.isNull()) return 0;
  if (value.typeId() == QMetaType::QDate) return kDateSpace;
  if (value.typeId() == QMetaType::QString)
    return utf8_.requiredSpace(static_cast<const QString*>(value.constData())->size()) + 1;
  return 0;
}

void BulkInsert::addSqlite(const QVariantList& row) {
  // Texts go as UTF-8, the file's own encoding, written into one buffer that every row reuses
  // and that holds them until the row is stepped: no allocation per value.
  qsizetype space = 0;
  for (const QVariant& value : row) space += sqliteTextSpace(value);
  if (sqliteTexts_.size() < space) sqliteTexts_.resize(space);
  char* unused = sqliteTexts_.data();
  for (int index = 0; index < row.size(); ++index) {
    const QVariant& value = row.at(index);
    const int parameter = index + 1;
    int bound = SQLITE_OK;
    if (value.isNull()) {
      bound = sqlite3_bind_null(sqliteStatement_, parameter);
    } else if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QDate) {
      char* text = unused;
      unused = value.typeId() == QMetaType::QDate
                   ? writeIsoDate(value.toDate(), text)
                   : utf8_.appendToBuffer(text, *static_cast<const QString*>(value.constData()));
      *unused++ = '\0';
      // Bound up to its terminating NUL (a text holding one was refused above): SQLite then
      // knows the text ends there and its length checks read it in place instead of copying it.
      bound = sqlite3_bind_text(sqliteStatement_, parameter, text, -1, SQLITE_STATIC);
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

void BulkInsert::startCopy() {
  PGresult* started = PQexec(postgres_, copyStatement_.constData());
  const bool copying = PQresultStatus(started) == PGRES_COPY_IN;
  const QString refusal = QString::fromUtf8(PQresultErrorMessage(started));
  PQclear(started);
  if (!copying) throw DbError(refusal);
  copying_ = true;
}

void BulkInsert::sendPostgres() {
  if (heldRows_ == 0) return;
  if (!copying_) startCopy();
  const bool sent = PQputCopyData(postgres_, copyRows_.constData(), int(copyRows_.size())) == 1;
  copyRows_.resize(0);  // its room serves the next rows
  heldRows_ = 0;
  // The server has refused a row already, or the connection broke.
  if (!sent) endCopy(QByteArrayLiteral("send failed"));
}

void BulkInsert::endCopy(const QByteArray& failure) {
  copying_ = false;
  bool copied =
      PQputCopyEnd(postgres_, failure.isEmpty() ? nullptr : failure.constData()) == 1 && failure.isEmpty();
  // The outcome of the copy: the server's refusal, or nothing but success.
  QString message;
  while (PGresult* result = PQgetResult(postgres_)) {
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && message.isEmpty())
      message = QString::fromUtf8(PQresultErrorMessage(result));
    PQclear(result);
    if (status == PGRES_COMMAND_OK) continue;
    copied = false;
    if (status == PGRES_COPY_IN) break;  // the end could not be sent: the connection is gone
  }
  if (copied) return;
  throw DbError(message.isEmpty() ? QString::fromUtf8(PQerrorMessage(postgres_)) : message);
}

void BulkInsert::flush() {
  if (!postgres_) return;
  sendPostgres();
  if (copying_) endCopy({});
}

}  // namespace db

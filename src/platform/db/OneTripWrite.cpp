#include "platform/db/OneTripWrite.h"

#include <libpq-fe.h>

#include <QSqlDriver>
#include <QSqlError>
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/db/DbError.h"
#include "platform/db/PostgresDriver.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace db {

namespace {

// The statements sent before and after the write, in the one round trip.
constexpr const char* kBegin = "BEGIN";
constexpr const char* kFlushed = "SET LOCAL synchronous_commit TO ON";
constexpr const char* kUnflushed = "SET LOCAL synchronous_commit TO OFF";
constexpr const char* kCommit = "COMMIT";

// A value as libpq takes it: text, or none for null.
struct TextValue {
  QByteArray text;
  bool null = false;
};

TextValue textValue(const QVariant& value) {
  if (value.isNull()) return {{}, true};
  if (value.typeId() == QMetaType::QDate) return {value.toDate().toString(Qt::ISODate).toLatin1(), false};
  if (value.typeId() == QMetaType::Double) return {QByteArray::number(value.toDouble(), 'g', 17), false};
  const QString text = value.toString();
  if (text.contains(QChar(0))) throw failure::textWithNul();
  return {text.toUtf8(), false};
}

bool isNameCharacter(QChar c) {
  const char16_t code = c.unicode();
  if (code < 128)
    return (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9') ||
           code == '_';
  return c.isLetterOrNumber();
}

// One result of the round trip, cleared when it goes.
using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

QList<QVariantList> rowsOf(PGresult* result) {
  QList<QVariantList> rows;
  for (int row = 0; row < PQntuples(result); ++row) {
    QVariantList columns;
    for (int column = 0; column < PQnfields(result); ++column)
      columns << (PQgetisnull(result, row, column)
                      ? QVariant()
                      : QVariant(QString::fromUtf8(PQgetvalue(result, row, column),
                                                   PQgetlength(result, row, column))));
    rows << columns;
  }
  return rows;
}

}  // namespace

OneTripWrite::OneTripWrite(const Database& database, const QString& statement, Commit commit)
    : database_(database), statement_(statement), commit_(commit) {}

QByteArray OneTripWrite::commitSetting() const {
  return commit_ == Commit::Flushed ? kFlushed : kUnflushed;
}

OneTripWrite& OneTripWrite::bind(const QString& placeholder, const QVariant& value) {
  values_ << qMakePair(placeholder, value);
  return *this;
}

QList<QVariantList> OneTripWrite::run() {
  if (database_.transactionDepth() > 0)
    throw std::logic_error("a one-trip write runs before the operation's transaction begins");
  database_.ensureUsable();
  if (!database_.isPostgres()) return runAsQuery();
  const auto* driver = dynamic_cast<const PostgresDriver*>(database_.connection().driver());
  // A statement of the driver's own still reading its rows has the connection: the write then
  // goes the longer way, statement by statement. Results left behind by statements already
  // finished are dropped first, as the driver's next statement would drop them.
  if (driver && driver->connection() && database_.statementsLent() == 0) {
    database_.runBeforeCommit();
    while (PGresult* left = PQgetResult(driver->connection())) PQclear(left);
    if (PQtransactionStatus(driver->connection()) == PQTRANS_IDLE) return runInOneTrip(*driver);
  }
  Transaction transaction(database_);
  database_.execute(QString::fromLatin1(commitSetting()));
  QList<QVariantList> rows = runAsQuery();
  transaction.commit();
  return rows;
}

QList<QVariantList> OneTripWrite::runAsQuery() const {
  Query query(database_, statement_);
  for (const auto& [placeholder, value] : values_) query.bind(placeholder, value);
  query.exec();
  QList<QVariantList> rows;
  const int columns = query.raw().record().count();
  while (query.next()) {
    QVariantList row;
    for (int column = 0; column < columns; ++column) row << query.value(column);
    rows << row;
  }
  // Read to its end, SQLite has committed the statement's own transaction: a commit refused
  // (the file locked past the time-out) shows here.
  if (query.raw().lastError().isValid()) database_.fail(query.raw().lastError());
  return rows;
}

QString OneTripWrite::numberedStatement() const {
  // Placeholders become libpq's numbered ones, in the order they were bound; quoted text stays.
  const qsizetype size = statement_.size();
  QString numbered;
  numbered.reserve(size + 8);
  qsizetype copied = 0;  // the statement up to here is in `numbered`
  QChar quote;
  for (qsizetype i = 0; i < size; ++i) {
    const QChar c = statement_.at(i);
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
      continue;
    }
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      quote = c;
      continue;
    }
    if (c != QLatin1Char(':') || i + 1 >= size || !isNameCharacter(statement_.at(i + 1)) ||
        (i > 0 && statement_.at(i - 1) == QLatin1Char(':')))
      continue;
    qsizetype end = i + 1;
    while (end < size && isNameCharacter(statement_.at(end))) ++end;
    const QStringView name = QStringView(statement_).mid(i, end - i);
    const auto bound = std::find_if(values_.cbegin(), values_.cend(),
                                    [name](const auto& value) { return value.first == name; });
    if (bound != values_.cend()) {
      numbered += QStringView(statement_).mid(copied, i - copied);
      numbered += QLatin1Char('$') + QString::number(bound - values_.cbegin() + 1);
      copied = end;
    }
    i = end - 1;
  }
  numbered += QStringView(statement_).mid(copied);
  return numbered;
}

QList<QVariantList> OneTripWrite::runInOneTrip(const PostgresDriver& driver) const {
  pg_conn* connection = driver.connection();
  std::vector<TextValue> values;
  for (const auto& [placeholder, value] : values_) values.push_back(textValue(value));
  std::vector<const char*> pointers;
  for (const TextValue& value : values) pointers.push_back(value.null ? nullptr : value.text.constData());
  const QByteArray statement = numberedStatement().toUtf8();
  const QByteArray setting = commitSetting();

  // What the trip asks, in order: each statement, prepared first when the connection has not
  // seen it yet.
  struct Answer {
    QByteArray preparation;  // the statement this answer prepares; empty: a statement run
    bool rows = false;
  };
  std::vector<Answer> answers;
  const auto queue = [&](const QByteArray& text, int count, const char* const* parameters, bool rows) {
    bool preparing = false;
    const bool queued = driver.queueFixedStatement(text, count, parameters, &preparing);
    if (preparing) answers.push_back({text, false});
    if (queued) answers.push_back({{}, rows});
    return queued;
  };
  const bool sent = PQenterPipelineMode(connection) == 1 && queue(kBegin, 0, nullptr, false) &&
                    queue(setting, 0, nullptr, false) &&
                    queue(statement, static_cast<int>(pointers.size()), pointers.data(), true) &&
                    queue(kCommit, 0, nullptr, false) && PQpipelineSync(connection) == 1;

  // The answers: one result (and a null) for each, then the end of the trip. A statement the
  // server refused leaves the ones after it unrun and the transaction to roll back.
  QList<QVariantList> rows;
  QString refusal;
  bool ended = false;
  for (size_t at = 0; sent && !ended && at < answers.size(); ++at) {
    const Result result(PQgetResult(connection), &PQclear);
    if (!result) break;  // the connection is gone
    const ExecStatusType status = PQresultStatus(result.get());
    if (!answers[at].preparation.isEmpty())
      driver.preparationAnswered(answers[at].preparation, status == PGRES_COMMAND_OK);
    switch (status) {
      case PGRES_PIPELINE_SYNC:
        ended = true;
        break;
      case PGRES_TUPLES_OK:
        if (answers[at].rows) rows = rowsOf(result.get());
        break;
      case PGRES_COMMAND_OK:
      case PGRES_PIPELINE_ABORTED:
        break;
      default:
        if (refusal.isEmpty()) refusal = QString::fromUtf8(PQresultErrorMessage(result.get())).trimmed();
        if (PQstatus(connection) != CONNECTION_OK) ended = true;
    }
    if (!ended) PQclear(PQgetResult(connection));  // the null after each answer
  }
  while (sent && !ended && PQstatus(connection) == CONNECTION_OK) {
    const Result result(PQgetResult(connection), &PQclear);
    if (!result || PQresultStatus(result.get()) == PGRES_PIPELINE_SYNC) ended = true;
  }
  PQexitPipelineMode(connection);

  if (database_.connectionLost()) throw failure::serverUnreachable();
  const PGTransactionStatusType status = PQtransactionStatus(connection);
  if (status == PQTRANS_INTRANS || status == PQTRANS_INERROR) PQclear(PQexec(connection, "ROLLBACK"));
  if (!sent) throw DbError(QString::fromUtf8(PQerrorMessage(connection)).trimmed());
  if (!refusal.isEmpty()) throw DbError(refusal);
  return rows;
}

}  // namespace db

/*
 * Holds the reader list and the five card logs as batch tables whose changes stay pending until
 * save writes them together. The logs are filtered to the current reader whenever it changes, and
 * again after each save or re-read. A listing reads every reader or only those meeting a
 * condition; relist and applyCondition drop pending log rows first. The photo column is fetched
 * one reader at a time. Deletions are remembered by ID so the save can refuse a reader who gained
 * a loan or reservation meanwhile, and rows changed elsewhere can be read again without losing
 * that check.
 */
#include "circulation/readers/ReaderArchive.h"

#include <algorithm>

#include "archivetools/query/ConditionQuery.h"
#include "platform/Clock.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "shell/ProgramValues.h"

namespace circulation {

using platform::BatchTable;
using platform::RowValues;

namespace {

// Every column but the photo, which is fetched for the rows that show it.
const QString readerColumns = QStringLiteral(
    "SELECT ID, Code, BarCode, TypeId, Name, Sex, CSRQ, IdCard, Address, Email, GZDW, BZRQ, EndRQ, YJJE, "
    "BZRY, TSCS, QKCS, State, MobileTelNo, OfficeTelNo, TelNo, Pass, NULL AS Photo FROM Readers");

// The longest text each column takes; setMaxTextLength refuses longer input.
const QList<QPair<QString, int>> readerTextLengths = {
    {"Code", 20},        {"BarCode", 50}, {"Name", 20}, {"Sex", 2},   {"IdCard", 20},
    {"Address", 50},     {"Email", 50},   {"GZDW", 50}, {"BZRY", 20}, {"MobileTelNo", 30},
    {"OfficeTelNo", 30}, {"TelNo", 30},   {"Pass", 30}};

// The titles the reader list's fields carry wherever they are named (grid, find dialog,
// query conditions, batch modification, messages).
const QList<QPair<QString, QString>> readerTitles = {{"Code", "编号"},
                                                     {"BarCode", "条型编码"},
                                                     {"Name", "姓名"},
                                                     {"Sex", "性别"},
                                                     {"CSRQ", "出生日期"},
                                                     {"IdCard", "身份证号"},
                                                     {"Address", "通讯地址"},
                                                     {"Email", "邮箱"},
                                                     {"GZDW", "单位"},
                                                     {"BZRQ", "办证日期"},
                                                     {"EndRQ", "到期日期"},
                                                     {"YJJE", "押金"},
                                                     {"MobileTelNo", "移动电话"},
                                                     {"OfficeTelNo", "固定电话"}};

// A Latin-1 field name for the RowValues lookups inside the row lambdas.
QString field(const char* name) {
  return QString::fromLatin1(name);
}

}  // namespace

ReaderArchive::ReaderArchive(const db::Database& database) : database_(database), readers_(database) {
  readers_.setObjectName(QStringLiteral("DZDAADOQuery"));
  readers_.setTable(QStringLiteral("Readers"), QStringLiteral("ID"));
  readers_.setDateColumns({QStringLiteral("CSRQ"), QStringLiteral("BZRQ"), QStringLiteral("EndRQ")});
  readers_.setBlobColumns({QStringLiteral("Photo")});
  // As wide as the columns: a longer text is refused when typed, on either engine.
  for (const auto& [name, length] : readerTextLengths) readers_.setMaxTextLength(name, length);
  readers_.addCalculatedColumn(QStringLiteral("TypeName"), QStringLiteral("读者分类"),
                               [this](const RowValues& row) { return typeName(row.value(field("TypeId"))); });
  QObject::connect(&readers_, &BatchTable::valueSet, &readers_,
                   [this](int row, int column) { fillPassFromCode(row, column); });
  // A new reading ends the fetched photos and the pending deletions, both of which belong to rows
  // of the old reading.
  QObject::connect(&readers_, &QAbstractItemModel::modelReset, &readers_, [this] {
    photosFetched_.clear();
    deletedIds_.clear();
  });
  for (CardLog log : allCardLogs) {
    const CardLogTable where = CardLogTable::of(log);
    auto table = std::make_unique<BatchTable>(database);
    table->setObjectName(where.table);
    table->setTable(where.table, QStringLiteral("Id"));
    table->setDateColumns(where.dateColumns);
    // Indexed by the enum's position, the same order as allCardLogs.
    logs_[size_t(log)] = std::move(table);
  }
  // The logs follow the current reader.
  QObject::connect(&readers_, &platform::DataSetModel::currentRowChanged, &readers_,
                   [this] { showCurrentReadersLogs(); });
}

void ReaderArchive::open() {
  // Reader types are read once, before the first listing needs their names for the TypeName
  // column.
  if (!typesRead_) readTypes();
  for (CardLog log : allCardLogs) openLog(log);
  // A listing already open is left as it is: the reader list is read and titled only on the first
  // call.
  if (readers_.isOpen()) return;
  readAllReaders();
  // Kept through later readings.
  for (const auto& [name, title] : readerTitles) readers_.setDisplayLabel(name, title);
  readers_.setDisplayFormat(QStringLiteral("YJJE"), QStringLiteral("0.##"));
}

void ReaderArchive::readTypes() {
  db::Query query(database_, QStringLiteral("SELECT ID, Name FROM ReaderType ORDER BY ID"));
  query.exec();
  readerTypes_.clear();
  typeNames_.clear();
  while (query.next()) {
    const int id = query.integer(QStringLiteral("ID"));
    const QString name = query.text(QStringLiteral("Name"));
    readerTypes_.append({id, name});
    typeNames_.insert(id, name);
  }
  typesRead_ = true;
}

void ReaderArchive::openLog(CardLog log) {
  BatchTable& table = this->log(log);
  if (table.isOpen()) return;
  const CardLogTable where = CardLogTable::of(log);
  // Example: the loss log opens as SELECT * FROM JYZGS ORDER BY GSRQ, Id.
  table.open(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(where.table, where.order));
}

void ReaderArchive::readAllReaders() {
  // Reading every reader ends any condition, so a later reload reads all of them again.
  queryInForce_ = false;
  if (database_.dialect() != db::Dialect::Sqlite) {
    readers_.open(readerColumns + QStringLiteral(" ORDER BY Code"));
    return;
  }
  // SQLite reads a large table in key order many times faster than in the order of another
  // index: read by key, then show in the order of the codes.
  readers_.openInKeyOrder(readerColumns + QStringLiteral(" ORDER BY ID"), QStringLiteral("ID"),
                          QStringLiteral("SELECT ID FROM Readers ORDER BY Code"));
}

void ReaderArchive::dropPendingLogRows() {
  for (const auto& table : logs_) table->cancelPendingChanges();
}

void ReaderArchive::reloadReaders(const archivetools::ConditionWait& wait) {
  // Each re-read discards log rows and completions that are not yet saved.
  dropPendingLogRows();
  if (!queryInForce_ || !readers_.isOpen()) {
    readAllReaders();
    return;
  }
  // The condition is read again: readers added meanwhile who meet it show too.
  archivetools::ConditionQuery query(readers_, QString());
  // A failure is thrown as DbError, which relist turns into its lastError and a false result.
  if (!query.open(readerColumns + QStringLiteral(" WHERE "), condition_, QStringLiteral(" ORDER BY Code"), {},
                  wait))
    throw db::DbError(query.lastError());
}

bool ReaderArchive::relist(const archivetools::ConditionWait& wait) {
  lastError_.clear();
  try {
    reloadReaders(wait);
    return true;
  } catch (const db::DbError& error) {
    lastError_ = error.text();
    return false;
  }
}

bool ReaderArchive::applyCondition(const QString& condition, const archivetools::ConditionWait& wait) {
  lastError_.clear();
  // An empty condition changes nothing and keeps the current listing.
  if (condition.isEmpty()) return true;
  dropPendingLogRows();
  archivetools::ConditionQuery query(readers_, QString());
  queryInForce_ = query.open(readerColumns + QStringLiteral(" WHERE "), condition,
                             QStringLiteral(" ORDER BY Code"), {}, wait);
  // The condition is kept even when its query fails; queryInForce_ is then false, so reloadReaders
  // reads every reader.
  condition_ = condition;
  if (!queryInForce_) lastError_ = query.lastError();
  return queryInForce_;
}

QString ReaderArchive::typeName(const QVariant& typeId) const {
  bool ok = false;
  // A TypeId that is not a number, or one not in ReaderType, gives an empty name.
  const int id = typeId.toInt(&ok);
  return ok ? typeNames_.value(id) : QString();
}

QVariant ReaderArchive::currentValue(const QString& name) const {
  const int row = currentRow();
  return row < 0 ? QVariant() : readers_.value(row, readers_.columnOf(name));
}

QVariant ReaderArchive::currentReaderId() const {
  return currentValue(QStringLiteral("ID"));
}

void ReaderArchive::showCurrentReadersLogs() {
  const QVariant id = currentReaderId();
  // A reader with no ID yet, or no current reader at all, gives -1, and the filter then shows no
  // rows; rows without a ReaderId never show.
  const qlonglong readerId = id.isNull() ? -1 : id.toLongLong();
  for (CardLog log : allCardLogs)
    this->log(log).setRowFilter([readerId](const RowValues& row) {
      const QVariant owner = row.value(field("ReaderId"));
      return readerId >= 0 && !owner.isNull() && owner.toLongLong() == readerId;
    });
}

int ReaderArchive::append(const QDate& today, int cardValidityYears, const QString& operatorName) {
  // A new reader starts with type 1, issued today, State 0, the name NoName and the operator as
  // issuer. The result is the new row, or a negative value when it is refused.
  return readers_.appendRow({{QStringLiteral("TypeId"), 1},
                             {QStringLiteral("BZRQ"), today},
                             {QStringLiteral("EndRQ"), cardEndDate(today, cardValidityYears)},
                             {QStringLiteral("Name"), QStringLiteral("NoName")},
                             {QStringLiteral("BZRY"), operatorName},
                             {QStringLiteral("State"), 0}});
}

QString ReaderArchive::appendRow(const shell::ProgramValues& values) {
  // With no listing open, nothing is added and no message is given.
  if (!readers_.isOpen()) return {};
  if (append(platform::workstationToday(), values.parameters.CardValidityYears, values.OperatorName) < 0)
    return readers_.lastError();
  return {};
}

QDate ReaderArchive::cardEndDate(const QDate& issued, int cardValidityYears) {
  // Example: 3 years gives the issue date plus 3 years; 0 or a negative count falls back to 20
  // years.
  return issued.addYears(cardValidityYears >= 1 ? cardValidityYears : 20);
}

void ReaderArchive::fillPassFromCode(int row, int column) {
  // Setting Pass below raises valueSet again, but for the Pass column, which returns here, so
  // there is no loop.
  if (column != readers_.columnOf(QStringLiteral("Code"))) return;
  const int pass = readers_.columnOf(QStringLiteral("Pass"));
  // A password already there is kept; only an empty one takes the code.
  if (!readers_.value(row, pass).toString().isEmpty()) return;
  const QVariant code = readers_.value(row, column);
  if (!code.isNull()) readers_.setValue(row, pass, code);
}

ReaderArchive::Removal ReaderArchive::removeCurrent() {
  const int row = currentRow();
  if (row < 0) return Removal::NoReader;
  const QVariant id = currentReaderId();
  // An unsaved reader has no ID and no loans, so the check is skipped.
  if (!id.isNull() && hasLoansOrReservations(id)) return Removal::HasLoansOrReservations;
  if (!readers_.deleteRow(row)) return Removal::NoReader;
  // Saved readers are remembered for the loan check at save time.
  if (!id.isNull()) deletedIds_.append(id);
  return Removal::Removed;
}

QString ReaderArchive::removeCurrentRow() {
  // Only the loans case has a message; a missing reader also gives an empty string.
  return removeCurrent() == Removal::HasLoansOrReservations
             ? QStringLiteral("该读者有未还的借阅或预约，不可删除！")
             : QString();
}

bool ReaderArchive::hasLoansOrReservations(const QVariant& readerId) const {
  db::Query query(
      database_,
      QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM TSJYJL WHERE ReaderId = ? AND "
                     "COALESCE(State, 0) < 2) OR EXISTS (SELECT 1 FROM QKJYJL WHERE ReaderId = ? "
                     "AND COALESCE(State, 0) < 2) OR EXISTS (SELECT 1 FROM TSYYJL WHERE ReaderId = "
                     "? AND COALESCE(State, 0) = 0) OR EXISTS (SELECT 1 FROM QKYYJL WHERE ReaderId "
                     "= ? AND COALESCE(State, 0) = 0) THEN 1 ELSE 0 END"));
  // The same ID fills all four placeholders. A null State counts as 0; the first two tables count
  // rows below 2 and the last two count rows at 0.
  for (int i = 0; i < 4; ++i) query.add(readerId);
  return query.scalar().toInt() == 1;
}

// Runs as the check that save hands to saveTogether; the thrown message matches the one
// removeCurrentRow gives.
void ReaderArchive::refuseDeletedWithLoans() const {
  // A loan or reservation made at a desk since the reader was deleted here.
  for (const QVariant& id : deletedIds_)
    if (hasLoansOrReservations(id)) throw db::DbError(QStringLiteral("该读者有未还的借阅或预约，不可删除！"));
}

QByteArray ReaderArchive::currentPhoto() {
  const int row = currentRow();
  if (row < 0) return {};
  const int column = readers_.columnOf(QStringLiteral("Photo"));
  const BatchTable::RowId id = readers_.rowId(row);
  const QVariant readerId = currentReaderId();
  // Each row is fetched once: a stored null is cached too, and an unsaved reader is never queried,
  // so it returns only what was set on its row.
  if (!readerId.isNull() && !photosFetched_.contains(id)) {
    const QVariant stored =
        db::Query(database_, QStringLiteral("SELECT Photo FROM Readers WHERE ID = ?")).add(readerId).scalar();
    readers_.setFetchedValue(row, column, stored);
    photosFetched_.insert(id);
  }
  return readers_.value(row, column).toByteArray();
}

bool ReaderArchive::setCurrentPhoto(const QByteArray& blob) {
  const int row = currentRow();
  if (row < 0) return false;
  currentPhoto();  // the stored photo first, so the save checks against it
  // An empty blob clears the photo to null.
  return readers_.setValue(row, QStringLiteral("Photo"), blob.isEmpty() ? QVariant() : QVariant(blob));
}

bool ReaderArchive::hasPendingChanges() const {
  if (readers_.hasPendingChanges()) return true;
  for (const auto& table : logs_)
    if (table->hasPendingChanges()) return true;
  return false;
}

bool ReaderArchive::save(QString* error) {
  QList<BatchTable*> tables{&readers_};
  for (const auto& table : logs_) tables.append(table.get());
  std::function<void()> check;
  // The loan check runs only when deletions are pending.
  if (!deletedIds_.isEmpty()) check = [this] { refuseDeletedWithLoans(); };
  QString why;
  if (!BatchTable::saveTogether(tables, check, &why)) {
    // error may be null when the caller needs only the result.
    if (error) *error = why;
    return false;
  }
  deletedIds_.clear();
  showCurrentReadersLogs();  // a reader saved just now has its ID
  return true;
}

QVariantList ReaderArchive::readRowsChangedElsewhere() {
  const QVariantList deleted = deletedIds_;
  const QVariantList readAgain = readers_.readRowsChangedElsewhere();
  // The readers still deleted pending are still checked for loans when saved.
  deletedIds_.clear();
  // IDs are compared as numbers, so the same reader matches whatever integer type each list holds.
  for (const QVariant& id : deleted)
    if (std::none_of(readAgain.cbegin(), readAgain.cend(),
                     [&id](const QVariant& again) { return again.toLongLong() == id.toLongLong(); }))
      deletedIds_.append(id);
  // Each log reads its rows again for the readers just read again, keeping it in step with them.
  for (const auto& table : logs_) table->readRowsAgain(QStringLiteral("ReaderId"), readAgain);
  showCurrentReadersLogs();
  return readAgain;
}

}  // namespace circulation

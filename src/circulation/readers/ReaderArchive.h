#pragma once

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVariant>
#include <array>
#include <memory>

#include "archivetools/register/RegisterRows.h"
#include "circulation/readers/CardLog.h"
#include "platform/batch/BatchTable.h"
#include "platform/db/Database.h"

namespace circulation {

// The readers and their card logs as the reader register edits them. Every change (a new,
// edited or deleted reader, a photo, a card operation) stays pending until save() writes the
// six lists in one transaction; a save writes only the columns changed here and fails as a
// whole when another workstation changed one of them meanwhile. The list is read without
// photos: the current reader's photo is fetched when it is asked for.
class ReaderArchive : public archivetools::RegisterRows {
 public:
  explicit ReaderArchive(const db::Database& database);

  // Reads the categories, the five logs and the readers, each unless open. Throws db::DbError.
  void open() override;
  // Reads the readers again, dropping their pending rows: with the statement of the last
  // query (waited for as `wait` says), or every reader when none is in force. Throws
  // db::DbError, also when the operator stopped the query.
  void reloadReaders(const archivetools::ConditionWait& wait = {});
  // reloadReaders(), false with lastError() when it fails.
  bool relist(const archivetools::ConditionWait& wait = {}) override;
  // The readers who meet the operator's condition, which then stays in force for reloads; an
  // empty condition changes nothing. The logs' pending rows go with the readers'.
  bool applyCondition(const QString& condition, const archivetools::ConditionWait& wait = {}) override;
  QString lastError() const override { return lastError_; }
  // Forgets the logs' pending rows: the card operations of readers whose pending rows a reload
  // drops go with them.
  void dropPendingLogRows();

  const db::Database& database() const { return database_; }
  platform::BatchTable& readers() { return readers_; }
  const platform::BatchTable& readers() const { return readers_; }
  platform::BatchTable& rows() override { return readers_; }
  const platform::BatchTable& rows() const override { return readers_; }
  platform::BatchTable& log(CardLog log) { return *logs_[size_t(log)]; }
  // The reader categories (id, name) in the order read.
  QList<QPair<int, QString>> readerTypes() const { return readerTypes_; }
  QString typeName(const QVariant& typeId) const;

  int currentRow() const { return readers_.currentRow(); }
  QVariant currentValue(const QString& field) const;
  // The current reader's ID; null when there is no current reader or it is not saved yet.
  QVariant currentReaderId() const;
  // Narrows the logs to the current reader's rows: none without a saved current reader.
  void showCurrentReadersLogs();

  // 添加: a new current reader "NoName" of category 1 in state 0, with its card issued today
  // by `operatorName` for `cardValidityYears` years (twenty when 0 or less). Returns its row.
  int append(const QDate& today, int cardValidityYears, const QString& operatorName);
  // The card's end: the same day `cardValidityYears` years on (twenty when 0 or less);
  // 29 February becomes the 28th in a year without one.
  static QDate cardEndDate(const QDate& issued, int cardValidityYears);
  // append() for today's date, the operator and the card validity of `values`.
  QString appendRow(const shell::ProgramValues& values) override;

  enum class Removal { Removed, NoReader, HasLoansOrReservations };
  // 删除: the current reader, pending; refused while the reader has current loans or open
  // reservations. Throws db::DbError when that cannot be read.
  Removal removeCurrent();
  QString removeCurrentRow() override;
  // Whether the saved reader has current loans or open reservations. Throws db::DbError.
  bool hasLoansOrReservations(const QVariant& readerId) const;

  // The current reader's photo (the tagged blob; empty for none), fetched once per row.
  // Throws db::DbError.
  QByteArray currentPhoto();
  // Gives the current reader another photo (empty: none), pending. False without a reader.
  // Throws db::DbError when the stored photo cannot be fetched first.
  bool setCurrentPhoto(const QByteArray& blob);

  bool hasPendingChanges() const override;
  bool save(QString* error = nullptr) override;
  // A reader read again gives up its card operation: its pending log rows go too.
  QVariantList readRowsChangedElsewhere() override;

 private:
  void readTypes();
  void openLog(CardLog log);
  void readAllReaders();
  void fillPassFromCode(int row, int column);
  void refuseDeletedWithLoans() const;

  db::Database database_;
  platform::BatchTable readers_;
  std::array<std::unique_ptr<platform::BatchTable>, 5> logs_;
  QList<QPair<int, QString>> readerTypes_;
  QHash<int, QString> typeNames_;
  bool typesRead_ = false;
  bool queryInForce_ = false;
  QString condition_;  // the one in force
  QSet<platform::BatchTable::RowId> photosFetched_;
  QVariantList deletedIds_;  // saved readers deleted here, checked again when saved
  QString lastError_;
};

}  // namespace circulation

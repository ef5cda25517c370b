#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantHash>

#include "archivetools/register/RegisterRows.h"
#include "platform/batch/BatchTable.h"
#include "platform/db/Database.h"

namespace periodicals {

// The periodical archive, read whole once and narrowed on the client to the rows of the chosen
// class (a row's class is its text "[code]name"), so choosing a class runs no statement and
// neither saves nor asks: pending rows of every class wait for one save(), which writes only
// the columns changed here and fails as a whole when another workstation changed one of them
// meanwhile. A query condition replaces the whole list until another one does.
class PeriodicalArchive : public archivetools::RegisterRows {
 public:
  PeriodicalArchive(const db::Database& database, bool editable);

  // Reads the class list and every periodical. Throws db::DbError.
  void open() override;

  bool editable() const { return editable_; }
  platform::BatchTable& classes() { return classes_; }
  platform::BatchTable& periodicals() { return periodicals_; }
  const platform::BatchTable& periodicals() const { return periodicals_; }
  platform::BatchTable& rows() override { return periodicals_; }
  const platform::BatchTable& rows() const override { return periodicals_; }
  platform::BatchTable* classList() override { return &classes_; }
  QString lastError() const override { return lastError_; }
  // The class text the rows are narrowed to; empty with no class chosen (every row).
  QString currentClassText() const { return currentClassText_; }

  ClassChange chooseClass(int classRow, const archivetools::ConditionWait& wait = {}) override;
  // An empty condition changes nothing. Otherwise the first class is chosen again, whether
  // the condition's rows were listed or not.
  bool applyCondition(const QString& condition, const archivetools::ConditionWait& wait = {}) override;
  bool relist(const archivetools::ConditionWait& wait = {}) override;

  QString appendRow(const shell::ProgramValues& values) override;
  // Refused while copies of the periodical are lent or reserved; the save fails when one is
  // lent or reserved before it. Throws db::DbError when the counters cannot be read.
  QString removeCurrentRow() override;
  // The chosen publisher's name into the current periodical, pending.
  bool takePublisher(const QVariantHash& fields);

  bool hasPendingChanges() const override {
    return periodicals_.isOpen() && periodicals_.hasPendingChanges();
  }
  bool save(QString* error = nullptr) override;

  // The register's pick lists, in the order read. Throws db::DbError.
  QStringList classTexts() const;
  QStringList bookCases() const;
  QStringList basicCodes(int kind) const;

  // The columns' titles in the list, field → title.
  QList<QPair<QString, QString>> titles() const;

 private:
  bool listPeriodicals(const QString& condition, const archivetools::ConditionWait& wait);
  void showTitles();
  QString classTextOf(int classRow) const;

  db::Database database_;
  bool editable_;
  platform::BatchTable classes_;
  platform::BatchTable periodicals_;
  QString currentClassText_;
  QString currentCondition_;
  QString lastError_;
};

}  // namespace periodicals

#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantHash>

#include "admin/classes/ClassTreeModel.h"
#include "archivetools/register/RegisterRows.h"
#include "books/archive/BookArchiveKind.h"
#include "platform/batch/BatchTable.h"
#include "platform/db/Database.h"

namespace books {

// The book archive browsed by class: the class list (read once), and the books of the chosen
// class and every class below it, narrowed by the query condition last accepted, which stays
// in force for every class chosen afterwards. In the register every change stays pending
// until save(), which writes only the columns changed here and fails as a whole when another
// workstation (a lending desk) changed one of them meanwhile. A long list shows its first rows
// at once and reads the rest while the operator looks; whatever walks every row reads the rest
// first (BatchTable::readRemainingRows()).
class BookArchive : public archivetools::RegisterRows {
 public:
  BookArchive(const db::Database& database, BookArchiveKind kind);

  // Reads the class list. Throws db::DbError.
  void open() override;

  const BookArchiveKind& kind() const { return kind_; }
  const db::Database& database() const { return database_; }
  platform::BatchTable& classes() { return classes_; }
  admin::ClassTreeModel& tree() { return tree_; }
  platform::BatchTable& books() { return books_; }
  const platform::BatchTable& books() const { return books_; }
  QString currentTypeCode() const { return currentTypeCode_; }
  QString currentCondition() const { return currentCondition_; }
  QString lastError() const override { return lastError_; }
  platform::BatchTable& rows() override { return books_; }
  const platform::BatchTable& rows() const override { return books_; }
  platform::BatchTable* classList() override { return &classes_; }

  // Lists the books of the class in `classRow` under the condition in force. The register
  // saves its pending rows first; when that fails the class listed before becomes the current
  // class again and its rows, pending ones included, stay. ListFailed: the list is closed.
  ClassChange chooseClass(int classRow, const archivetools::ConditionWait& wait = {}) override;
  // Lists the current class's books under `condition` (empty: none), which then stays in
  // force. False, the list closed and the condition in force unchanged, when the statement
  // fails.
  bool applyCondition(const QString& condition, const archivetools::ConditionWait& wait = {}) override;
  // Reads the current class's books again, dropping pending rows.
  bool relist(const archivetools::ConditionWait& wait = {}) override;

  enum class Addition { Added, NoClass, NotLeaf };
  // A new pending book of the current class, which must have no classes below it.
  Addition append();
  enum class Removal { Removed, NoBook, OnLoanOrReserved };
  // Deletes the current book, pending; refused while copies of it are lent or reserved, and
  // the save fails when one is lent or reserved before it. Throws db::DbError when the
  // counters cannot be read.
  Removal removeCurrent();
  // The register's 添加 and 删除, with the reason when refused.
  QString appendRow(const shell::ProgramValues& values) override;
  QString removeCurrentRow() override;
  // The chosen publisher's fields (CBSMC, ISBN) into the current book, pending.
  bool takePublisher(const QVariantHash& fields);
  // The export's order: by class, then book number.
  void sortByClassAndCode();
  void sortForExport() override { sortByClassAndCode(); }

  bool hasPendingChanges() const override { return books_.isOpen() && books_.hasPendingChanges(); }
  // False, every row still pending and the database unchanged, when the save fails; `error`
  // then holds why.
  bool save(QString* error = nullptr) override;

  // The register's pick lists, in the order read. Throws db::DbError.
  QStringList bookCases() const;
  QStringList basicCodes(int kind) const;
  // The class list's rows with the texts the class drop-down shows: (Id, Text).
  QList<QPair<QVariant, QString>> classChoices() const;

 private:
  struct ClassOf {
    QString lvCode;
    QString code;
    QString name;
  };
  void readClasses();
  void addLookUpColumns();
  bool listBooks(const QString& condition, const archivetools::ConditionWait& wait);
  QVariantHash classParameters() const;
  // Whether every class is the one of `lvCode` or below it: its books are every book.
  bool holdsEveryClass(const QString& lvCode) const;
  // Every book, in the list's order. Throws db::DbError.
  void readEveryBook();
  void showTitles();
  void followClassChoice(int row, int column);

  db::Database database_;
  BookArchiveKind kind_;
  platform::BatchTable classes_;
  admin::ClassTreeModel tree_;
  platform::BatchTable books_;
  QHash<qlonglong, ClassOf> classOfId_;
  QString currentTypeCode_ = QStringLiteral("00");
  QString currentCondition_;
  platform::BatchTable::RowId listedClass_ = -1;
  QString lastError_;
};

}  // namespace books

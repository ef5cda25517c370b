#pragma once

#include <QString>

#include "archivetools/query/ConditionQuery.h"
#include "platform/batch/BatchTable.h"

namespace shell {
class ProgramValues;
}

namespace archivetools {

// What a register window asks of the rows it shows: the widget-free archive of each register
// (readers, books, periodicals) answers, so the window's toolbar is written once. Every change
// stays pending in rows() until save(). Whatever runs a condition, the one just confirmed or
// the one in force again, waits for it as the window's `wait` says, so the operator can stop it.
class RegisterRows {
 public:
  enum class ClassChange { Listed, Unchanged, SaveFailed, ListFailed };

  RegisterRows() = default;
  RegisterRows(const RegisterRows&) = delete;
  RegisterRows& operator=(const RegisterRows&) = delete;
  virtual ~RegisterRows() = default;

  // Reads what the register shows when it opens. Throws db::DbError.
  virtual void open() = 0;
  virtual platform::BatchTable& rows() = 0;
  virtual const platform::BatchTable& rows() const = 0;

  virtual bool hasPendingChanges() const = 0;
  // False, every row still pending and the database unchanged, when the save fails; `error`
  // then holds why.
  virtual bool save(QString* error = nullptr) = 0;

  // After a save that failed on rows another workstation changed or deleted since they were
  // read: those rows read again as stored, every other row still pending for the next save.
  // Their keys. Throws db::DbError.
  virtual QVariantList readRowsChangedElsewhere() { return rows().readRowsChangedElsewhere(); }

  // The rows under the condition the operator confirmed (maybe empty: each register says what
  // that means). False, the list closed, when the condition is refused, its statement fails or
  // the operator stopped it.
  virtual bool applyCondition(const QString& condition, const ConditionWait& wait) = 0;
  // The rows read again with the statement in force, pending rows dropped (after an import).
  // False, the list closed, when that fails (lastError() says why) or is stopped.
  virtual bool relist(const ConditionWait& wait) = 0;
  virtual QString lastError() const = 0;

  // 添加: a new pending row, current. The reason when none can be added, else empty.
  virtual QString appendRow(const shell::ProgramValues& values) = 0;
  // 删除: the current row, pending. The reason when it may not go, else empty. Throws
  // db::DbError when that cannot be read.
  virtual QString removeCurrentRow() = 0;

  // The classes the rows are chosen by, or none.
  virtual platform::BatchTable* classList() { return nullptr; }
  // Shows the rows of the class in `classRow`, by the register's own rule: a register that
  // saves first comes back to the class listed before when that save fails (SaveFailed).
  // ListFailed, the list closed, also when the operator stopped the condition in force.
  virtual ClassChange chooseClass(int classRow, const ConditionWait& wait) {
    (void)classRow;
    (void)wait;
    return ClassChange::Unchanged;
  }
  // Puts every row into the order the export writes (the default: as shown).
  virtual void sortForExport() {}
};

}  // namespace archivetools

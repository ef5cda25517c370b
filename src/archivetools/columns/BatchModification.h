#pragma once

#include <QString>
#include <QVariant>
#include <optional>

namespace platform {
class BatchTable;
}

namespace archivetools {

// The modes of "批量修改", in the order the dialog lists them.
enum class BatchMode { Replace, Add, Subtract, Multiply, Divide };

// Writes one value into a field of every row a list shows (its filter row narrows them) as
// pending edits the list's 保存 writes. All rows or none: when any row cannot take its new
// value, no row changes.
class BatchModification {
 public:
  explicit BatchModification(platform::BatchTable& table);

  // `displayName` names the field by its title (blanks around ignored). Replace takes the
  // content as it is; the other modes work the field's number with the content's number.
  // False, with lastError() saying why and every row as it was, when a row fails: no such
  // field, no number, division by zero, a result out of range or that the field cannot hold.
  bool apply(const QString& displayName, BatchMode mode, const QString& content);
  QString lastError() const { return lastError_; }

 private:
  std::optional<QVariant> newValue(int row, int column, BatchMode mode, const QString& content);
  std::optional<QString> computed(const QVariant& current, BatchMode mode, const QString& content);

  platform::BatchTable& table_;
  QString lastError_;
};

}  // namespace archivetools

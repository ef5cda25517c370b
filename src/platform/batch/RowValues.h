#pragma once

#include <QString>
#include <QVariant>

namespace platform {

class ColumnStore;

// Read access to one row, handed to row filters and calculated columns.
class RowValues {
 public:
  QVariant value(int column) const;
  QVariant value(const QString& field) const;

 private:
  friend class ColumnStore;
  RowValues(const ColumnStore* columns, int slot) : columns_(columns), slot_(slot) {}
  const ColumnStore* columns_;
  int slot_;
};

}  // namespace platform

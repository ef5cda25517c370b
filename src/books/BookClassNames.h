#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include "platform/db/Database.h"

namespace books {

// The names of the book classes by id, read once (the class list of an order or accession
// window, which is never read again while the window lives).
class BookClassNames {
 public:
  // Reads every class unless read already. Throws db::DbError.
  void read(const db::Database& database);
  bool isRead() const { return read_; }
  // The class's name; null for no class or one not in the list.
  QVariant nameOf(const QVariant& typeId) const;

 private:
  QHash<qlonglong, QString> names_;
  bool read_ = false;
};

}  // namespace books

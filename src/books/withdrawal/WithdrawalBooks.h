#pragma once

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

#include "platform/batch/BatchTable.h"
#include "platform/db/Database.h"

namespace books {

// The books a withdrawal window names its vouchers' books by: id, code, barcode and name of
// every book, read once when the window opens (a book added later shows empty columns until
// the window is opened again).
class WithdrawalBooks {
 public:
  // Reads every book unless read already. Throws db::DbError.
  void read(const db::Database& database);
  // The book's "Name", "Code" or "BarCode"; null for a book not in the list.
  QVariant valueOf(const QVariant& bookId, const QString& field) const;

  // Gives `rows` the look-up columns TSName, TsCode and TsBarCode by TSId.
  static void addLookupColumns(platform::BatchTable& rows, std::shared_ptr<const WithdrawalBooks> books);
  // The id of the first book whose `column` ("BarCode" or "Code") is `text` exactly as typed;
  // null when none. Throws db::DbError.
  static QVariant findBook(const db::Database& database, const QString& column, const QString& text);

 private:
  struct Book {
    qlonglong id;
    QString code;
    QString barcode;
    QString name;
  };
  std::vector<Book> books_;
  bool read_ = false;
};

}  // namespace books

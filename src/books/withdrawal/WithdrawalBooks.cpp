#include "books/withdrawal/WithdrawalBooks.h"

#include <algorithm>

#include "platform/batch/RawResult.h"
#include "platform/db/Query.h"

namespace books {

namespace {

// A million books are read before the window shows: their cells are taken as the engine holds
// them rather than made into QVariants first.
QString textOf(const platform::RawResult& rows, int column) {
  const platform::RawCell cell = rows.cell(column);
  if (cell.type == platform::RawCell::Type::Text) return QString::fromUtf8(cell.text);
  return cell.type == platform::RawCell::Type::Null ? QString() : rows.value(column).toString();
}

qlonglong idOf(const platform::RawResult& rows) {
  const platform::RawCell cell = rows.cell(0);
  return cell.type == platform::RawCell::Type::Integer ? cell.integer : rows.value(0).toLongLong();
}

}  // namespace

void WithdrawalBooks::read(const db::Database& database) {
  if (read_) return;
  books_.clear();  // what a failed read left
  // Unordered: the list is searched by id, and SQLite reads a whole table many times faster in
  // its own order than through the barcode index.
  db::Query query(database, QStringLiteral("SELECT Id, Code, BarCode, Name FROM TSDA"),
                  db::Query::Preparation::Streamed);
  query.exec();
  platform::RawResult rows(query.raw());
  while (rows.next()) books_.push_back({idOf(rows), textOf(rows, 1), textOf(rows, 2), textOf(rows, 3)});
  // Kept in id order to be found by halving: cheaper to build than a hash of a million books.
  const auto byId = [](const Book& one, const Book& other) { return one.id < other.id; };
  if (!std::is_sorted(books_.cbegin(), books_.cend(), byId)) std::sort(books_.begin(), books_.end(), byId);
  read_ = true;
}

QVariant WithdrawalBooks::valueOf(const QVariant& bookId, const QString& field) const {
  if (bookId.isNull()) return {};
  const qlonglong id = bookId.toLongLong();
  const auto book = std::lower_bound(books_.cbegin(), books_.cend(), id,
                                     [](const Book& one, qlonglong wanted) { return one.id < wanted; });
  if (book == books_.cend() || book->id != id) return {};
  if (field == QLatin1String("Code")) return book->code;
  if (field == QLatin1String("BarCode")) return book->barcode;
  return book->name;
}

void WithdrawalBooks::addLookupColumns(platform::BatchTable& rows,
                                       std::shared_ptr<const WithdrawalBooks> books) {
  const QList<std::tuple<QString, QString, QString>> columns = {
      {QStringLiteral("TSName"), QStringLiteral("图书名称"), QStringLiteral("Name")},
      {QStringLiteral("TsCode"), QStringLiteral("图书编号"), QStringLiteral("Code")},
      {QStringLiteral("TsBarCode"), QStringLiteral("图书条码"), QStringLiteral("BarCode")}};
  for (const auto& [field, label, bookField] : columns) {
    if (rows.columnOf(field) >= 0) continue;
    rows.addCalculatedColumn(field, label, [books, bookField](const platform::RowValues& row) {
      return books->valueOf(row.value(QStringLiteral("TSId")), bookField);
    });
  }
}

QVariant WithdrawalBooks::findBook(const db::Database& database, const QString& column, const QString& text) {
  const QString statement = column == QLatin1String("Code")
                                ? QStringLiteral("SELECT Id FROM TSDA WHERE Code=? ORDER BY Id")
                                : QStringLiteral("SELECT Id FROM TSDA WHERE BarCode=? ORDER BY Id");
  db::Query query(database, statement);
  query.add(text).exec();
  if (!query.next()) return {};
  return query.value(0);
}

}  // namespace books

#include "books/withdrawal/WithdrawalBooks.h"

#include "platform/db/Query.h"

namespace books {

void WithdrawalBooks::read(const db::Database& database) {
  if (read_) return;
  db::Query query(database, QStringLiteral("SELECT Id, Code, BarCode, Name FROM TSDA ORDER BY BarCode"));
  query.exec();
  while (query.next())
    books_.insert(query.value(0).toLongLong(),
                  {query.value(1).toString(), query.value(2).toString(), query.value(3).toString()});
  read_ = true;
}

QVariant WithdrawalBooks::valueOf(const QVariant& bookId, const QString& field) const {
  if (bookId.isNull()) return {};
  const auto book = books_.constFind(bookId.toLongLong());
  if (book == books_.constEnd()) return {};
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

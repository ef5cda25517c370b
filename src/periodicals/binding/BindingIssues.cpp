/*
 * Reads a binding row's issue from QKDA by id on first use and keeps it in a cache, which the
 * look-up columns share through a shared pointer. findIssue turns a typed code or barcode into an
 * issue id.
 */
#include "periodicals/binding/BindingIssues.h"

#include "platform/db/DbError.h"
#include "platform/db/Query.h"

namespace periodicals {

namespace {

const QStringList issueFields = {QStringLiteral("Code"), QStringLiteral("BarCode"), QStringLiteral("Name"),
                                 QStringLiteral("QKND"), QStringLiteral("QKQH")};

}  // namespace

// A cached issue is returned at once. Otherwise one SELECT reads it, and the result is cached
// whether found or not, so an id missing from the archive is not asked for again.
const BindingIssues::Issue& BindingIssues::issue(qlonglong id) const {
  const auto known = issues_.constFind(id);
  if (known != issues_.constEnd()) return *known;
  Issue read;
  try {
    db::Query query(database_, QStringLiteral("SELECT Code, BarCode, Name, QKND, QKQH FROM QKDA WHERE Id=?"));
    query.add(id).exec();
    if (query.next()) {
      read.found = true;
      // The values go in SELECT order, which issueFields must match.
      for (int field = 0; field < issueFields.size(); ++field)
        read.fields.insert(issueFields.at(field), query.value(field));
    }
  } catch (const db::DbError&) {
    // Shown empty this time; read again when shown next.
    static const Issue none;
    return none;
  }
  return *issues_.insert(id, read);
}

QVariant BindingIssues::valueOf(const QVariant& issueId, const QString& field) const {
  // A null id or -1 names no issue and runs no statement.
  if (issueId.isNull() || issueId.toLongLong() == -1) return {};
  return issue(issueId.toLongLong()).fields.value(field);
}

void BindingIssues::addLookupColumns(platform::BatchTable& rows,
                                     std::shared_ptr<const BindingIssues> issues) {
  const QList<std::tuple<QString, QString, QString>> columns = {
      {QStringLiteral("QKCode"), QStringLiteral("期刊编号"), QStringLiteral("Code")},
      {QStringLiteral("QKBarCode"), QStringLiteral("期刊条码"), QStringLiteral("BarCode")},
      {QStringLiteral("QKName"), QStringLiteral("期刊名称"), QStringLiteral("Name")},
      {QStringLiteral("QKND"), QStringLiteral("年度"), QStringLiteral("QKND")},
      {QStringLiteral("QKQH"), QStringLiteral("期号"), QStringLiteral("QKQH")}};
  for (const auto& [field, label, issueField] : columns) {
    // A column the rows already have is left alone, so a second call adds nothing.
    if (rows.columnOf(field) >= 0) continue;
    // The lambda holds the shared pointer, so the cache lives as long as the column does.
    rows.addCalculatedColumn(field, label, [issues, issueField](const platform::RowValues& row) {
      return issues->valueOf(row.value(QStringLiteral("Qkid")), issueField);
    });
  }
}

QVariant BindingIssues::findIssue(const db::Database& database, const QString& column, const QString& text) {
  // Any column other than Code searches BarCode. ORDER BY Id makes the lowest id win when several
  // rows match.
  const QString statement = column == QLatin1String("Code")
                                ? QStringLiteral("SELECT Id FROM QKDA WHERE Code=? ORDER BY Id")
                                : QStringLiteral("SELECT Id FROM QKDA WHERE BarCode=? ORDER BY Id");
  db::Query query(database, statement);
  query.add(text).exec();
  if (!query.next()) return {};
  return query.value(0);
}

}  // namespace periodicals

/*
 * Keeps operators (CZRYB) and every operator's rights (CZRY_Fanction) as two pending batch tables,
 * with the function list from FanctionList read once into functionIds_ and functionNames_. The
 * rights table gets a computed FName from functionNames_ and a row filter on the current
 * operator's Id. showCurrentOperatorsRights rebuilds that filter after each current-row change and
 * at the end of each method here that adds, removes or renumbers rows.
 */
#include "admin/OperatorRegister.h"

#include "common/Counters.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

namespace admin {

using platform::BatchTable;
using platform::RowValues;

OperatorRegister::OperatorRegister(const db::Database& database)
    : database_(database), operators_(database), rights_(database) {
  operators_.setTable(QStringLiteral("CZRYB"), QStringLiteral("Id"));
  rights_.setTable(QStringLiteral("CZRY_Fanction"), QStringLiteral("Id"));
  rights_.addCalculatedColumn(QStringLiteral("FName"), QStringLiteral("功能模块名称"),
                              [this](const RowValues& row) -> QVariant {
                                // FName reads functionNames_ when a row is shown, so names appear
                                // only once readFunctions has run. A null FId shows nothing, and
                                // an FId missing from FanctionList shows an empty text.
                                const QVariant id = row.value(QStringLiteral("FId"));
                                if (id.isNull()) return {};
                                return functionNames_.value(id.toInt());
                              });
  // rights_ is the connection's context object, so the connection ends when rights_ is destroyed.
  QObject::connect(&operators_, &BatchTable::currentRowChanged, &rights_,
                   [this] { showCurrentOperatorsRights(); });
}

void OperatorRegister::open() {
  // Functions are read before the rights open so that FName can resolve. The closing call narrows
  // the rights even when both tables were already open.
  if (!functionsOpen_) readFunctions();
  if (!rights_.isOpen()) rights_.open(QStringLiteral("SELECT * FROM CZRY_Fanction ORDER BY FId"));
  if (!operators_.isOpen()) operators_.open(QStringLiteral("SELECT * FROM CZRYB ORDER BY CODE"));
  showCurrentOperatorsRights();
}

void OperatorRegister::reload() {
  rights_.reload();
  operators_.reload();
  showCurrentOperatorsRights();
}

void OperatorRegister::readFunctions() {
  QList<int> ids;
  QHash<int, QString> names;
  db::Query query(database_, QStringLiteral("SELECT id,Name FROM FanctionList ORDER BY Id"));
  query.exec();
  while (query.next()) {
    const int id = query.integer(QStringLiteral("Id"));
    ids << id;
    names.insert(id, query.text(QStringLiteral("Name")));
  }
  // The lists are filled into locals first, so if the query throws, the previous lists and
  // functionsOpen_ stay as they were.
  functionIds_ = ids;
  functionNames_ = names;
  functionsOpen_ = true;
}

int OperatorRegister::currentOperatorId() const {
  const QVariant id = operators_.value(operators_.currentRow(), QStringLiteral("Id"));
  return id.isNull() ? -1 : id.toInt();
}

void OperatorRegister::showCurrentOperatorsRights() {
  const int operatorId = currentOperatorId();
  // operatorId is captured by value, so the filter stays on this operator until the method is
  // called again. Rights with a null RyId never pass.
  rights_.setRowFilter([operatorId](const RowValues& row) {
    const QVariant ryId = row.value(QStringLiteral("RyId"));
    return !ryId.isNull() && ryId.toInt() == operatorId;
  });
}

int OperatorRegister::append() {
  // The id is drawn before any row is added, so a failure to draw leaves both tables untouched.
  const int id = common::NextRecordId(database_, QStringLiteral("CZRYB"));
  const int row = operators_.appendRow({{QStringLiteral("Id"), id},
                                        {QStringLiteral("Code"), QString()},
                                        {QStringLiteral("Name"), QString()},
                                        {QStringLiteral("GZGW"), QString()},
                                        {QStringLiteral("Pass"), QString()}});
  if (row < 0) throw db::DbError(operators_.lastError());
  // Adds one right per function, in Id order, each with CZQX 0. A failing append throws with the
  // operator and the earlier rights still pending.
  for (int functionId : std::as_const(functionIds_))
    if (rights_.appendRow({{QStringLiteral("RyId"), id},
                           {QStringLiteral("FId"), functionId},
                           {QStringLiteral("CZQX"), 0}}) < 0)
      throw db::DbError(rights_.lastError());
  showCurrentOperatorsRights();
  return row;
}

void OperatorRegister::removeCurrent() {
  const int row = operators_.currentRow();
  if (!operators_.isOpen() || row < 0) return;
  // Narrowing first makes rights_ hold exactly this operator's rights. Deleting from the last row
  // keeps the indexes of the rows not yet deleted unchanged.
  showCurrentOperatorsRights();
  for (int right = rights_.rowCount() - 1; right >= 0; --right) rights_.deleteRow(right);
  operators_.deleteRow(row);
  showCurrentOperatorsRights();
}

bool OperatorRegister::hasPendingChanges() const {
  return platform::HasPendingChanges(&operators_) || platform::HasPendingChanges(&rights_);
}

bool OperatorRegister::save(QString* error) {
  try {
    // Ids are redrawn outside the write's transaction. When drawing fails, nothing is written, but
    // ids already redrawn stay on their rows.
    redrawTakenIds();
  } catch (const db::DbError& failure) {
    if (error) *error = failure.text();
    return false;
  }
  // Rights hidden by the current operator's filter are written as well.
  return BatchTable::saveTogether({&operators_, &rights_}, {}, error);
}

void OperatorRegister::redrawTakenIds() {
  const QString idColumn = QStringLiteral("Id");
  const QString operatorColumn = QStringLiteral("RyId");
  for (int row = 0; row < operators_.rowCount(); ++row) {
    const QVariant id = operators_.value(row, idColumn);
    // Only a pending insert whose Id is already stored in CZRYB is renumbered. For example, a new
    // operator drawn 57 while CZRYB holds 57 gets a fresh id, and its rights with RyId 57 take
    // that id too.
    if (operators_.rowState(row) != platform::RowState::Inserted || id.isNull() ||
        db::Query(database_, QStringLiteral("SELECT count(*) FROM CZRYB WHERE Id=?"))
                .add(id)
                .scalar()
                .toInt() == 0)
      continue;
    const int drawn = common::NextRecordId(database_, QStringLiteral("CZRYB"));
    if (!operators_.setValue(row, idColumn, drawn)) throw db::DbError(operators_.lastError());
    rights_.setRowFilter([operatorColumn, id](const RowValues& right) {
      const QVariant value = right.value(operatorColumn);
      return !value.isNull() && value.toInt() == id.toInt();
    });
    // Row ids are collected first because changing RyId can drop a right out of the filter and
    // shift the positions of the others; rowOf finds each one's current row.
    QList<BatchTable::RowId> rights;
    for (int right = 0; right < rights_.rowCount(); ++right) rights.append(rights_.rowId(right));
    for (const BatchTable::RowId right : rights)
      rights_.setValue(rights_.rowOf(right), operatorColumn, drawn);
    // Puts back the current operator's filter that the loop replaced.
    showCurrentOperatorsRights();
  }
}

}  // namespace admin

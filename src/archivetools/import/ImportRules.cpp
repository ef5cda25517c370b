/*
 * Holds one import kind's SJDRGZ rows in a batch table and turns them into a column map from field
 * name (ZDMC) to sheet column (DRLH). load replaces the rows, columnMap reads them with unsaved
 * edits included, and save writes them, telling a plain failure from one whose commit went
 * unanswered.
 */
#include "archivetools/import/ImportRules.h"

#include "platform/db/DbError.h"

namespace archivetools {

ImportRules::ImportRules(const db::Database& database)
    : table_(std::make_unique<platform::BatchTable>(database)) {
  table_->setTable(QStringLiteral("SJDRGZ"), QStringLiteral("Id"));
}

void ImportRules::load(const QString& targetTable) {
  table_->close();
  table_->open(QStringLiteral("select * from SJDRGZ where TabelName=:TabelName order by ID"),
               {{QStringLiteral(":TabelName"), targetTable}});
  table_->setDisplayLabel(QStringLiteral("ZDMS"), QStringLiteral("字段名称"));
  table_->setDisplayLabel(QStringLiteral("DRLH"), QStringLiteral("对应列号"));
}

ColumnMap ImportRules::columnMap() const {
  ColumnMap map;
  // Before the first load the map is empty.
  if (!table_->isOpen()) return map;
  const int name = table_->columnOf(QStringLiteral("ZDMC"));
  const int column = table_->columnOf(QStringLiteral("DRLH"));
  for (int row = 0; row < table_->rowCount(); ++row)
    map.add(table_->value(row, name).toString(), table_->value(row, column));
  return map;
}

bool ImportRules::save(QString* error) {
  if (table_->save()) return true;
  if (!table_->saveOutcomeUnknown()) {
    const QString why = table_->lastError();
    *error = db::failure::isServerUnreachable(why) ? why : QStringLiteral("保存失败！");
    return false;
  }
  // The map may be stored: it shows as stored, nothing pending to go in twice.
  *error = table_->lastError();
  // Reading the rows again shows them as the server holds them; a failing reload appends its text
  // to the error on a new line.
  try {
    table_->reload();
  } catch (const db::DbError& failure) {
    *error += QLatin1Char('\n') + failure.text();
  }
  return false;
}

}  // namespace archivetools

/*
 * Maps each description field to the names basicCodeNames gives for its group, one database
 * look-up per pair; a field listed twice keeps the later group's names.
 */
#include "documents/DescriptionChoices.h"

#include "archivetools/register/PickLists.h"

namespace documents {

QHash<QString, QStringList> basicCodeChoices(const db::Database& database,
                                             const QList<QPair<QString, int>>& groups) {
  QHash<QString, QStringList> choices;
  for (const auto& [field, group] : groups)
    choices.insert(field, archivetools::basicCodeNames(database, group));
  return choices;
}

}  // namespace documents

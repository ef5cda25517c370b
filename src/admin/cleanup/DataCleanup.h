#pragma once

#include <QDate>
#include <functional>

#include "platform/db/Database.h"

namespace admin {

// Removes the business records of past years, or every record made while the system was tried
// out, each in one transaction: either every statement takes effect or none does.
class DataCleanup {
 public:
  // Hears how many statements have run so far.
  using Progress = std::function<void(int done)>;

  static int historySteps();
  static int demonstrationSteps();

  // Deletes the card logs, orders and vouchers dated before `cutoff`, the loans returned, lost
  // or found before it, the reservations no longer open made before it, and the posted binding
  // vouchers with their issues. A record without a date counts as made `today`. Open loans and
  // open reservations stay, whatever their age, as do the items' counters. An invalid cut-off
  // deletes nothing and gives false. Throws db::DbError; nothing is then deleted.
  static bool clearHistory(const db::Database& database, const QDate& cutoff, const QDate& today,
                           const Progress& progress = {});

  // Deletes every reader, item, location, card log, document, loan and reservation and marks
  // the demonstration data cleared. The classes, publishers, reader categories, basic codes,
  // operators, the other parameters, the import map and the counters stay, so document numbers
  // drawn later the same day go on from the last one. Throws db::DbError; nothing is then
  // deleted.
  static void clearDemonstrationData(const db::Database& database, const Progress& progress = {});
};

}  // namespace admin

#pragma once

#include <QString>

#include "platform/db/Database.h"
#include "shell/SystemParameters.h"

namespace admin {

// The four numeric parameters as their fields hold them: the card fee, the card's validity in
// years and the fines per day for books and periodicals.
struct ParameterTexts {
  QString cardFee;
  QString cardValidityYears;
  QString bookFinePerDay;
  QString periodicalFinePerDay;
};

// Reads, checks and writes the numeric parameters of XTCS (rows 0 to 3) together with the
// values the program works with, so that the next lend, return or card takes the new ones.
class SystemParameterEditor {
 public:
  // What the fields show for the values in use: amounts with at most two decimals.
  static ParameterTexts shown(const shell::SystemParameters& values);

  // The message of the first field, in the fields' order, that does not hold its kind of
  // number; empty when all do. Blanks around a number do not count.
  static QString check(const ParameterTexts& texts);

  // Writes the trimmed texts in one transaction, adding a row that is missing, and then takes
  // their values into `values`, the fines rounded to cents as at start-up. Throws db::DbError;
  // nothing is written and `values` stay as they were.
  static void save(const db::Database& database, const ParameterTexts& texts,
                   shell::SystemParameters& values);
};

}  // namespace admin

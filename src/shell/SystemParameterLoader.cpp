/*
 * Fills a SystemParameters struct from XTCS by parameter number. storedText reads one row's CSSZ.
 * number and integer convert it only when common's text tests accept it, so a bad or missing value
 * keeps the struct's default. A DbError stops the reading at that statement: values read before it
 * stay, and its message goes into Result.
 */
#include "shell/SystemParameterLoader.h"

#include <optional>

#include "common/NumberRoutines.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

namespace shell {

namespace {

// The stored text of one parameter; none when its row is missing.
std::optional<QString> storedText(const db::Database& database, int number) {
  db::Query query(database, QStringLiteral("SELECT CSSZ FROM XTCS WHERE CSBH = :n"));
  query.bind(QStringLiteral(":n"), number).exec();
  // Only the first row counts. A missing row gives no value, which is not the same as an empty
  // text.
  if (!query.next()) return std::nullopt;
  return query.text(QStringLiteral("CSSZ"));
}

std::optional<double> number(const std::optional<QString>& text) {
  if (!text || !common::IsFloatText(*text)) return std::nullopt;
  return common::FloatTextValue(*text);
}

std::optional<int> integer(const std::optional<QString>& text) {
  if (!text || !common::IsIntegerText(*text)) return std::nullopt;
  return text->trimmed().toInt();
}

double roundedFine(double value) {
  // Fines are passed through common::RoundHalfUp with 2 before they are stored.
  return common::RoundHalfUp(2, value);
}

}  // namespace

SystemParameterLoader::Result SystemParameterLoader::load(const db::Database& database) {
  Result result;
  SystemParameters& p = result.parameters;
  try {
    // value_or keeps the default when nothing converts. For example, a CSSZ of "abc" for number 0
    // leaves CardFee at 0.
    p.CardFee = number(storedText(database, 0)).value_or(p.CardFee);
    p.CardValidityYears = integer(storedText(database, 1)).value_or(p.CardValidityYears);
    // A fine changes only when a number was read; the default is never rounded.
    if (const auto fine = number(storedText(database, 2))) p.BookFinePerDay = roundedFine(*fine);
    if (const auto fine = number(storedText(database, 3))) p.PeriodicalFinePerDay = roundedFine(*fine);
    // Company texts are taken as stored and untrimmed. A present but empty row blanks the default.
    p.CompanyName = storedText(database, 91).value_or(p.CompanyName);
    p.CompanyWebSite = storedText(database, 92).value_or(p.CompanyWebSite);
    p.CompanyTelephone = storedText(database, 93).value_or(p.CompanyTelephone);
    p.CompanyEMail = storedText(database, 94).value_or(p.CompanyEMail);
  } catch (const db::DbError& error) {
    // Statements after the failing one are never run, so those parameters keep their defaults.
    result.error = error.text();
  }
  return result;
}

}  // namespace shell

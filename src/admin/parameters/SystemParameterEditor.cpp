/*
 * Turns the system parameters into texts for editing, checks the edited texts, and writes them to
 * XTCS rows 0 to 3 in one transaction. The shared values are updated only after the commit. If any
 * statement throws, nothing is stored and the values keep their old contents.
 */
#include "admin/parameters/SystemParameterEditor.h"

#include "common/NumberRoutines.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace admin {

namespace {

void write(const db::Database& database, int number, const QString& text) {
  db::Query update(database, QStringLiteral("UPDATE XTCS SET CSSZ = :value WHERE CSBH = :number"));
  update.bind(QStringLiteral(":value"), text).bind(QStringLiteral(":number"), number).exec();
  // The update found the parameter's row, so no insert is needed.
  if (update.rowsAffected() > 0) return;
  // Without its row the value would hold only until the program ends.
  db::Query(database, QStringLiteral("INSERT INTO XTCS (CSBH, CSSZ) VALUES (:number, :value)"))
      .bind(QStringLiteral(":number"), number)
      .bind(QStringLiteral(":value"), text)
      .exec();
}

}  // namespace

ParameterTexts SystemParameterEditor::shown(const shell::SystemParameters& values) {
  // The amounts are shown rounded to two decimals, and the years as a whole number.
  return {.cardFee = common::FormatRounded(2, values.CardFee),
          .cardValidityYears = QString::number(values.CardValidityYears),
          .bookFinePerDay = common::FormatRounded(2, values.BookFinePerDay),
          .periodicalFinePerDay = common::FormatRounded(2, values.PeriodicalFinePerDay)};
}

// The fee and the fines are amounts the desks multiply by days: finite, and of a size money can
// have.
QString SystemParameterEditor::check(const ParameterTexts& texts) {
  // The checks run in field order and the first one to fail gives its message; an empty result
  // means every field passed.
  if (!common::IsAmountText(texts.cardFee)) return QStringLiteral("办证费用必须为数值！");
  if (!common::IsIntegerText(texts.cardValidityYears)) return QStringLiteral("读者证的有效期限必须为数值！");
  if (!common::IsAmountText(texts.bookFinePerDay)) return QStringLiteral("图书超期罚款金额必须为数值！");
  if (!common::IsAmountText(texts.periodicalFinePerDay))
    return QStringLiteral("期刊超期罚款金额必须为数值！");
  return {};
}

void SystemParameterEditor::save(const db::Database& database, const ParameterTexts& texts,
                                 shell::SystemParameters& values) {
  // Trimmed texts are both stored and converted, so the database and memory hold the same value.
  const QString fee = texts.cardFee.trimmed();
  const QString years = texts.cardValidityYears.trimmed();
  const QString bookFine = texts.bookFinePerDay.trimmed();
  const QString periodicalFine = texts.periodicalFinePerDay.trimmed();
  db::Transaction transaction(database);
  write(database, 0, fee);
  write(database, 1, years);
  write(database, 2, bookFine);
  write(database, 3, periodicalFine);
  // Reached only when all four writes succeeded; an exception before it leaves `values` untouched.
  transaction.commit();
  values.CardFee = common::AmountTextValue(fee);
  values.CardValidityYears = years.toInt();
  // The fines are held rounded half up to two decimals, while the card fee keeps its converted
  // value as it is.
  values.BookFinePerDay = common::RoundHalfUp(2, common::AmountTextValue(bookFine));
  values.PeriodicalFinePerDay = common::RoundHalfUp(2, common::AmountTextValue(periodicalFine));
}

}  // namespace admin

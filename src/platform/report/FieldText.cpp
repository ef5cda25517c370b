/*
 * Expands the bracketed names in template text into the values printed at one report position.
 * expand() scans the text, splits each bracket into a name and an optional format, and asks
 * valueText(). valueText() tries the page and count names, then SUM(...), then the caller's
 * variable provider, then a model field. formatValue() turns each value into text according to its
 * type. Totals over the report's rows are cached per lower-cased field name in sums_ for the
 * object's lifetime.
 */
#include "platform/report/FieldText.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include "platform/Clock.h"
#include "platform/model/DataSetModel.h"
#include "platform/model/DisplayFormat.h"
#include "platform/model/NumericValue.h"

namespace report {

namespace {

// Prints up to 15 significant digits without trailing zeros, so 12.5 stays "12.5". A value that
// would need exponent notation is printed in fixed notation with two decimals instead: 1e20
// becomes "100000000000000000000.00" and 1e-7 becomes "0.00".
QString plainNumber(double number) {
  QString text = QString::number(number, 'g', 15);
  if (text.contains(QLatin1Char('e'))) text = QString::number(number, 'f', 2);
  return text;
}

}  // namespace

FieldText::FieldText(const platform::DataSetModel* model, QList<int> rows, VariableProvider variables)
    : model_(model), rows_(std::move(rows)), variables_(std::move(variables)) {}

QString FieldText::formatValue(const QVariant& value, const QString& format) {
  // Invalid and null values both print as empty text, whatever the format.
  if (!value.isValid() || value.isNull()) return {};
  if (value.typeId() == QMetaType::QDate)
    return value.toDate().toString(format.isEmpty() ? QStringLiteral("yyyy-MM-dd") : format);
  if (value.typeId() == QMetaType::QDateTime) {
    const QDateTime moment = value.toDateTime();
    if (!format.isEmpty()) return moment.toString(format);
    // A date-time at exactly midnight prints as a date alone.
    return moment.time() == QTime(0, 0) ? moment.date().toString(QStringLiteral("yyyy-MM-dd"))
                                        : moment.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
  }
  // Numbers go through DisplayFormat only when a format is given. Any other type prints through
  // toString, and its format is ignored.
  if (platform::isNumber(value))
    return format.isEmpty() ? plainNumber(value.toDouble())
                            : platform::DisplayFormat(format).format(value.toDouble());
  return value.toString();
}

QVariant FieldText::fieldValue(const QString& field, int row) const {
  if (!model_) return {};
  const int column = model_->columnOf(field);
  // An unknown field gives an invalid QVariant, which valueText treats as an unknown name.
  if (column < 0) return {};
  // Outside the detail band a known field prints empty rather than staying as written.
  if (row < 0) return QVariant(QString());
  // A looked-up value that finds nothing (a book without a class) prints empty, as null does.
  const QVariant value = model_->value(row, column);
  return value.isValid() ? value : QVariant(QString());
}

double FieldText::sum(const QString& field) const {
  // The cache key is lower-cased so different spellings of one field share a total. rows_ never
  // changes, so a cached total stays valid.
  const QString key = field.toLower();
  auto found = sums_.constFind(key);
  if (found != sums_.constEnd()) return *found;
  double total = 0;
  const int column = model_ ? model_->columnOf(field) : -1;
  if (column >= 0)
    for (int row : rows_) total += model_->value(row, column).toDouble();
  sums_.insert(key, total);
  return total;
}

std::optional<QString> FieldText::valueText(const QString& name, const QString& format,
                                            const PrintPosition& at) const {
  // These built-in names match case-sensitively, unlike field names.
  if (name == QLatin1String("PAGE")) return QString::number(at.page);
  if (name == QLatin1String("PAGES")) return QString::number(at.pageCount);
  // LINE prints empty outside the detail band, where line is 0.
  if (name == QLatin1String("LINE")) return at.line > 0 ? QString::number(at.line) : QString();
  if (name == QLatin1String("COUNT")) return QString::number(rows_.size());
  // DATE is a date, so without a format it prints as yyyy-MM-dd.
  if (name == QLatin1String("DATE")) return formatValue(platform::workstationToday(), format);
  static const QRegularExpression sumPattern(QStringLiteral("^SUM\\((.+)\\)$"));
  const QRegularExpressionMatch match = sumPattern.match(name);
  if (match.hasMatch()) {
    const QString field = match.captured(1).trimmed();
    // SUM over an unknown field counts as an unknown name, so the whole bracket stays in the text.
    if (!model_ || model_->columnOf(field) < 0) return std::nullopt;
    return formatValue(sum(field), format);
  }
  // A variable takes precedence over a field with the same name. An invalid QVariant from the
  // provider means "no such variable".
  if (variables_) {
    const QVariant variable = variables_(name);
    if (variable.isValid()) return formatValue(variable, format);
  }
  const QVariant field = fieldValue(name, at.row);
  if (!field.isValid()) return std::nullopt;
  return formatValue(field, format);
}

QString FieldText::expand(const QString& text, const PrintPosition& at) const {
  QString result;
  qsizetype position = 0;
  while (position < text.size()) {
    const QChar character = text.at(position);
    if (character != QLatin1Char('[')) {
      result += character;
      ++position;
      continue;
    }
    // "[[" emits one "[" and skips both characters, so "[[PAGE]" prints "[PAGE]" as written.
    if (text.mid(position, 2) == QLatin1String("[[")) {
      result += QLatin1Char('[');
      position += 2;
      continue;
    }
    const qsizetype close = text.indexOf(QLatin1Char(']'), position + 1);
    // A "[" with no closing "]" is copied through to the end of the text unchanged.
    if (close < 0) {
      result += text.mid(position);
      break;
    }
    const QString inside = text.mid(position + 1, close - position - 1);
    // The format starts at the first colon after any "SUM(...)" argument.
    const qsizetype parenthesis = inside.lastIndexOf(QLatin1Char(')'));
    const qsizetype colon = inside.indexOf(QLatin1Char(':'), parenthesis < 0 ? 0 : parenthesis);
    const QString name = (colon < 0 ? inside : inside.left(colon)).trimmed();
    const QString format = colon < 0 ? QString() : inside.mid(colon + 1);
    const std::optional<QString> value = valueText(name, format, at);
    // An unknown name keeps its whole bracket, brackets and format included.
    result += value ? *value : text.mid(position, close - position + 1);
    position = close + 1;
  }
  return result;
}

}  // namespace report

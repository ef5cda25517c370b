#include "platform/batch/BatchTable.h"

#include <QCollator>
#include <QDateTime>
#include <QLocale>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/DateText.h"
#include "platform/batch/RawResult.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/model/DisplayFormat.h"
#include "platform/model/NumericValue.h"

namespace platform {

namespace {

constexpr qint64 msecsPerDay = 86400000;

qint64 encodeDateTime(const QDateTime& moment) {
  return moment.date().toJulianDay() * msecsPerDay + moment.time().msecsSinceStartOfDay();
}

QDateTime decodeDateTime(qint64 code) {
  return QDateTime(QDate::fromJulianDay(code / msecsPerDay),
                   QTime::fromMSecsSinceStartOfDay(int(code % msecsPerDay)));
}

QMetaType metaTypeOf(FieldKind kind) {
  switch (kind) {
    case FieldKind::Text:
      return QMetaType(QMetaType::QString);
    case FieldKind::Integer:
      return QMetaType(QMetaType::LongLong);
    case FieldKind::Real:
      return QMetaType(QMetaType::Double);
    case FieldKind::Date:
      return QMetaType(QMetaType::QDate);
    case FieldKind::DateTime:
      return QMetaType(QMetaType::QDateTime);
    case FieldKind::Blob:
      return QMetaType(QMetaType::QByteArray);
  }
  return QMetaType(QMetaType::QString);
}

// Booleans are stored as the whole numbers the engines give them as.
bool isWholeNumberType(int type) {
  return isIntegerType(type) || type == QMetaType::Bool;
}

FieldKind kindOfField(const QSqlField& field) {
  const int type = field.metaType().id();
  if (isWholeNumberType(type)) return FieldKind::Integer;
  switch (type) {
    case QMetaType::Double:
    case QMetaType::Float:
      return FieldKind::Real;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
      // Calendar dates are kept without a time of day; time-of-day columns are declared.
      return FieldKind::Date;
    case QMetaType::QByteArray:
      return FieldKind::Blob;
    default:
      return FieldKind::Text;
  }
}

QDate parseDate(const QString& text) {
  if (const std::optional<QDate> stored = storedDate(text.utf16(), text.size())) return *stored;
  if (const QDate typed = platform::parseTypedDate(text); typed.isValid()) return typed;
  const QString trimmed = text.trimmed();
  // A stored date with a time of day ("2024-03-05 00:00:00").
  if (trimmed.size() > 10 && (trimmed.at(10) == QLatin1Char(' ') || trimmed.at(10) == QLatin1Char('T')))
    return QDate::fromString(trimmed.left(10), Qt::ISODate);
  return {};
}

QDateTime parseDateTime(const QString& text) {
  const QString trimmed = text.trimmed();
  for (const QString& pattern : {QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("yyyy-MM-ddTHH:mm:ss"),
                                 QStringLiteral("yyyy-MM-dd HH:mm"), QStringLiteral("yyyy/M/d H:mm:ss"),
                                 QStringLiteral("yyyy/M/d H:mm")}) {
    const QDateTime moment = QDateTime::fromString(trimmed, pattern);
    if (moment.isValid()) return moment;
  }
  const QDateTime iso = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
  if (iso.isValid()) return iso;
  const QDate date = parseDate(trimmed);
  return date.isValid() ? date.startOfDay() : QDateTime();
}

// UTF-8 text in a string of its own length: QString::fromUtf8 keeps room for the worst case,
// three times what Chinese text needs, for as long as the rows are held.
QString exactText(QByteArrayView utf8) {
  constexpr qsizetype bufferSize = 512;
  if (utf8.size() >= bufferSize) {
    QString text = QString::fromUtf8(utf8);
    text.squeeze();
    return text;
  }
  thread_local QStringDecoder decoder(
      QStringConverter::Utf8, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
  QChar buffer[bufferSize];
  const QChar* end = decoder.appendToBuffer(buffer, utf8);
  return QString(buffer, end - buffer);
}

bool isBlankText(const QVariant& value) {
  return value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty();
}

// A value typed or given for a column, as the column's kind holds it; nothing when it does
// not fit (a fraction for an integer, a word for a date).
std::optional<QVariant> valueOfKind(FieldKind kind, const QVariant& input) {
  const int type = input.typeId();
  const QString text = input.toString().trimmed();
  switch (kind) {
    case FieldKind::Text:
      return QVariant(input.toString());
    case FieldKind::Integer: {
      bool ok = false;
      qint64 number = 0;
      if (isWholeNumberType(type)) {
        number = input.toLongLong(&ok);
      } else if (isNumberType(type)) {
        const double real = input.toDouble();
        ok = std::isfinite(real) && real == std::floor(real) && std::fabs(real) < 9e15;
        number = ok ? qint64(real) : 0;
      } else {
        number = text.toLongLong(&ok);
      }
      return ok ? std::optional(QVariant(number)) : std::nullopt;
    }
    case FieldKind::Real: {
      bool ok = false;
      const double number =
          isWholeNumberType(type) || isNumberType(type) ? input.toDouble(&ok) : text.toDouble(&ok);
      return ok && std::isfinite(number) ? std::optional(QVariant(number)) : std::nullopt;
    }
    case FieldKind::Date: {
      const QDate date = type == QMetaType::QDate       ? input.toDate()
                         : type == QMetaType::QDateTime ? input.toDateTime().date()
                                                        : parseDate(text);
      return date.isValid() ? std::optional(QVariant(date)) : std::nullopt;
    }
    case FieldKind::DateTime: {
      const QDateTime moment = type == QMetaType::QDateTime ? input.toDateTime()
                               : type == QMetaType::QDate   ? input.toDate().startOfDay()
                                                            : parseDateTime(text);
      return moment.isValid() ? std::optional(QVariant(moment)) : std::nullopt;
    }
    case FieldKind::Blob:
      return type == QMetaType::QByteArray ? std::optional(input) : std::nullopt;
  }
  return std::nullopt;
}

QString refusalText(FieldKind kind, const QString& label, const QVariant& input) {
  switch (kind) {
    case FieldKind::Integer:
      return QStringLiteral("%1：“%2”不是有效的整数").arg(label, input.toString());
    case FieldKind::Real:
      return QStringLiteral("%1：“%2”不是有效的数字").arg(label, input.toString());
    case FieldKind::Date:
    case FieldKind::DateTime:
      return QStringLiteral("%1：“%2”不是有效的日期").arg(label, input.toString());
    case FieldKind::Blob:
      return QStringLiteral("%1：不能写入文字").arg(label);
    case FieldKind::Text:
      break;
  }
  return {};
}

// Null-safe equality in a WHERE clause: a column that was null must still be null.
QString sameAs(db::Dialect dialect, const QString& expression) {
  return dialect == db::Dialect::Sqlite ? expression + QStringLiteral(" IS ?")
                                        : expression + QStringLiteral(" IS NOT DISTINCT FROM ?");
}

}  // namespace

// ---------------------------------------------------------------------------------------------

struct BatchTable::Column {
  QString name;
  QString label;
  QString format;
  DisplayFormat numberFormat;  // the format read as a number format, once
  FieldKind kind = FieldKind::Text;
  bool inTable = true;  // written by save()
  Calculation calculation;

  // One of these holds the values, by kind; dates are Julian days.
  std::vector<qint64> integers;
  std::vector<double> reals;
  std::vector<QString> texts;
  std::vector<QByteArray> blobs;
  std::vector<bool> nulls;

  bool calculated() const { return bool(calculation); }

  // The title and formats a window gave, kept through reloads.
  void takeLookOf(const Column& previous) {
    label = previous.label;
    format = previous.format;
    numberFormat = previous.numberFormat;
  }

  void reserve(size_t rows) {
    nulls.reserve(rows);
    switch (kind) {
      case FieldKind::Integer:
      case FieldKind::Date:
      case FieldKind::DateTime:
        integers.reserve(rows);
        break;
      case FieldKind::Real:
        reals.reserve(rows);
        break;
      case FieldKind::Text:
        texts.reserve(rows);
        break;
      case FieldKind::Blob:
        blobs.reserve(rows);
        break;
    }
  }

  void appendNull() {
    if (calculated()) return;
    nulls.push_back(true);
    switch (kind) {
      case FieldKind::Integer:
      case FieldKind::Date:
      case FieldKind::DateTime:
        integers.push_back(0);
        break;
      case FieldKind::Real:
        reals.push_back(0);
        break;
      case FieldKind::Text:
        texts.emplace_back();
        break;
      case FieldKind::Blob:
        blobs.emplace_back();
        break;
    }
  }

  QVariant get(size_t slot) const {
    if (nulls[slot]) return QVariant(metaTypeOf(kind));
    switch (kind) {
      case FieldKind::Integer:
        return QVariant(integers[slot]);
      case FieldKind::Real:
        return QVariant(reals[slot]);
      case FieldKind::Date:
        return QVariant(QDate::fromJulianDay(integers[slot]));
      case FieldKind::DateTime:
        return QVariant(decodeDateTime(integers[slot]));
      case FieldKind::Text:
        return QVariant(texts[slot]);
      case FieldKind::Blob:
        return QVariant(blobs[slot]);
    }
    return {};
  }

  // `value` is null or already of this column's kind.
  void set(size_t slot, const QVariant& value) {
    const bool null = value.isNull();
    nulls[slot] = null;
    switch (kind) {
      case FieldKind::Integer:
        integers[slot] = null ? 0 : value.toLongLong();
        break;
      case FieldKind::Real:
        reals[slot] = null ? 0 : value.toDouble();
        break;
      case FieldKind::Date:
        integers[slot] = null ? 0 : value.toDate().toJulianDay();
        break;
      case FieldKind::DateTime:
        integers[slot] = null ? 0 : encodeDateTime(value.toDateTime());
        break;
      case FieldKind::Text:
        texts[slot] = null ? QString() : value.toString();
        break;
      case FieldKind::Blob:
        blobs[slot] = null ? QByteArray() : value.toByteArray();
        break;
    }
  }

  // A value as the driver gave it, stored under this column's kind. SQLite holds any value in
  // any column: a fraction among integers makes the column real, text among numbers makes it
  // text, so nothing read is lost.
  void appendLoaded(const QVariant& value) {
    if (value.isNull()) {
      appendNull();
      return;
    }
    const int type = value.typeId();
    switch (kind) {
      case FieldKind::Integer:
        if (isWholeNumberType(type)) return appendInteger(value.toLongLong());
        if (type == QMetaType::Double || type == QMetaType::Float) {
          const double real = value.toDouble();
          if (real == std::floor(real) && std::fabs(real) < 9e15) return appendInteger(qint64(real));
          promote(FieldKind::Real);
          return appendLoaded(value);
        } else {
          bool ok = false;
          const qint64 number = value.toString().toLongLong(&ok);
          if (ok) return appendInteger(number);
          promote(FieldKind::Text);
          return appendLoaded(value);
        }
      case FieldKind::Real: {
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (!ok) {
          promote(FieldKind::Text);
          return appendLoaded(value);
        }
        nulls.push_back(false);
        reals.push_back(number);
        return;
      }
      case FieldKind::Date: {
        const QDate date =
            type == QMetaType::QString ? parseDate(value.toString()) : db::dateFromValue(value);
        if (!date.isValid()) return appendNull();
        return appendInteger(date.toJulianDay());
      }
      case FieldKind::DateTime: {
        const QDateTime moment =
            type == QMetaType::QDateTime ? value.toDateTime() : parseDateTime(value.toString());
        if (!moment.isValid()) return appendNull();
        return appendInteger(encodeDateTime(moment));
      }
      case FieldKind::Text:
        nulls.push_back(false);
        texts.push_back(value.toString());
        return;
      case FieldKind::Blob:
        nulls.push_back(false);
        blobs.push_back(value.toByteArray());
        return;
    }
  }

  void appendInteger(qint64 number) {
    nulls.push_back(false);
    integers.push_back(number);
  }

  // A cell read straight from the engine; the usual kinds of cells are stored without a
  // QVariant, the others as the driver gives them.
  void appendRaw(const RawResult& result, int index) {
    const RawCell cell = result.cell(index);
    if (cell.type == RawCell::Type::Null) return appendNull();
    switch (kind) {
      case FieldKind::Integer:
        if (cell.type == RawCell::Type::Integer) return appendInteger(cell.integer);
        break;
      case FieldKind::Real:
        if (cell.type == RawCell::Type::Integer || cell.type == RawCell::Type::Real) {
          nulls.push_back(false);
          reals.push_back(cell.type == RawCell::Type::Integer ? double(cell.integer) : cell.real);
          return;
        }
        break;
      case FieldKind::Text:
        if (cell.type == RawCell::Type::Text) {
          nulls.push_back(false);
          texts.push_back(exactText(cell.text));
          return;
        }
        break;
      case FieldKind::Date:
        if (cell.type == RawCell::Type::Moment) return appendInteger(cell.integer);
        if (cell.type == RawCell::Type::Text) {
          if (const std::optional<QDate> date = storedDate(cell.text.data(), cell.text.size()))
            return date->isValid() ? appendInteger(date->toJulianDay()) : appendNull();
        }
        break;
      case FieldKind::DateTime:
        if (cell.type == RawCell::Type::Moment) return appendInteger(cell.integer * msecsPerDay + cell.msecs);
        break;
      case FieldKind::Blob:
        break;
    }
    appendLoaded(result.value(index));
  }

  // Gives back what growing the vectors reserved beyond the rows.
  void shrink() {
    integers.shrink_to_fit();
    reals.shrink_to_fit();
    texts.shrink_to_fit();
    blobs.shrink_to_fit();
    nulls.shrink_to_fit();
  }

  void appendValue(const QVariant& value) {
    appendNull();
    set(nulls.size() - 1, value);
  }

  void promote(FieldKind wider) {
    std::vector<QVariant> values;
    values.reserve(nulls.size());
    for (size_t slot = 0; slot < nulls.size(); ++slot) values.push_back(get(slot));
    integers.clear();
    reals.clear();
    texts.clear();
    blobs.clear();
    nulls.clear();
    kind = wider;
    reserve(values.size());
    for (const QVariant& value : values)
      appendValue(value.isNull()             ? QVariant()
                  : wider == FieldKind::Text ? QVariant(value.toString())
                                             : value);
  }
};

struct BatchTable::Written {
  int slot = -1;
  SlotState state = SlotState::Unchanged;
  QHash<int, QVariant> values;  // columns written (updates) or read back (inserts)
};

// ---------------------------------------------------------------------------------------------

QVariant RowValues::value(int column) const {
  return table_->stored(slot_, column);
}

QVariant RowValues::value(const QString& field) const {
  return table_->stored(slot_, table_->columnOf(field));
}

BatchTable::BatchTable(const db::Database& database, QObject* parent)
    : DataSetModel(parent), database_(database) {}

BatchTable::~BatchTable() = default;

void BatchTable::setTable(const QString& table, const QString& keyColumn) {
  table_ = table;
  keyColumn_ = keyColumn;
  keyIndex_ = columnOf(keyColumn);
}

void BatchTable::setReadOnly(bool readOnly) {
  readOnly_ = readOnly;
}

bool BatchTable::isReadOnly() const {
  return readOnly_ || table_.isEmpty();
}

void BatchTable::setDateColumns(const QStringList& fields) {
  dateColumns_ = fields;
}

void BatchTable::setDateTimeColumns(const QStringList& fields) {
  dateTimeColumns_ = fields;
}

// --- loading ---------------------------------------------------------------------------------

void BatchTable::load(const QString& statement, const QVariantHash& parameters) {
  db::Query query(database_, statement);
  query.raw().setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
  for (auto it = parameters.cbegin(); it != parameters.cend(); ++it) {
    const QString placeholder =
        it.key().startsWith(QLatin1Char(':')) ? it.key() : QLatin1Char(':') + it.key();
    query.bind(placeholder, it.value());
  }
  // Before the statement runs: PostgreSQL streams the rows, and any other statement on the
  // connection would discard them.
  QSqlRecord tableRecord;
  // PostgreSQL keeps unquoted names in lower case, and the driver looks the name up as given.
  if (!table_.isEmpty())
    tableRecord = database_.connection().record(database_.isPostgres() ? table_.toLower() : table_);
  query.exec();
  const QSqlRecord record = query.raw().record();

  std::vector<std::unique_ptr<Column>> columns;
  for (int i = 0; i < record.count(); ++i) {
    auto column = std::make_unique<Column>();
    column->name = record.fieldName(i);
    column->kind = kindOfField(record.field(i));
    if (dateColumns_.contains(column->name, Qt::CaseInsensitive)) column->kind = FieldKind::Date;
    if (dateTimeColumns_.contains(column->name, Qt::CaseInsensitive)) column->kind = FieldKind::DateTime;
    column->inTable = tableRecord.isEmpty() || tableRecord.indexOf(column->name) >= 0;
    for (const auto& previous : columns_)
      if (!previous->calculated() && previous->name.compare(column->name, Qt::CaseInsensitive) == 0)
        column->takeLookOf(*previous);
    columns.push_back(std::move(column));
  }

  const int count = record.count();
  size_t rows = 0;
  QSqlQuery& raw = query.raw();
  if (raw.size() > 0)
    for (auto& column : columns) column->reserve(size_t(raw.size()));
  RawResult result(raw);
  while (result.next()) {
    for (int i = 0; i < count; ++i) columns[size_t(i)]->appendRaw(result, i);
    ++rows;
  }
  for (auto& column : columns) column->shrink();

  // Complete: the new rows replace the old ones.
  for (auto& previous : columns_)
    if (previous->calculated()) {
      auto column = std::make_unique<Column>();
      column->name = previous->name;
      column->takeLookOf(*previous);
      column->kind = previous->kind;
      column->inTable = false;
      column->calculation = previous->calculation;
      columns.push_back(std::move(column));
    }
  columns_ = std::move(columns);
  keyIndex_ = columnOf(keyColumn_);
  states_.assign(rows, SlotState::Unchanged);
  originals_.clear();
  setColumns_.clear();
  pending_.clear();
  written_.clear();
  statement_ = statement;
  parameters_ = parameters;
  open_ = true;
}

void BatchTable::open(const QString& statement, const QVariantHash& parameters) {
  loadAndShow(statement, parameters, QVariant(), 0);
}

void BatchTable::reload() {
  if (statement_.isEmpty()) return;
  QVariant currentKey;
  if (currentId_ >= 0 && keyIndex_ >= 0) currentKey = stored(currentId_, keyIndex_);
  loadAndShow(statement_, parameters_, currentKey, currentRow());
}

void BatchTable::loadAndShow(const QString& statement, const QVariantHash& parameters,
                             const QVariant& currentKey, int fallbackRow) {
  beginResetModel();
  try {
    load(statement, parameters);
  } catch (...) {
    endResetModel();
    throw;
  }
  shown_ = arrangedSlots();
  positionsValid_ = false;
  int slot = currentKey.isNull() ? -1 : slotOfKey(currentKey);
  if (slot < 0 && !shown_.empty()) slot = shown_[size_t(std::clamp(fallbackRow, 0, int(shown_.size()) - 1))];
  currentId_ = slot;
  endResetModel();
  emit currentRowChanged(currentRow());
}

void BatchTable::close() {
  beginResetModel();
  for (auto& column : columns_) {
    if (column->calculated()) continue;
    column->integers.clear();
    column->reals.clear();
    column->texts.clear();
    column->blobs.clear();
    column->nulls.clear();
  }
  states_.clear();
  originals_.clear();
  setColumns_.clear();
  pending_.clear();
  written_.clear();
  shown_.clear();
  positionsValid_ = false;
  currentId_ = -1;
  open_ = false;
  endResetModel();
  emit currentRowChanged(-1);
}

int BatchTable::slotOfKey(const QVariant& key) const {
  for (int slot = 0; slot < int(states_.size()); ++slot)
    if (states_[size_t(slot)] != SlotState::Gone && states_[size_t(slot)] != SlotState::Deleted &&
        storedEquals(slot, keyIndex_, key) && rowOf(slot) >= 0)
      return slot;
  return -1;
}

// --- columns ---------------------------------------------------------------------------------

int BatchTable::addCalculatedColumn(const QString& field, const QString& label,
                                    const Calculation& calculation) {
  const int column = int(columns_.size());
  beginInsertColumns({}, column, column);
  auto added = std::make_unique<Column>();
  added->name = field;
  added->label = label;
  added->inTable = false;
  added->calculation = calculation;
  columns_.push_back(std::move(added));
  endInsertColumns();
  return column;
}

bool BatchTable::isCalculated(int column) const {
  return column >= 0 && column < int(columns_.size()) && columns_[size_t(column)]->calculated();
}

FieldKind BatchTable::fieldKind(int column) const {
  if (column < 0 || column >= int(columns_.size())) return FieldKind::Text;
  return columns_[size_t(column)]->kind;
}

QString BatchTable::fieldName(int column) const {
  if (column < 0 || column >= int(columns_.size())) return {};
  return columns_[size_t(column)]->name;
}

QString BatchTable::displayLabel(int column) const {
  if (column < 0 || column >= int(columns_.size())) return {};
  const Column& c = *columns_[size_t(column)];
  return c.label.isEmpty() ? c.name : c.label;
}

void BatchTable::setDisplayLabel(int column, const QString& label) {
  if (column < 0 || column >= int(columns_.size())) return;
  columns_[size_t(column)]->label = label;
  emit headerDataChanged(Qt::Horizontal, column, column);
}

void BatchTable::setDisplayFormat(int column, const QString& format) {
  if (column < 0 || column >= int(columns_.size())) return;
  columns_[size_t(column)]->format = format;
  columns_[size_t(column)]->numberFormat = DisplayFormat(format);
  if (!shown_.empty())
    emit dataChanged(index(0, column), index(int(shown_.size()) - 1, column), {Qt::DisplayRole});
}

QString BatchTable::displayFormat(int column) const {
  if (column < 0 || column >= int(columns_.size())) return {};
  return columns_[size_t(column)]->format;
}

// --- values ----------------------------------------------------------------------------------

QVariant BatchTable::stored(int slot, int column) const {
  if (slot < 0 || column < 0 || column >= int(columns_.size())) return {};
  const Column& c = *columns_[size_t(column)];
  if (c.calculated()) return c.calculation(RowValues(this, slot));
  return c.get(size_t(slot));
}

void BatchTable::store(int slot, int column, const QVariant& value) {
  columns_[size_t(column)]->set(size_t(slot), value);
}

bool BatchTable::storedEquals(int slot, int column, const QVariant& value) const {
  const QVariant current = stored(slot, column);
  if (current.isNull() || value.isNull()) return current.isNull() && value.isNull();
  return current == value;
}

QString BatchTable::textOf(int slot, int column) const {
  const QVariant value = stored(slot, column);
  if (value.isNull()) return {};
  const Column& c = *columns_[size_t(column)];
  switch (value.typeId()) {
    case QMetaType::Double:
      return c.numberFormat.format(value.toDouble());
    case QMetaType::QDate:
      return value.toDate().toString(c.format.isEmpty() ? QStringLiteral("yyyy-MM-dd") : c.format);
    case QMetaType::QDateTime:
      return value.toDateTime().toString(c.format.isEmpty() ? QStringLiteral("yyyy-MM-dd HH:mm:ss")
                                                            : c.format);
    case QMetaType::QByteArray:
      return {};
    default:
      if (isWholeNumberType(value.typeId()) && !c.format.isEmpty())
        return c.numberFormat.format(value.toDouble());
      return value.toString();
  }
}

QVariant BatchTable::value(int row, int column) const {
  if (row < 0 || row >= int(shown_.size())) return {};
  return stored(shown_[size_t(row)], column);
}

QString BatchTable::displayText(int row, int column) const {
  if (row < 0 || row >= int(shown_.size()) || column < 0 || column >= int(columns_.size())) return {};
  return textOf(shown_[size_t(row)], column);
}

RowState BatchTable::rowState(int row) const {
  if (row < 0 || row >= int(shown_.size())) return RowState::Unchanged;
  switch (states_[size_t(shown_[size_t(row)])]) {
    case SlotState::Inserted:
      return RowState::Inserted;
    case SlotState::Modified:
      return RowState::Modified;
    default:
      return RowState::Unchanged;
  }
}

bool BatchTable::convert(int column, const QVariant& input, QVariant* output) {
  const FieldKind kind = columns_[size_t(column)]->kind;
  if (input.isNull() || (kind != FieldKind::Text && isBlankText(input))) {
    *output = QVariant(metaTypeOf(kind));
    return true;
  }
  const std::optional<QVariant> converted = valueOfKind(kind, input);
  if (!converted) {
    lastError_ = refusalText(kind, displayLabel(column), input);
    return false;
  }
  *output = *converted;
  return true;
}

bool BatchTable::requireWritable() {
  if (isReadOnly() || !open_) {
    lastError_ = QStringLiteral("数据为只读，不能修改");
    return false;
  }
  return true;
}

void BatchTable::setSlotState(int slot, SlotState state) {
  states_[size_t(slot)] = state;
  if (state == SlotState::Unchanged || state == SlotState::Gone)
    pending_.remove(slot);
  else
    pending_.insert(slot);
}

bool BatchTable::editSlot(int slot, int column, const QVariant& converted) {
  if (storedEquals(slot, column, converted)) return false;
  const SlotState state = states_[size_t(slot)];
  if (state == SlotState::Inserted) {
    store(slot, column, converted);
    setColumns_[slot].insert(column);
    return true;
  }
  QHash<int, QVariant>& originals = originals_[slot];
  if (!originals.contains(column)) originals.insert(column, stored(slot, column));
  store(slot, column, converted);
  // Typing the loaded value back makes the column (and maybe the row) unchanged again.
  const QVariant original = originals.value(column);
  if (storedEquals(slot, column, original)) originals.remove(column);
  if (originals.isEmpty()) {
    originals_.remove(slot);
    setSlotState(slot, SlotState::Unchanged);
  } else {
    setSlotState(slot, SlotState::Modified);
  }
  return true;
}

bool BatchTable::setValue(int row, int column, const QVariant& value) {
  if (!requireWritable()) return false;
  if (row < 0 || row >= int(shown_.size()) || column < 0 || column >= int(columns_.size()) ||
      isCalculated(column)) {
    lastError_ = QStringLiteral("没有这一行或这一列");
    return false;
  }
  QVariant converted;
  if (!convert(column, value, &converted)) return false;
  if (editSlot(shown_[size_t(row)], column, converted)) {
    // Calculated columns may follow the edited one.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
  }
  return true;
}

int BatchTable::appendSlot() {
  for (auto& column : columns_) column->appendNull();
  states_.push_back(SlotState::Unchanged);
  return int(states_.size()) - 1;
}

int BatchTable::appendRow(const QVariantHash& values) {
  if (!requireWritable()) return -1;
  QHash<int, QVariant> converted;
  for (auto it = values.cbegin(); it != values.cend(); ++it) {
    const int column = columnOf(it.key());
    if (column < 0 || isCalculated(column)) {
      lastError_ = QStringLiteral("没有字段 %1").arg(it.key());
      return -1;
    }
    QVariant value;
    if (!convert(column, it.value(), &value)) return -1;
    converted.insert(column, value);
  }
  const int row = int(shown_.size());
  beginInsertRows({}, row, row);
  const int slot = appendSlot();
  setSlotState(slot, SlotState::Inserted);
  QSet<int>& set = setColumns_[slot];
  for (auto it = converted.cbegin(); it != converted.cend(); ++it) {
    store(slot, it.key(), it.value());
    set.insert(it.key());
  }
  shown_.push_back(slot);
  if (positionsValid_) positions_.push_back(row);
  endInsertRows();
  moveCurrentTo(slot);
  return row;
}

bool BatchTable::deleteRow(int row) {
  if (!requireWritable()) return false;
  if (row < 0 || row >= int(shown_.size())) {
    lastError_ = QStringLiteral("没有这一行");
    return false;
  }
  const int slot = shown_[size_t(row)];
  const bool wasCurrent = slot == currentId_;
  beginRemoveRows({}, row, row);
  shown_.erase(shown_.begin() + row);
  positionsValid_ = false;
  if (states_[size_t(slot)] == SlotState::Inserted) {
    setColumns_.remove(slot);
    setSlotState(slot, SlotState::Gone);
  } else {
    setSlotState(slot, SlotState::Deleted);
  }
  endRemoveRows();
  if (wasCurrent) {
    currentId_ = shown_.empty() ? -1 : shown_[size_t(std::min(row, int(shown_.size()) - 1))];
    emit currentRowChanged(currentRow());
  }
  return true;
}

// --- current row -----------------------------------------------------------------------------

BatchTable::RowId BatchTable::rowId(int row) const {
  if (row < 0 || row >= int(shown_.size())) return -1;
  return shown_[size_t(row)];
}

void BatchTable::rebuildPositions() const {
  if (positionsValid_ && positions_.size() == states_.size()) return;
  positions_.assign(states_.size(), -1);
  for (size_t row = 0; row < shown_.size(); ++row) positions_[size_t(shown_[row])] = int(row);
  positionsValid_ = true;
}

int BatchTable::rowOf(RowId id) const {
  if (id < 0 || id >= int(states_.size())) return -1;
  rebuildPositions();
  return positions_[size_t(id)];
}

int BatchTable::currentRow() const {
  return rowOf(currentId_);
}

void BatchTable::setCurrentRow(int row) {
  moveCurrentTo(rowId(row));
}

void BatchTable::moveCurrentTo(int slot) {
  if (slot == currentId_) return;
  currentId_ = slot;
  emit currentRowChanged(currentRow());
}

// --- sort and filter -------------------------------------------------------------------------

bool BatchTable::shownByFilters(int slot) const {
  if (rowFilter_ && !rowFilter_(RowValues(this, slot))) return false;
  for (auto it = columnFilters_.cbegin(); it != columnFilters_.cend(); ++it) {
    if (it.value().isEmpty() || it.key() < 0 || it.key() >= int(columns_.size())) continue;
    if (!textOf(slot, it.key()).contains(it.value(), Qt::CaseInsensitive)) return false;
  }
  return true;
}

std::vector<int> BatchTable::arrangedSlots() const {
  std::vector<int> rows;
  rows.reserve(states_.size());
  const bool filtered = rowFilter_ || !columnFilters_.isEmpty();
  for (int slot = 0; slot < int(states_.size()); ++slot) {
    const SlotState state = states_[size_t(slot)];
    if (state == SlotState::Deleted || state == SlotState::Gone) continue;
    if (filtered && !shownByFilters(slot)) continue;
    rows.push_back(slot);
  }
  if (sortKeys_.isEmpty()) return rows;

  // One comparison per key, on the stored kinds; text in Chinese (pinyin) order, letter case
  // ignored, through collation keys computed once per sort.
  struct KeyOrder {
    const Column* column;
    bool descending;
    std::vector<double> calculatedNumbers;
    std::vector<std::optional<QCollatorSortKey>> textKeys;  // by position in `rows`
    std::vector<bool> calculatedNulls;
  };
  std::vector<KeyOrder> keys;
  QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  for (const SortKey& key : sortKeys_) {
    if (key.column < 0 || key.column >= int(columns_.size())) continue;
    const Column* column = columns_[size_t(key.column)].get();
    if (column->kind == FieldKind::Blob && !column->calculated()) continue;
    KeyOrder order{column, key.order == Qt::DescendingOrder, {}, {}, {}};
    if (column->calculated() || column->kind == FieldKind::Text) {
      order.textKeys.reserve(rows.size());
      order.calculatedNulls.reserve(rows.size());
      for (int slot : rows) {
        const QVariant value = stored(slot, key.column);
        order.calculatedNulls.push_back(value.isNull());
        if (column->calculated() && !value.isNull() && value.typeId() != QMetaType::QString &&
            value.canConvert<double>()) {
          order.calculatedNumbers.push_back(value.toDouble());
          order.textKeys.emplace_back(std::nullopt);
        } else {
          order.calculatedNumbers.push_back(0);
          order.textKeys.emplace_back(value.isNull() ? std::nullopt
                                                     : std::optional(collator.sortKey(value.toString())));
        }
      }
    }
    keys.push_back(std::move(order));
  }

  std::vector<int> positions(rows.size());
  for (size_t i = 0; i < positions.size(); ++i) positions[i] = int(i);
  auto compare = [&](int a, int b) {
    const int slotA = rows[size_t(a)];
    const int slotB = rows[size_t(b)];
    for (const KeyOrder& key : keys) {
      const Column& c = *key.column;
      int result = 0;
      bool nullA = false;
      bool nullB = false;
      if (!key.textKeys.empty()) {
        nullA = key.calculatedNulls[size_t(a)];
        nullB = key.calculatedNulls[size_t(b)];
        if (!nullA && !nullB) {
          const auto& textA = key.textKeys[size_t(a)];
          const auto& textB = key.textKeys[size_t(b)];
          if (textA && textB)
            result = textA->compare(*textB);
          else if (!textA && !textB)
            result = key.calculatedNumbers[size_t(a)] < key.calculatedNumbers[size_t(b)]   ? -1
                     : key.calculatedNumbers[size_t(a)] > key.calculatedNumbers[size_t(b)] ? 1
                                                                                           : 0;
          else
            result = textA ? 1 : -1;
        }
      } else {
        nullA = c.nulls[size_t(slotA)];
        nullB = c.nulls[size_t(slotB)];
        if (!nullA && !nullB) {
          if (c.kind == FieldKind::Real) {
            const double x = c.reals[size_t(slotA)];
            const double y = c.reals[size_t(slotB)];
            result = x < y ? -1 : x > y ? 1 : 0;
          } else {
            const qint64 x = c.integers[size_t(slotA)];
            const qint64 y = c.integers[size_t(slotB)];
            result = x < y ? -1 : x > y ? 1 : 0;
          }
        }
      }
      if (nullA != nullB) result = nullA ? -1 : 1;  // nulls first when ascending
      if (result != 0) return key.descending ? result > 0 : result < 0;
    }
    return a < b;
  };
  std::sort(positions.begin(), positions.end(), compare);
  std::vector<int> sorted;
  sorted.reserve(rows.size());
  for (int position : positions) sorted.push_back(rows[size_t(position)]);
  return sorted;
}

void BatchTable::rearrange() {
  const int previousRow = currentRow();
  emit layoutAboutToBeChanged();
  const QModelIndexList persistent = persistentIndexList();
  std::vector<int> persistentSlots;
  persistentSlots.reserve(size_t(persistent.size()));
  for (const QModelIndex& index : persistent) persistentSlots.push_back(rowId(index.row()));

  shown_ = arrangedSlots();
  positionsValid_ = false;

  QModelIndexList moved;
  moved.reserve(persistent.size());
  for (qsizetype i = 0; i < persistent.size(); ++i) {
    const int row = rowOf(persistentSlots[size_t(i)]);
    moved.append(row < 0 ? QModelIndex() : index(row, persistent.at(i).column()));
  }
  changePersistentIndexList(persistent, moved);
  emit layoutChanged();

  if (currentRow() < 0 && !shown_.empty()) {
    currentId_ = shown_.front();
  } else if (currentRow() < 0) {
    currentId_ = -1;
  }
  if (currentRow() != previousRow) emit currentRowChanged(currentRow());
}

void BatchTable::setSortKeys(const QList<SortKey>& keys) {
  sortKeys_ = keys;
  rearrange();
}

void BatchTable::setColumnFilters(const QHash<int, QString>& filters) {
  columnFilters_ = filters;
  rearrange();
}

void BatchTable::setRowFilter(const RowFilter& filter) {
  rowFilter_ = filter;
  rearrange();
}

// --- pending rows ----------------------------------------------------------------------------

void BatchTable::cancelPendingChanges() {
  if (pending_.isEmpty()) return;
  beginResetModel();
  for (int slot : std::as_const(pending_)) {
    const SlotState state = states_[size_t(slot)];
    if (state == SlotState::Inserted) {
      states_[size_t(slot)] = SlotState::Gone;
      continue;
    }
    const QHash<int, QVariant> originals = originals_.value(slot);
    for (auto it = originals.cbegin(); it != originals.cend(); ++it) store(slot, it.key(), it.value());
    states_[size_t(slot)] = SlotState::Unchanged;
  }
  pending_.clear();
  originals_.clear();
  setColumns_.clear();
  written_.clear();
  shown_ = arrangedSlots();
  positionsValid_ = false;
  if (rowOf(currentId_) < 0) currentId_ = shown_.empty() ? -1 : shown_.front();
  endResetModel();
  emit currentRowChanged(currentRow());
}

void BatchTable::writeSlot(int slot, Written* written) {
  const db::Dialect dialect = database_.dialect();
  const SlotState state = states_[size_t(slot)];
  const QHash<int, QVariant> originals = originals_.value(slot);
  const QVariant key = originals.contains(keyIndex_) ? originals.value(keyIndex_) : stored(slot, keyIndex_);

  auto located = [&](QStringList* conditions, QVariantList* parameters) {
    conditions->append(keyColumn_ + QStringLiteral(" = ?"));
    parameters->append(key);
    QList<int> columns = originals.keys();
    std::sort(columns.begin(), columns.end());
    for (int column : columns) {
      const Column& c = *columns_[size_t(column)];
      if (column == keyIndex_ || !c.inTable) continue;
      const QString expression = c.kind == FieldKind::Date ? db::sql::dateOnly(dialect, c.name) : c.name;
      conditions->append(sameAs(dialect, expression));
      parameters->append(originals.value(column));
    }
  };
  // One prepared statement per text for the whole save: a thousand edits of the same column
  // cost one preparation, not a thousand (each is a round trip on PostgreSQL).
  auto run = [&](const QString& statement, const QVariantList& parameters, bool expectOne) -> db::Query& {
    std::shared_ptr<db::Query>& prepared = statements_[statement];
    if (!prepared) prepared = std::make_shared<db::Query>(database_, statement);
    db::Query& query = *prepared;
    for (const QVariant& parameter : parameters) query.add(parameter);
    query.exec();
    if (expectOne && query.rowsAffected() != 1)
      throw db::DbError(
          QStringLiteral("%1 中键值为 %2 的记录已被其他工作站修改或删除").arg(table_, key.toString()));
    return query;
  };

  written->slot = slot;
  written->state = state;
  if (state == SlotState::Deleted) {
    QStringList conditions;
    QVariantList parameters;
    located(&conditions, &parameters);
    run(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table_, conditions.join(QStringLiteral(" AND "))),
        parameters, true);
    return;
  }
  if (state == SlotState::Modified) {
    QStringList assignments;
    QVariantList parameters;
    QList<int> columns = originals.keys();
    std::sort(columns.begin(), columns.end());
    for (int column : columns) {
      const Column& c = *columns_[size_t(column)];
      if (!c.inTable) continue;
      assignments.append(c.name + QStringLiteral(" = ?"));
      const QVariant value = stored(slot, column);
      parameters.append(value);
      written->values.insert(column, value);
    }
    if (assignments.isEmpty()) return;
    QStringList conditions;
    located(&conditions, &parameters);
    run(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
            .arg(table_, assignments.join(QStringLiteral(", ")), conditions.join(QStringLiteral(" AND "))),
        parameters, true);
    return;
  }

  // A new row: only the columns given a value, so that the table's defaults apply to the rest;
  // the key and those defaults are read back.
  QList<int> given = setColumns_.value(slot).values();
  std::sort(given.begin(), given.end());
  QStringList names;
  QStringList marks;
  QVariantList parameters;
  for (int column : given) {
    const Column& c = *columns_[size_t(column)];
    if (!c.inTable) continue;
    names.append(c.name);
    marks.append(QStringLiteral("?"));
    parameters.append(stored(slot, column));
  }
  QList<int> readBack;
  for (int column = 0; column < int(columns_.size()); ++column) {
    const Column& c = *columns_[size_t(column)];
    if (c.inTable && !c.calculated() && (column == keyIndex_ || !given.contains(column)))
      readBack.append(column);
  }
  QStringList returned;
  for (int column : readBack) returned.append(columns_[size_t(column)]->name);
  const QString values = names.isEmpty()
                             ? QStringLiteral(" DEFAULT VALUES")
                             : QStringLiteral(" (%1) VALUES (%2)")
                                   .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
  QString statement = QStringLiteral("INSERT INTO ") + table_ + values;
  if (!returned.isEmpty()) statement += QStringLiteral(" RETURNING ") + returned.join(QStringLiteral(", "));
  db::Query& query = run(statement, parameters, false);
  if (returned.isEmpty()) return;
  if (!query.next()) throw db::DbError(QStringLiteral("%1 新增的记录没有返回键值").arg(table_));
  for (int i = 0; i < readBack.size(); ++i) {
    // Read through a scratch column so the value takes this column's kind.
    Column scratch;
    scratch.kind = columns_[size_t(readBack.at(i))]->kind;
    scratch.appendLoaded(query.value(i));
    QVariant value = scratch.get(0);
    if (scratch.kind != columns_[size_t(readBack.at(i))]->kind)
      value = QVariant(metaTypeOf(columns_[size_t(readBack.at(i))]->kind));
    written->values.insert(readBack.at(i), value);
  }
}

void BatchTable::writePending() {
  written_.clear();
  if (pending_.isEmpty()) return;
  if (table_.isEmpty() || keyIndex_ < 0) throw db::DbError(QStringLiteral("没有指定保存的表和键"));
  QList<int> rows = pending_.values();
  std::sort(rows.begin(), rows.end());
  // Deletions first, so a new row may take a deleted row's unique code.
  std::stable_sort(rows.begin(), rows.end(), [this](int a, int b) {
    auto rank = [this](int slot) {
      switch (states_[size_t(slot)]) {
        case SlotState::Deleted:
          return 0;
        case SlotState::Modified:
          return 1;
        default:
          return 2;
      }
    };
    return rank(a) < rank(b);
  });
  try {
    for (int slot : rows) {
      Written written;
      writeSlot(slot, &written);
      written_.push_back(std::move(written));
    }
  } catch (...) {
    written_.clear();
    statements_.clear();
    throw;
  }
  statements_.clear();
}

void BatchTable::acceptWritten() {
  for (const Written& written : written_) {
    const int slot = written.slot;
    switch (written.state) {
      case SlotState::Deleted:
        originals_.remove(slot);
        setSlotState(slot, SlotState::Gone);
        break;
      case SlotState::Modified: {
        QHash<int, QVariant>& originals = originals_[slot];
        for (auto it = written.values.cbegin(); it != written.values.cend(); ++it) {
          // Still as written: saved. Edited since: pending against what was written.
          if (storedEquals(slot, it.key(), it.value()))
            originals.remove(it.key());
          else
            originals.insert(it.key(), it.value());
        }
        // Columns of other tables (a joined name) are shown, never written: saved as they are.
        originals.removeIf(
            [this](const auto& original) { return !columns_[size_t(original.key())]->inTable; });
        if (originals.isEmpty()) {
          originals_.remove(slot);
          setSlotState(slot, SlotState::Unchanged);
        }
        break;
      }
      case SlotState::Inserted: {
        for (auto it = written.values.cbegin(); it != written.values.cend(); ++it)
          store(slot, it.key(), it.value());
        setColumns_.remove(slot);
        setSlotState(slot, SlotState::Unchanged);
        const int row = rowOf(slot);
        if (row >= 0) emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        break;
      }
      default:
        break;
    }
  }
  written_.clear();
}

bool BatchTable::saveTogether(const QList<BatchTable*>& tables,
                              const std::function<void()>& inSameTransaction, QString* error) {
  bool anything = bool(inSameTransaction);
  for (BatchTable* table : tables) anything = anything || table->hasPendingChanges();
  if (!anything || tables.isEmpty()) return true;
  const db::Database database = tables.first()->database_;
  const bool ownTransaction = database.transactionDepth() == 0;
  try {
    db::Transaction transaction(database);
    for (BatchTable* table : tables) table->writePending();
    if (inSameTransaction) inSameTransaction();
    transaction.commit();
  } catch (const db::DbError& failure) {
    for (BatchTable* table : tables) table->written_.clear();
    if (error) *error = failure.text();
    return false;
  } catch (const std::exception& failure) {
    for (BatchTable* table : tables) table->written_.clear();
    if (error) *error = QString::fromLocal8Bit(failure.what());
    return false;
  }
  // Inside a transaction the caller opened, the rows are saved only when it commits: the
  // caller then calls acceptWritten().
  if (ownTransaction)
    for (BatchTable* table : tables) table->acceptWritten();
  return true;
}

bool BatchTable::save(const std::function<void()>& inSameTransaction) {
  lastError_.clear();
  if (!open_) {
    lastError_ = QStringLiteral("数据没有打开");
    return false;
  }
  return saveTogether({this}, inSameTransaction, &lastError_);
}

// --- QAbstractItemModel ----------------------------------------------------------------------

int BatchTable::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(shown_.size());
}

int BatchTable::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(columns_.size());
}

QVariant BatchTable::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(shown_.size()) || index.column() >= int(columns_.size()))
    return {};
  const int slot = shown_[size_t(index.row())];
  switch (role) {
    case Qt::DisplayRole:
      return textOf(slot, index.column());
    case Qt::EditRole:
      return stored(slot, index.column());
    case Qt::TextAlignmentRole: {
      const FieldKind kind = columns_[size_t(index.column())]->kind;
      if (kind == FieldKind::Integer || kind == FieldKind::Real)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
      return {};
    }
    default:
      return {};
  }
}

bool BatchTable::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !index.isValid()) return false;
  if (setValue(index.row(), index.column(), value)) return true;
  emit valueRefused(lastError_);
  return false;
}

QVariant BatchTable::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) return displayLabel(section);
  return section + 1;
}

Qt::ItemFlags BatchTable::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
  if (!isReadOnly() && !isCalculated(index.column())) flags |= Qt::ItemIsEditable;
  return flags;
}

// ---------------------------------------------------------------------------------------------

bool HasPendingChanges(const BatchTable* table) {
  if (!table || !table->isOpen()) return true;
  return table->hasPendingChanges();
}

int FieldByDisplayName(const DataSetModel* model, const QString& displayName) {
  if (!model) return -1;
  for (int column = 0; column < model->columnCount(); ++column)
    if (model->displayLabel(column) == displayName) return column;
  return -1;
}

}  // namespace platform

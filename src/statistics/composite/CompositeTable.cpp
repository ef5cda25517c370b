/*
 * Holds a composite statement's rows in a RowSet whose first column is always the item's id,
 * followed by the texts and figures a column list asks for. Three maps tie them together:
 * `textColumns_` and `figureColumns_` give each Text or Figure its column (or -1), and `held_`
 * gives each column what it holds. Rows come in through append() from values, or through
 * appendRead() straight from a result, and both add every figure to the running totals.
 * takeRowsSoFar() hands rows out in batches while reading goes on, and takeRows() hands out
 * everything at the end.
 */
#include "statistics/composite/CompositeTable.h"

#include <utility>

#include "platform/batch/RawResult.h"

namespace statistics {

namespace {

// One column for every Text and Figure, in enum order, named by these arrays; the arrays must keep
// the same order and length as the enums.
QList<CompositeColumn> everyColumn() {
  const char* const texts[] = {"Code", "BarCode", "Name", "StandardNumber", "Year", "Issue", "TypeName"};
  const char* const figures[] = {"OpeningStock", "OpeningLoans", "Additions",    "Losses",      "Withdrawals",
                                 "Loans",        "Returns",      "ClosingStock", "ClosingLoans"};
  QList<CompositeColumn> columns;
  for (int text = 0; text < CompositeTable::TextCount; ++text)
    columns.append({QString::fromLatin1(texts[text]), {}, text, -1});
  for (int figure = 0; figure < CompositeTable::FigureCount; ++figure)
    columns.append({QString::fromLatin1(figures[figure]), {}, -1, figure});
  return columns;
}

}  // namespace

CompositeTable::CompositeTable() : CompositeTable(everyColumn()) {}

// Example: columns {Name, Loans} give fields Id, Name, Loans, so textColumns_[Name] = 1 and
// figureColumns_[Loans] = 2, and held_ = {-1, Name, FigureCount + Loans}.
CompositeTable::CompositeTable(const QList<CompositeColumn>& columns) {
  textColumns_.fill(-1);
  figureColumns_.fill(-1);
  QList<RowSet::Field> fields{{QStringLiteral("Id"), platform::FieldKind::Integer}};
  held_.push_back(-1);
  for (const CompositeColumn& column : columns) {
    if (column.text >= 0) textColumns_[size_t(column.text)] = int(fields.size());
    if (column.figure >= 0) figureColumns_[size_t(column.figure)] = int(fields.size());
    // Figures are shifted past FigureCount so that one int tells a figure apart from a text, while
    // -1 stays the id.
    held_.push_back(column.figure >= 0 ? FigureCount + column.figure : column.text);
    fields.append(
        {column.field, column.figure >= 0 ? platform::FieldKind::Integer : platform::FieldKind::Text});
  }
  rows_ = RowSet(fields);
}

QString CompositeTable::text(int row, Text field) const {
  const int column = textColumns_[field];
  // A text that is not kept reads as empty rather than failing on a missing column.
  return column >= 0 ? rows_.value(row, column).toString() : QString();
}

qint64 CompositeTable::figure(int row, Figure figure) const {
  const int column = figureColumns_[figure];
  // A figure that is not kept reads as 0, but total() still sums it.
  return column >= 0 ? rows_.value(row, column).toLongLong() : 0;
}

void CompositeTable::clear() {
  rows_.clearRows();
  // The fields stay, so rows can be appended again at once.
  totals_ = {};
}

void CompositeTable::append(int id, const std::array<QString, TextCount>& texts,
                            const std::array<qint64, FigureCount>& figures) {
  QVariantList values(rows_.fieldCount());
  values[0] = id;
  for (int text = 0; text < TextCount; ++text)
    if (const int column = textColumns_[size_t(text)]; column >= 0) values[column] = texts[size_t(text)];
  for (int f = 0; f < FigureCount; ++f) {
    if (const int column = figureColumns_[size_t(f)]; column >= 0) values[column] = figures[size_t(f)];
    // Totals take every figure, kept as a column or not, so the footer does not depend on which
    // columns are shown.
    totals_[size_t(f)] += figures[size_t(f)];
  }
  rows_.append(values);
}

void CompositeTable::appendRead(const platform::RawResult& row, const ReadCells& cells, QStringView given,
                                const std::array<qint64, FigureCount>& figures) {
  rows_.appendFilled([&](platform::StoredColumn& values, int column) {
    const int held = held_[size_t(column)];
    if (held >= FigureCount) return values.appendInteger(figures[size_t(held - FigureCount)]);
    // held is -1 for the id and a Text index otherwise, so held + 1 picks the id or that text's
    // slot in `cells`.
    const int cell = cells[size_t(held + 1)];
    if (cell >= 0) return values.appendRead(row, cell);
    // No result column for this text, so each row gets the same `given` text.
    values.appendText(given);
  });
  for (int f = 0; f < FigureCount; ++f) totals_[size_t(f)] += figures[size_t(f)];
}

RowSet CompositeTable::takeRows() {
  RowSet taken = std::move(rows_);
  // The table is left with a set that has no fields at all, and its totals start again from zero.
  rows_ = RowSet();
  totals_ = {};
  return taken;
}

RowSet CompositeTable::takeRowsSoFar() {
  // A set with the same fields and no rows, swapped in; the totals are left alone, so the footer
  // still covers every row read.
  RowSet taken = rows_.firstRows(0);
  std::swap(taken, rows_);
  return taken;
}

}  // namespace statistics

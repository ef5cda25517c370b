#pragma once

#include <QList>
#include <QString>
#include <array>
#include <vector>

#include "statistics/frame/RowSet.h"

namespace platform {
class RawResult;
}

namespace statistics {

// A field of a composite statement's rows: one text or one figure, under the name and title
// its window's grid and report know it by.
struct CompositeColumn {
  QString field;
  QString label;
  int text = -1;    // a CompositeTable::Text, or -1
  int figure = -1;  // a CompositeTable::Figure, or -1
};

// The rows of a composite statement, held as every statistics list holds its rows (a RowSet,
// column by column): a million books must fit a workstation.
class CompositeTable {
 public:
  enum Text { Code, BarCode, Name, StandardNumber, Year, Issue, TypeName, TextCount };
  // The figures in the order the statement shows them.
  enum Figure {
    OpeningStock,
    OpeningLoans,
    Additions,
    Losses,
    Withdrawals,
    Loans,
    Returns,
    ClosingStock,
    ClosingLoans,
    FigureCount
  };

  // Every text and figure, under names of their own.
  CompositeTable();
  // The item's id and the texts and figures `columns` names, in their order and under their
  // names; the others are not kept.
  explicit CompositeTable(const QList<CompositeColumn>& columns);

  int rowCount() const { return rows_.rowCount(); }
  int id(int row) const { return rows_.value(row, 0).toInt(); }
  // Empty for a text that is not kept.
  QString text(int row, Text field) const;
  qint64 figure(int row, Figure figure) const;
  // The footer: the figure summed over every row.
  qint64 total(Figure figure) const { return totals_[figure]; }

  void clear();
  void append(int id, const std::array<QString, TextCount>& texts,
              const std::array<qint64, FigureCount>& figures);
  // Where a row being read holds the item's id and texts: a column of the result for each
  // (the id first, then the texts in Text order), or -1 for a text given beside it.
  using ReadCells = std::array<int, TextCount + 1>;
  // A row straight from the current row of `row`, a million of them without a QVariant each;
  // a text that is not in the result is `given`.
  void appendRead(const platform::RawResult& row, const ReadCells& cells, QStringView given,
                  const std::array<qint64, FigureCount>& figures);
  // The rows, for a list to show; the table is left without any.
  RowSet takeRows();
  // The rows appended since the last call, for a list filling while they are read; the table
  // goes on with the same fields and its totals.
  RowSet takeRowsSoFar();

 private:
  RowSet rows_;
  // What each column of the rows holds: -1 the id, a Text, or FigureCount + a Figure.
  std::vector<int> held_;
  std::array<int, TextCount> textColumns_;  // -1: not kept
  std::array<int, FigureCount> figureColumns_;
  std::array<qint64, FigureCount> totals_{};
};

}  // namespace statistics

#pragma once

#include <QString>
#include <array>
#include <vector>

namespace statistics {

// The rows of a composite statement, kept compact: a million books must fit a workstation. The
// texts of all rows share one buffer.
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

  int rowCount() const { return static_cast<int>(ids_.size()); }
  int id(int row) const { return ids_[static_cast<size_t>(row)]; }
  QString text(int row, Text field) const;
  qint64 figure(int row, Figure figure) const;
  // The footer: the figure summed over every row.
  qint64 total(Figure figure) const { return totals_[figure]; }

  void clear();
  void append(int id, const std::array<QString, TextCount>& texts,
              const std::array<qint64, FigureCount>& figures);

 private:
  std::vector<int> ids_;
  std::vector<quint32> textEnds_;  // TextCount per row: where each text ends in `texts_`
  QString texts_;
  std::vector<qint32> figures_;  // FigureCount per row
  std::array<qint64, FigureCount> totals_{};
};

}  // namespace statistics

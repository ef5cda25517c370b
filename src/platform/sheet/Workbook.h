#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

// Texts kept as UTF-8 in blocks of their own, so that millions of cells cost their bytes and
// little more, and growing never copies what is already held. A text is found by the place
// add() gave it.
class PackedTexts {
 public:
  quint64 add(QStringView text);
  QString at(quint64 place) const;
  // The UTF-8 bytes of the text at a place, without decoding it.
  static qsizetype bytesAt(quint64 place);
  qint64 bytes() const { return qint64(blocks_.size()) << 20; }

 private:
  std::vector<std::unique_ptr<char[]>> blocks_;
  qsizetype blockUsed_ = 0;
};

// The shared strings of a workbook, by their index.
class SharedTexts {
 public:
  void add(QStringView text) { places_.push_back(texts_.add(text)); }
  QString at(qsizetype index) const;
  // The UTF-8 bytes of a text, 0 for an index that is not there.
  qsizetype bytesAt(qsizetype index) const;
  qsizetype size() const { return qsizetype(places_.size()); }
  qint64 bytes() const { return texts_.bytes() + qint64(places_.capacity() * sizeof(quint64)); }

 private:
  PackedTexts texts_;
  std::vector<quint64> places_;
};

// One sheet of a workbook as the display texts of its cells, the header row first. Only the
// cells that hold a text are kept, so a sheet costs what it holds, wherever its cells are.
// The cells read are shared by copies of the sheet; the operator's corrections lie over them.
class WorkbookSheet {
 public:
  // A sheet's limits, as spreadsheet programs have them.
  static constexpr int kMaximumRows = 1048576;
  static constexpr int kMaximumColumns = 16384;
  static constexpr int kMaximumTextLength = 32767;

  WorkbookSheet() = default;
  WorkbookSheet(QString sheetName, const QList<QStringList>& rows = {});

  QString name;

  // The text of a cell; an empty text for a cell that holds none or lies beyond the sheet.
  QString cell(int column, int row) const;
  // The operator's correction of a cell.
  void setCell(int column, int row, const QString& text);
  // Rows up to the last one holding a non-empty cell.
  int usedRowCount() const;
  int columnCount() const;
  // The texts of a row up to its last non-empty cell.
  QStringList rowTexts(int row) const;
  // Every non-empty cell, row by row and left to right.
  void forEachCell(const std::function<void(int row, int column, const QString& text)>& visit) const;

  // What a reader does, cell by cell; false for a cell beyond the sheet's limits or a text
  // longer than a cell holds. Cells come row by row, left to right; a later one in the same
  // place replaces the earlier.
  bool readCell(int column, int row, QStringView text);
  // A cell showing a text of the workbook's shared table.
  bool readSharedCell(int column, int row, qsizetype sharedIndex);
  void setSharedTexts(std::shared_ptr<const SharedTexts> shared);
  // Once every cell was read.
  void finishReading();
  // What the cells read take, for a reader keeping a workbook within its bounds: a cell
  // showing a shared text counts that text's size, as it does wherever the cell is read
  // (a million cells showing one long text are a million long texts to whoever reads them).
  qint64 storedBytes() const;

 private:
  struct Cell {
    quint32 row;
    quint32 column : 31;
    quint32 shared : 1;
    // The place of its own text, or the index of a shared one.
    quint64 text;
  };
  struct Store {
    std::vector<Cell> cells;
    PackedTexts texts;
    std::shared_ptr<const SharedTexts> shared;
    bool inOrder = true;
    int columns = 0;
    qint64 sharedTextBytes = 0;
  };
  static quint64 keyOf(int column, int row) { return quint64(row) * kMaximumColumns + quint64(column); }
  bool storeCell(int column, int row, bool shared, quint64 text);
  Store& writable();
  const Cell* storedCell(int column, int row) const;
  QString textOf(const Cell& cell) const;
  void forEachCellOfRows(int firstRow, int endRow,
                         const std::function<void(int row, int column, const QString& text)>& visit) const;

  std::shared_ptr<Store> store_;
  // The operator's corrections by cell; an empty text clears a cell.
  QHash<quint64, QString> edits_;
};

// The sheets of a workbook and the one that was active when it was saved.
struct Workbook {
  // What the cells of a workbook read from a file may take in memory; a file holding more is
  // refused.
  static constexpr qint64 kMaximumStoredBytes = qint64(768) << 20;

  QList<WorkbookSheet> sheets;
  int activeSheet = 0;
};

}  // namespace platform

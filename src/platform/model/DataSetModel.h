#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QVariant>

namespace platform {

struct SortKey {
  int column = -1;
  Qt::SortOrder order = Qt::AscendingOrder;
  bool operator==(const SortKey&) const = default;
};

// The rows a window shows: what a grid displays, a report prints and an export writes. Rows
// are numbered as shown (after filter and sort); columns keep their field names. Sort keys and
// filters stay in force across reloads and saves.
class DataSetModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  using QAbstractTableModel::QAbstractTableModel;

  virtual QString fieldName(int column) const = 0;
  // The column's title ("display label"); the field name when none was given.
  virtual QString displayLabel(int column) const = 0;
  virtual void setDisplayLabel(int column, const QString& label) = 0;
  // How the column's values show ("0.##", a date pattern); empty: as they are.
  virtual QString displayFormat(int column) const {
    Q_UNUSED(column);
    return {};
  }
  // The title the operator knows the column by where it is typed in (a grid's column title),
  // which names it in the message about a value it refuses; a data set that takes no typing
  // has no use for it.
  virtual void setColumnTitle(int column, const QString& title) {
    Q_UNUSED(column);
    Q_UNUSED(title);
  }
  // False for a column the window computes from others rather than reads: the find dialog
  // offers only read columns.
  virtual bool isDataField(int column) const {
    Q_UNUSED(column);
    return true;
  }
  // True for a column of bytes (a picture), which cannot sort.
  virtual bool isBlobField(int column) const {
    Q_UNUSED(column);
    return false;
  }
  // The column of a field, matched without regard to case; -1 when there is none.
  int columnOf(const QString& field) const {
    for (int column = 0; column < columnCount(); ++column)
      if (fieldName(column).compare(field, Qt::CaseInsensitive) == 0) return column;
    return -1;
  }

  // The stored value (not its display text) of a shown row.
  virtual QVariant value(int row, int column) const = 0;
  QVariant value(int row, const QString& field) const { return value(row, columnOf(field)); }

  // Sorting by several columns, first key first; an empty list restores the loaded order.
  virtual void setSortKeys(const QList<SortKey>& keys) = 0;
  virtual QList<SortKey> sortKeys() const = 0;

  // The filter row of a grid: per column, the text a shown row's display text must contain
  // (case-insensitive); an empty map shows every row.
  virtual void setColumnFilters(const QHash<int, QString>& filters) = 0;
  virtual QHash<int, QString> columnFilters() const = 0;

  void sort(int column, Qt::SortOrder order) override { setSortKeys({SortKey{column, order}}); }

  // The row the data set stands on, which grids, editors and detail lists follow; -1 for none
  // (and for a data set without a current row of its own).
  virtual int currentRow() const { return -1; }
  virtual void setCurrentRow(int row) { Q_UNUSED(row); }

 signals:
  // Another row became current (or none: -1).
  void currentRowChanged(int row);
  // A value given for a cell did not fit its column and was not taken; the message says why
  // in the operator's words. A data set shows no message itself: its grid does.
  void valueRefused(const QString& message);
};

}  // namespace platform

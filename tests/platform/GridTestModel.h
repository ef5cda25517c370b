#pragma once

#include <QList>
#include <QStringList>
#include <QVariant>

#include "platform/model/DataSetModel.h"

// An in-memory data set for grid tests: rows of values under field names, sorted and filtered
// the way the database-backed model does it, reporting both as layout changes so that the
// current row follows its record.
class GridTestModel : public platform::DataSetModel {
  Q_OBJECT

 public:
  GridTestModel(const QStringList& fields, const QList<QVariantList>& rows, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  QString fieldName(int column) const override { return fields_.value(column); }
  QString displayLabel(int column) const override;
  void setDisplayLabel(int column, const QString& label) override;
  using DataSetModel::value;
  QVariant value(int row, int column) const override;

  void setSortKeys(const QList<platform::SortKey>& keys) override;
  QList<platform::SortKey> sortKeys() const override { return keys_; }
  void setColumnFilters(const QHash<int, QString>& filters) override;
  QHash<int, QString> columnFilters() const override { return filters_; }

  // Test helpers.
  void reload(const QList<QVariantList>& rows);
  void setStoredValue(int row, int column, const QVariant& value);
  // The loaded row (0-based, in load order) a shown row holds.
  int loadedRow(int row) const { return shown_.value(row, -1); }
  int shownRowOfLoaded(int loaded) const { return int(shown_.indexOf(loaded)); }
  int sortCalls() const { return sortCalls_; }

 private:
  void arrange();
  void rearrange();

  QStringList fields_;
  QStringList labels_;
  QList<QVariantList> rows_;
  QList<int> shown_;
  QList<platform::SortKey> keys_;
  QHash<int, QString> filters_;
  int sortCalls_ = 0;
};

/*
 * Declares the report test model, whose constructor takes the fields and rows by value and moves
 * them in, after which the rows never change.
 */
#pragma once

#include <QStringList>
#include <QVariantList>

#include "platform/model/DataSetModel.h"

// Rows held in memory for report tests: fields by name, values as given, no sort or filter.
class ReportTestModel : public platform::DataSetModel {
  Q_OBJECT

 public:
  ReportTestModel(QStringList fields, QList<QVariantList> rows, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  QString fieldName(int column) const override { return fields_.at(column); }
  QString displayLabel(int column) const override;
  void setDisplayLabel(int column, const QString& label) override { labels_[column] = label; }
  QVariant value(int row, int column) const override;
  // Sort keys and filters are only stored for reading back. Rows keep their given order and all of
  // them stay shown.
  void setSortKeys(const QList<platform::SortKey>& keys) override { keys_ = keys; }
  QList<platform::SortKey> sortKeys() const override { return keys_; }
  void setColumnFilters(const QHash<int, QString>& filters) override { filters_ = filters; }
  QHash<int, QString> columnFilters() const override { return filters_; }

 private:
  QStringList fields_;
  QList<QVariantList> rows_;
  // Only columns that were given a label have an entry here; the rest fall back to their field
  // name.
  QHash<int, QString> labels_;
  QList<platform::SortKey> keys_;
  QHash<int, QString> filters_;
};

#pragma once

#include <QColor>
#include <QHash>
#include <QIdentityProxyModel>
#include <functional>

#include "platform/model/DisplayFormat.h"

namespace platform {

class DataSetModel;

// What a grid shows over a data set model, cell for cell: titles with their sort marks,
// numbers in the column's display format, the column's alignment and text colour and the row
// colour the window's rule gives.
class GridPresentationModel : public QIdentityProxyModel {
  Q_OBJECT

 public:
  struct ColumnLook {
    QString caption;  // empty: the model's title
    DisplayFormat format;
    Qt::Alignment alignment = {};
    QColor textColour;  // invalid: the default
  };
  using RowColourRule = std::function<QColor(int row)>;

  using QIdentityProxyModel::QIdentityProxyModel;

  void setDataSet(DataSetModel* model);
  DataSetModel* dataSet() const { return dataSet_; }

  void setColumnLook(int column, const ColumnLook& look);
  ColumnLook columnLook(int column) const { return looks_.value(column); }
  void setRowColourRule(RowColourRule rule);
  // A read-only grid takes no input into any cell, whatever the data set allows.
  void setReadOnly(bool readOnly);

  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // The text a cell shows.
  QString displayText(int row, int column) const;

 private:
  void columnChanged(int column);

  DataSetModel* dataSet_ = nullptr;
  QHash<int, ColumnLook> looks_;
  RowColourRule rowColour_;
  bool readOnly_ = true;
};

}  // namespace platform

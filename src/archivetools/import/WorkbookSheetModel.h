#pragma once

#include <QAbstractTableModel>

namespace archivetools {

class SheetImporter;

// The active sheet of the importer's workbook as an editable table: columns titled A, B, C…,
// rows numbered from 1 as the messages count them. An edit goes to the importer, which then
// wants a new check.
class WorkbookSheetModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit WorkbookSheetModel(SheetImporter& importer, QObject* parent = nullptr);

  // After a new workbook or another sheet became active.
  void reset();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  SheetImporter& importer_;
};

// "A" for column 0, "Z", "AA", … as spreadsheets title their columns.
QString columnLetters(int column);

}  // namespace archivetools

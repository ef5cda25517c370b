#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace platform {
class BatchTable;
class DataSetModel;
}  // namespace platform

namespace archivetools {

// "批量修改": one field of every row the caller's list shows takes the typed content, or its
// number plus, minus, times or divided by it. The rows change in the list's pending batch,
// all or none; the list's 保存 writes them. The dialog stays open for further runs.
class TDABatchModifForm : public QDialog {
  Q_OBJECT

 public:
  explicit TDABatchModifForm(QWidget* parent = nullptr);

  // The items: data fields whose title is Chinese, in field order; nothing chosen.
  void LoadFields(const platform::DataSetModel& fields);
  // The caller's side, when its list has rows.
  static void Execute(platform::BatchTable& table, QWidget* parent);

  platform::BatchTable* TargetQuery = nullptr;

  QComboBox* xmComboBox;
  QLineEdit* NRTextEdit;
  QComboBox* MSComboBox;
  QPushButton* OKBtn;
  QPushButton* CencelBtn;

 private:
  void OKBtnClick();
};

}  // namespace archivetools

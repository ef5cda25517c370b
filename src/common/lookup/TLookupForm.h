#pragma once

#include <QDialog>

#include "common/lookup/LookupCursor.h"
#include "common/lookup/LookupSearch.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace common {

// "查找": moves the caller's current row to the next row whose chosen field matches, by pinyin
// initials or by contained text. It stays open so that "确认" goes on to the next match.
class TLookupForm : public QDialog {
  Q_OBJECT

 public:
  explicit TLookupForm(QWidget* parent = nullptr);

  // Offers the data set's fields with Chinese display names and empties the pattern.
  void SetDataSet(platform::DataSetModel* model, LookupCursor cursor);

  // A window's "查找" command: nothing when the data set holds no rows, otherwise the dialog,
  // modal; `cursor` is the grid showing the data set (LookupCursor::of).
  static void Execute(QWidget* parent, platform::DataSetModel* model, LookupCursor cursor);

 public slots:
  void OKBtnClick();
  void CencelBtnClick();

 private:
  LookupSearch search_;
  LookupCursor cursor_;
  QComboBox* xmComboBox;
  QLineEdit* NRTextEdit;
  QComboBox* MSComboBox;
  QComboBox* FXComboBox;
  QPushButton* OKBtn;
  QPushButton* CencelBtn;
};

}  // namespace common

#pragma once

#include <QDialog>

#include "admin/classes/BookClassChoice.h"

class QPushButton;

namespace admin {

class ClassTreeView;

// "选择图书分类": the modal book class picker of the order and accession windows. It reads the
// classes once, when it is made, and is kept until the program ends (instance()). The caller
// sets Chosen to 0, shows it, and when Chosen is 1 takes chosenId() as its TypeId and
// chosenLvCode() as its TypeCode.
class TChooseBookTypeForm : public QDialog {
  Q_OBJECT

 public:
  explicit TChooseBookTypeForm(const db::Database& database, QWidget* parent = nullptr);

  // The program's one class picker, made on the calling window's connection the first time as
  // a child of the caller's main window; `caller` is any widget of that window.
  static TChooseBookTypeForm& instance(const db::Database& database, QWidget* caller);

  int Chosen = 0;
  // The class taken by 确认, as the database holds it then; null when the list was empty.
  QVariant chosenId() const { return choice_.chosenId(); }
  QString chosenLvCode() const { return choice_.chosenLvCode(); }

  BookClassChoice& choice() { return choice_; }
  ClassTreeView* DeptdxDBTreeView;
  QPushButton* OkBtn;
  QPushButton* CencelBtn;

 private:
  void FormCreate();
  void OkBtnClick();
  void CencelBtnClick();

  BookClassChoice choice_;
};

}  // namespace admin

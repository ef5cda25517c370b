#pragma once

#include <QList>

#include "circulation/queries/ItemLoanQuery.h"
#include "circulation/queries/QueryWindow.h"
#include "shell/ProgramValues.h"

class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace shell {
class TBookMainForm;
}

namespace circulation {

// "图书借阅情况查询" and "期刊借阅情况查询": the classes (the book class tree, or the periodical
// classes' list), the items of the chosen class, and five tabs of the current item's vouchers,
// loans and reservations.
class ItemLoanQueryForm : public QueryWindow {
  Q_OBJECT

 public:
  ItemLoanQueryForm(const shell::ProgramValues& values, const LoanQueryKind& kind, QWidget* parent = nullptr);

  // Registers the book and the periodical window under their menu entries.
  static void registerWith(shell::TBookMainForm& mainForm);

  ItemLoanQuery& query() { return query_; }
  platform::DataGrid* tabGrid(int index) const { return tabGrids_.at(index); }

  QAction* LookupBtn;
  QAction* serchBtn;
  QTreeWidget* typedxDBTreeView = nullptr;         // books
  platform::DataGrid* BookTypeDBGridEh = nullptr;  // periodicals
  platform::DataGrid* TSDADBGridEh;
  QTabWidget* PageControl;

 public slots:
  void LookupBtnClick();
  void serchBtnClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* buildClassSelector();
  QWidget* buildTabs();
  void fillTree();
  void FormShow();
  // Runs a reading of the query, then shows the class it stands on.
  void reading(const std::function<void()>& action);
  void classChosen(int classRow);
  void itemMoved();

  const shell::ProgramValues& values_;
  ItemLoanQuery query_;
  QList<platform::DataGrid*> tabGrids_;
  QList<QTreeWidgetItem*> nodes_;  // by class row
  bool reading_ = false;
  bool shown_ = false;
};

}  // namespace circulation

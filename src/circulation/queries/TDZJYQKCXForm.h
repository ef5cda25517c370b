#pragma once

#include <QList>

#include "circulation/queries/QueryWindow.h"
#include "circulation/queries/ReaderLoanQuery.h"
#include "shell/ProgramValues.h"

class QLabel;
class QTabWidget;

namespace shell {
class TBookMainForm;
}

namespace circulation {

// "读者借阅情况查询": the readers, the current reader's record and photo, and six tabs of the
// reader's loans and reservations; the active tab prints.
class TDZJYQKCXForm : public QueryWindow {
  Q_OBJECT

 public:
  explicit TDZJYQKCXForm(const shell::ProgramValues& values, QWidget* parent = nullptr);

  static void registerWith(shell::TBookMainForm& mainForm);

  ReaderLoanQuery& query() { return query_; }
  platform::DataGrid* tabGrid(int index) const { return tabGrids_.at(index); }

  QAction* LookupBtn;
  QAction* SerchBtn;
  QAction* PrintBtn;
  platform::DataGrid* dzdaDBGridEh;
  QTabWidget* PageControl;
  QLabel* Photo;

 public slots:
  void LookupBtnClick();
  void SerchBtnClick();
  void PrintBtnClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* buildReaderSide();
  QWidget* buildTabs();
  void FormShow();
  // Runs a reading of the query, then shows where the readers stand.
  void reading(const std::function<void()>& action);
  void DZDAADOQueryAfterScroll();
  void ShowBlob();

  const shell::ProgramValues& values_;
  ReaderLoanQuery query_;
  QList<platform::DataGrid*> tabGrids_;
  bool reading_ = false;
  bool shown_ = false;
};

}  // namespace circulation

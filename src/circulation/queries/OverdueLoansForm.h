#pragma once

#include "circulation/queries/OverdueLoans.h"
#include "circulation/queries/QueryWindow.h"
#include "shell/ProgramValues.h"

namespace shell {
class TBookMainForm;
}

namespace circulation {

// "逾期借阅图书查询" and "逾期借阅期刊查询": the loans due today or earlier and not returned,
// read when the window is made, with the current row's item and reader below; "导出" writes
// the list to a spreadsheet.
class OverdueLoansForm : public QueryWindow {
  Q_OBJECT

 public:
  OverdueLoansForm(const shell::ProgramValues& values, const LoanQueryKind& kind, QWidget* parent = nullptr);

  // Registers the book and the periodical window under their menu entries.
  static void registerWith(shell::TBookMainForm& mainForm);

  OverdueLoans& overdue() { return overdue_; }

  QAction* ToExcelBtn;
  platform::DataGrid* ZJTSDBGridEh;

 public slots:
  void ToExcelBtnClick();

 private:
  void FormCreate();

  const LoanQueryKind& kind_;
  OverdueLoans overdue_;
};

}  // namespace circulation

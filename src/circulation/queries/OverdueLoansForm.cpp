/*
 * Builds the overdue-loans window for books or periodicals. The constructor adds the export
 * command and lays a grid over the OverdueLoans list above two panels of read-only boxes, one for
 * the item and one for the reader. It then reads the list at once. Each move of the grid's current
 * row refills both panels from the new row. A read failure is shown to the operator by run()
 * rather than thrown, so the window still opens.
 */
#include "circulation/queries/OverdueLoansForm.h"

#include <QAction>
#include <QVBoxLayout>

#include "platform/Clock.h"
#include "platform/WaitCursor.h"
#include "platform/grid/DataGrid.h"
#include "platform/sheet/ExportGridToXls.h"
#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"

namespace circulation {

namespace {

// The reader's contact fields, shared by both kinds; the item panel's fields come from the kind's
// overdueItemBoxes.
QList<std::pair<QString, QString>> readerBoxes() {
  return {{QStringLiteral("读者姓名"), QStringLiteral("DzName")},
          {QStringLiteral("性别"), QStringLiteral("Sex")},
          {QStringLiteral("出生日期"), QStringLiteral("CSRQ")},
          {QStringLiteral("办公电话"), QStringLiteral("OfficeTelNo")},
          {QStringLiteral("移动电话"), QStringLiteral("MobileTelNo")},
          {QStringLiteral("电子邮箱"), QStringLiteral("Email")},
          {QStringLiteral("工作单位"), QStringLiteral("GZDW")}};
}

}  // namespace

OverdueLoansForm::OverdueLoansForm(const shell::ProgramValues& values, const LoanQueryKind& kind,
                                   QWidget* parent)
    : QueryWindow(kind.overdueObjectName, kind.overdueCaption, parent),
      kind_(kind),
      overdue_(values.database, kind) {
  ToExcelBtn = addCommand("ToExcelBtn", QStringLiteral("导出"));
  connect(ToExcelBtn, &QAction::triggered, this, &OverdueLoansForm::ToExcelBtnClick);

  auto* body = new QWidget;
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(0, 0, 0, 0);
  ZJTSDBGridEh = gridOver(overdue_.list(), "ZJTSDBGridEh");
  // Stretch 1 gives the grid all spare height, so the two box panels keep their natural height
  // under it.
  layout->addWidget(ZJTSDBGridEh, 1);
  layout->addWidget(boxesOver(kind.overdueItemBoxes, "ItemPanel"));
  layout->addWidget(boxesOver(readerBoxes(), "ReaderPanel"));
  setBody(body);
  // showCurrentRow() fills every box that boxesOver() made, so both panels follow the row.
  connect(ZJTSDBGridEh, &platform::DataGrid::currentRowChanged, this,
          [this] { showCurrentRow(overdue_.list()); });

  // The read runs inside the constructor, so the grid and boxes must already exist at this point.
  FormCreate();
}

void OverdueLoansForm::FormCreate() {
  run([this] {
    const platform::WaitCursor busy;
    // OverdueLoans binds :dayAfter to the day after this date, so loans due today are included.
    overdue_.open(platform::workstationToday());
  });
  // Runs even after a failed read, so the boxes show the first row or are left empty.
  showCurrentRow(overdue_.list());
}

void OverdueLoansForm::ToExcelBtnClick() {
  platform::ExportGridToXls(*ZJTSDBGridEh, this, kind_.overdueExportName);
}

void OverdueLoansForm::registerWith(shell::TBookMainForm& mainForm) {
  // Both entries make the same class; only the LoanQueryKind differs, and it supplies the tables,
  // captions and item boxes.
  mainForm.windows().registerChild(QStringLiteral("M_YQTSCX"), [](const shell::ProgramValues& values) {
    return new OverdueLoansForm(values, bookQueries());
  });
  mainForm.windows().registerChild(QStringLiteral("M_YQQKCX"), [](const shell::ProgramValues& values) {
    return new OverdueLoansForm(values, periodicalQueries());
  });
}

}  // namespace circulation

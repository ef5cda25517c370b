/*
 * Builds a small list window over the TSDA book table. A batch table holds the rows and their
 * pending edits, and a data grid shows chosen columns of it. Four buttons open the condition
 * query, the column settings and the batch modification dialogs, or save the edits. The settings
 * dialog works on the grid, while the batch dialog and the query work on the table, so all of them
 * act on the same rows.
 */
#include "ArchiveListWindow.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "archivetools/columns/TDABatchModifForm.h"
#include "archivetools/columns/TDALISTShowSZForm.h"
#include "archivetools/query/TCXGSBJQForm.h"
#include "platform/batch/BatchTable.h"
#include "platform/grid/DataGrid.h"
#include "platform/prompt/Prompt.h"

using platform::GridColumn;

ArchiveListWindow::ArchiveListWindow(const db::Database& database) : database_(database) {
  table = new platform::BatchTable(database, this);
  // ID is the key column, and CBRQ and RKRQ are handled as dates.
  table->setTable(QStringLiteral("TSDA"), QStringLiteral("ID"));
  table->setDateColumns({QStringLiteral("CBRQ"), QStringLiteral("RKRQ")});
  table->open(QStringLiteral("SELECT * FROM TSDA ORDER BY ID"));
  table->addCalculatedColumn(
      QStringLiteral("StateName"), QStringLiteral("图书状态"), [](const platform::RowValues& row) {
        // A STATE of 0 shows 正常 and every other value shows 注销. A null STATE converts to 0, so it
        // also shows 正常.
        return row.value(QStringLiteral("STATE")).toInt() == 0 ? QStringLiteral("正常")
                                                               : QStringLiteral("注销");
      });
  // ISBN keeps a Latin label, which keeps it out of the settings dialog's list of Chinese titles,
  // as the dialog tests expect.
  for (const auto& [field, label] : QList<QPair<QString, QString>>{{"Code", "图书编号"},
                                                                   {"Name", "图书名称"},
                                                                   {"ISBN", "ISBN"},
                                                                   {"TSJG", "图书价格"},
                                                                   {"KCZL", "库存总量"},
                                                                   {"CBRQ", "出版日期"},
                                                                   {"ZZMC", "作者名称"}})
    table->setDisplayLabel(field, label);

  grid = new platform::DataGrid(this);
  grid->setModel(table);
  grid->setColumns({GridColumn{.field = "Code"}, GridColumn{.field = "Name"}, GridColumn{.field = "ISBN"},
                    GridColumn{.field = "TSJG"}, GridColumn{.field = "KCZL"}, GridColumn{.field = "CBRQ"},
                    GridColumn{.field = "StateName"}, GridColumn{.field = "ZZMC", .visible = false}});
  grid->setTitleSort(platform::DataGrid::TitleSort::SortList);

  QueryBtn = new QPushButton(QStringLiteral("高级查询"), this);
  SetListBtn = new QPushButton(QStringLiteral("设置"), this);
  BatchBtn = new QPushButton(QStringLiteral("批量修改"), this);
  SaveBtn = new QPushButton(QStringLiteral("保存"), this);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* button : {QueryBtn, SetListBtn, BatchBtn, SaveBtn}) buttons->addWidget(button);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(grid, 1);
  resize(900, 500);

  connect(QueryBtn, &QPushButton::clicked, this, &ArchiveListWindow::QueryBtnClick);
  connect(SetListBtn, &QPushButton::clicked, this,
          [this] { archivetools::TDALISTShowSZForm::Execute(*grid, this); });
  connect(BatchBtn, &QPushButton::clicked, this,
          [this] { archivetools::TDABatchModifForm::Execute(*table, this); });
  connect(SaveBtn, &QPushButton::clicked, this, &ArchiveListWindow::SaveBtnClick);
}

ArchiveListWindow::~ArchiveListWindow() {
  // Qt deletes children in the order they were added, which would take the table first.
  delete grid;  // before the rows it shows
}

void ArchiveListWindow::QueryBtnClick() {
  const std::optional<QString> condition =
      archivetools::TCXGSBJQForm::askCondition(*grid, database_.dialect(), QString());
  // A cancelled dialog (no value) or an empty condition leaves the current rows as they are.
  if (!condition || condition->isEmpty()) return;
  // The condition sits between a fixed SELECT prefix and an ORDER BY ID suffix, so the rows stay
  // in ID order.
  archivetools::TCXGSBJQForm::openWithCondition(*table, QString(),
                                                QStringLiteral("SELECT * FROM TSDA WHERE "), *condition,
                                                QStringLiteral(" ORDER BY ID"), {}, this);
}

void ArchiveListWindow::SaveBtnClick() {
  // A failed save only shows 保存失败！.
  if (!table->save()) platform::Prompt::message(QStringLiteral("保存失败！"), this);
}

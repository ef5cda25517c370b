#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "platform/grid/DataGrid.h"
#include "platform/grid/GridColumn.h"
#include "platform/report/RunReportTemplate.h"

class QWidget;

namespace archivetools {

// An item of the register's 打印 menu: a template run over the list's rows.
struct RegisterPrintItem {
  QString name;  // "PrintListBtn"
  QString caption;
  QString fileName;  // in the program's "Reports" folder
  report::ReportAction action = report::ReportAction::Preview;
  // The rows it prints (the card front: the current reader); unset: every row listed.
  std::function<std::optional<QList<int>>()> rows;
};

// An editor of the current row with its label. A wide one (a memo) takes a row of its own
// under the others.
struct RegisterField {
  QString label;
  QWidget* editor = nullptr;
  bool wide = false;
};

// What tells one register window from another: names and captions, the list's columns and
// sort rule, the tools' captions and file names, the classes beside the list and the form of
// the current row. The widgets named here are built by the register and handed over.
struct RegisterLook {
  QString objectName;    // "DZDAGLForm"
  QString caption;       // the window's title and the toolbar's title box
  bool editable = true;  // false: a read-only query twin with 高级查询, 查找 and 返回 only

  QString gridName;  // "dzdaDBGridEh"
  // The column that names a row to the operator (a reader's code, a book's barcode), where a
  // save found it changed at another workstation; its key without one.
  QString rowNameField;
  QList<platform::GridColumn> columns;
  int frozenColumns = 1;
  platform::DataGrid::TitleSort sort = platform::DataGrid::TitleSort::SingleColumn;

  QString conditionPrefix;  // what a query condition's columns are prefixed with ("a.")
  QString importCaption;    // "导入读者档案数据"
  QString importKind;       // "Readers"
  QString exportName;       // the file name proposed
  // The export writes every row in the rows' own export order, the grid's filter row off
  // meanwhile; otherwise the rows as the grid shows them.
  bool exportEveryRow = false;
  QList<RegisterPrintItem> printItems;
  QString printMenuName = QStringLiteral("PrintBtn");
  bool printMenuBeforeSettings = false;  // 打印 between 导出 and 设置 rather than after 查找

  // The classes the rows are chosen by (a tree, a flat list), built over the rows' class list;
  // none for a register without classes. The class of `firstClassRow` is chosen on opening.
  QWidget* classPane = nullptr;
  int firstClassRow = 0;

  // The current row's form: its heading, its editors in reading order laid out down
  // `formColumns` columns (Tab and Enter follow that order), something beside them (a photo)
  // and something under the form (the reader's card logs).
  QString formTitle;
  QList<RegisterField> fields;
  int formColumns = 2;
  QWidget* formSide = nullptr;
  QWidget* formBelow = nullptr;
  // The form right of the list (readers) rather than under it (books, periodicals).
  bool formBesideList = false;
};

}  // namespace archivetools

#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <utility>

#include "shell/ChildWindow.h"

class QAction;
class QGridLayout;
class QLineEdit;
class QToolBar;

namespace platform {
class DataGrid;
}

namespace circulation {

class QueryList;

// What the query windows share: the caption bar with its commands and "返回" (Ctrl+Q), grids
// over query lists, read-only boxes showing a row's values, and database errors told to the
// operator.
class QueryWindow : public shell::ChildWindow {
  Q_OBJECT

 public:
  QueryWindow(const QString& objectName, const QString& caption, QWidget* parent = nullptr);

  QAction* CloseBtn;

 protected:
  // A command of the caption bar, before "返回".
  QAction* addCommand(const char* name, const QString& caption, const QKeySequence& key = {});
  // A read-only grid over `list`, with its listing's columns; title clicks sort.
  platform::DataGrid* gridOver(QueryList& list, const char* name, int frozenColumns = 0);
  // Read-only boxes, two to a row, each showing a column of `list`'s current row.
  // Each box is named after its field: "<field>Edit".
  QWidget* boxesOver(const QList<std::pair<QString, QString>>& captionsAndFields, const char* name);
  void showCurrentRow(const QueryList& list);
  // Runs a database action; a failure is shown, not thrown.
  void run(const std::function<void()>& action);
  // The window's body, under the caption bar.
  void setBody(QWidget* body);

 private:
  QToolBar* toolBar_;
  QList<std::pair<QString, QLineEdit*>> boxes_;  // field, box
};

}  // namespace circulation

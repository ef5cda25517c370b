#pragma once

#include <QList>
#include <memory>

#include "books/documents/DocumentList.h"
#include "platform/grid/GridColumn.h"
#include "shell/ChildWindow.h"
#include "shell/ProgramValues.h"

class QAction;
class QLabel;
class QLineEdit;
class QToolBar;

namespace platform {
class CurrentRowEditors;
class DataGrid;
}  // namespace platform

namespace books {

// Names and captions of one document window or query twin, and its list's columns.
struct DocumentWindowLook {
  QString objectName;
  QString caption;
  QString listName;  // the list's name, "TSDGADOQuery"
  QString gridName;
  QList<platform::GridColumn> columns;
};

// A document window, or its read-only query twin: the date window and 查询, the list with
// its state colours and legend, the editors bound to the current document (a window of its
// own kind builds them) and the action bar 返回, 终止 or 反登帐, 登帐, 保存, 删除, 添加.
// Nothing reaches the database before 保存, a posting or a Yes to the question about
// pending rows, which 查询 and closing ask. A twin has only 查询 and 返回.
class DocumentWindow : public shell::ChildWindow {
  Q_OBJECT

 public:
  enum class Mode { Editing, Query };

  DocumentWindow(const shell::ProgramValues& values, DocumentKind kind, DocumentWindowLook look, Mode mode,
                 QWidget* parent = nullptr);
  ~DocumentWindow() override;

  bool hasUnsavedRows() const override;
  bool saveRows() override;

  DocumentList& documents() { return documents_; }
  platform::CurrentRowEditors& editors() { return *editors_; }
  Mode mode() const { return mode_; }

  QToolBar* QueryBar;
  QToolBar* ActionBar;
  QAction* RefreshBtn;
  QLineEdit* minDateEdit;
  QLineEdit* MaxDateEdit;
  QAction* CloseBtn;
  QAction* StopBtn = nullptr;
  QAction* TallyBtn = nullptr;
  QAction* SaveBtn = nullptr;
  QAction* DelBtn = nullptr;
  QAction* AppendBtn = nullptr;
  platform::DataGrid* Grid;

  void RefreshBtnClick();
  // The grid's own find: Ctrl+F in the list.
  void findInList();
  void AppendBtnClick();
  void DelBtnClick();
  void SaveBtnClick() { saveRows(); }

 protected:
  // The editors beside the list (none for a twin that shows the grid alone). In a twin they
  // only show the current document.
  void setEditorPanel(QWidget* panel);
  // Ends the construction of a window: opens the list for the last month and sets the
  // editors. Called last by the window's own constructor.
  void FormShow();
  // The statements and checks of a voucher window's 登帐 and 反登帐; the window keeps it.
  void setVoucherPosting(VoucherPosting* posting) { posting_ = posting; }
  // 终止 of orders (the current order to state 3, pending until 保存) or 反登帐 of vouchers;
  // 登帐. A window whose posting differs overrides them.
  virtual void StopBtnClick();
  virtual void TallyBtnClick();
  void UpdateEditState();
  // What a picker chose goes into the current document as a pending change (field → value),
  // when there is one and its editors are open.
  void takeIntoCurrent(const QVariantHash& values);
  // Tells the operator about a posting; the editors follow the state it left.
  void showPostingResult(const DocumentList::PostingResult& result);
  const shell::ProgramValues& values() const { return values_; }

 private:
  void buildQueryBar(const QString& caption);
  void buildActionBar();
  QAction* actionButton(QToolBar* bar, const char* name, const QString& caption, const QString& hint);
  void buildGrid(const DocumentWindowLook& look);
  void installKeys();
  bool openList(const QDate& from, const QDate& to);

  const shell::ProgramValues& values_;
  Mode mode_;
  DocumentList documents_;
  platform::CurrentRowEditors* editors_;
  QList<platform::GridColumn> columns_;
  QWidget* body_;
  VoucherPosting* posting_ = nullptr;
};

}  // namespace books

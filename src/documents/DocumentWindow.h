#pragma once

#include <QList>
#include <functional>
#include <memory>

#include "documents/DocumentList.h"
#include "platform/grid/GridColumn.h"
#include "shell/ChildWindow.h"
#include "shell/ProgramValues.h"

class QAction;
class QLabel;
class QLineEdit;
class QScrollArea;
class QToolBar;

namespace platform {
class CurrentRowEditors;
class DataGrid;
}  // namespace platform

namespace documents {

// Names and captions of one document window or query twin, and its list's columns.
struct DocumentWindowLook {
  QString objectName;
  QString caption;
  // The query bar's label where it differs from the caption.
  QString barCaption;
  QString listName;  // the list's name, "TSDGADOQuery"
  QString gridName;
  QList<platform::GridColumn> columns;
  // The leading columns that stay in place when the list scrolls sideways.
  int frozenColumns = 0;
};

// A document window, or its read-only query twin: the date window and 查询, the list with
// its state colours and legend, the editors bound to the current document (a window of its
// own kind builds them) and the action bar 返回, 终止 or 反登帐, 登帐, 保存, 删除, 添加.
// Nothing reaches the database before 保存, a posting or a Yes to the question about
// pending rows, which 查询 and closing ask. A twin has only 查询 and 返回, and shows its
// editors read-only, its grid alone (no editor panel), or the rows the current document
// lists beneath it (a detail grid).
class DocumentWindow : public shell::ChildWindow, public PostingQuestions {
  Q_OBJECT

 public:
  enum class Mode { Editing, Query };

  DocumentWindow(const shell::ProgramValues& values, DocumentKind kind, DocumentWindowLook look, Mode mode,
                 QWidget* parent = nullptr);
  ~DocumentWindow() override;

  bool hasUnsavedRows() const override;
  bool saveRows() override;
  // A posting's question, asked of the operator with Yes and No, titled "提示信息".
  bool askYesNo(const QString& question) override;

  DocumentList& documents() { return documents_; }
  const DocumentList& documents() const { return documents_; }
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
  // only show the current document. They scroll where the window is too small for them.
  void setEditorPanel(QWidget* panel);
  // The rows each document lists beneath it (described by `kind`), in a grid under the
  // editors, following the current document (documents().detail()). Returns the grid; it
  // stands in detailBox() (titled `title`, when given), where a window may add its own
  // buttons and editors for the rows.
  platform::DataGrid* addDetailGrid(const DetailKind& kind, const QString& gridName,
                                    const QList<platform::GridColumn>& columns, int frozenColumns = 0,
                                    const QString& title = {});
  QWidget* detailBox() const { return detailBox_; }
  // Ends the construction of a window: opens the list for the last month and sets the
  // editors. Called last by the window's own constructor.
  void FormShow();
  // The statements and checks of a voucher window's 登帐 and 反登帐; the window keeps it.
  void setVoucherPosting(VoucherPosting* posting) { posting_ = posting; }
  // 终止 of orders (the current order to state 3, pending until 保存) or 反登帐 of vouchers;
  // 登帐. A window whose posting differs overrides them.
  virtual void StopBtnClick();
  virtual void TallyBtnClick();
  // How the editors and buttons stand for the current document; a window with buttons or
  // rules of its own overrides it (and UpdateEditState() for its own buttons).
  virtual DocumentEditorState editorState() const { return documents_.editorState(); }
  virtual void UpdateEditState();
  // The first editor of the panel that takes input, where 添加 puts the focus.
  QWidget* firstEditor() const;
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
  void whenTriggered(QAction* action, const std::function<void()>& act);
  void keepFocusInWindow(bool ownButtonHidden);
  void buildGrid(const DocumentWindowLook& look);
  QWidget* rightSide();
  void keepFocusedEditorInView(QWidget* focused);
  void keepLeadingColumnsInSight();
  void installKeys();
  bool openList(const QDate& from, const QDate& to);
  // After a commit that went unanswered or a posting that failed: the list as stored.
  void readListAgain();
  // After a document found changed elsewhere: those documents as stored, the rest pending.
  void readChangedAgain();
  // Runs one of the two, a failure said, and shows the current document as read.
  void readWith(void (DocumentList::*read)());

  const shell::ProgramValues& values_;
  Mode mode_;
  DocumentList documents_;
  platform::CurrentRowEditors* editors_;
  QList<platform::GridColumn> columns_;
  int frozenColumns_ = 0;
  QWidget* body_;
  QWidget* right_ = nullptr;
  std::unique_ptr<DetailList> detail_;
  platform::DataGrid* detailGrid_ = nullptr;
  QWidget* detailBox_ = nullptr;
  QScrollArea* panelArea_ = nullptr;
  VoucherPosting* posting_ = nullptr;
};

}  // namespace documents

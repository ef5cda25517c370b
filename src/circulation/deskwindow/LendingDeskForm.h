#pragma once

#include <QList>
#include <QString>
#include <functional>

#include "circulation/desk/LendingDesk.h"
#include "circulation/deskwindow/DeskWindow.h"
#include "circulation/deskwindow/LendingDeskLook.h"
#include "shell/ProgramValues.h"

class QAction;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace platform {
class BatchTable;
class DataGrid;
class NullableDateEdit;
}  // namespace platform

namespace circulation {

using platform::NullableDateEdit;

// The window of a lending desk, books or periodicals as its look says: the reader on the
// left, the reader's current loans and lost items on the right with the panels of the five
// operations. Every look-up and operation is the desk's; the window hands in what the
// operator typed and shows what the desk holds; what the desk has to say it says through the
// window's prompts.
class LendingDeskForm : public DeskWindow {
  Q_OBJECT

 public:
  // The desk works on the values' connection; the operator and the fine rate are read from the
  // values at every operation, so a later login or parameter change applies at once.
  LendingDeskForm(const shell::ProgramValues& values, const LendingDeskLook& look, QWidget* parent = nullptr);
  ~LendingDeskForm() override;

  LendingDesk& desk() { return desk_; }
  const LendingDeskLook& look() const { return look_; }
  platform::BatchTable* currentLoans() const { return currentLoans_; }
  platform::BatchTable* lostItems() const { return lostItems_; }
  // The read-only box of the reader panel that shows a column of the reader row.
  QLineEdit* readerBox(const QString& column) const;

  QAction* CloseBtn;
  QTabWidget* PageControl;       // "…借还业务处理" and "丢失找回业务处理"
  QTabWidget* InnerPageControl;  // the four operation panels of current loans
  platform::DataGrid* ZJTSDBGridEh;
  platform::DataGrid* TSDSDBGridEh;

  QLineEdit* JYYJTextEdit;
  NullableDateEdit* YHRQDateEdit;
  QPushButton* JYQRBtn;

  NullableDateEdit* XJYHRQDateEdit;
  QPushButton* TSXJBtn;

  QLineEdit* CQFKTextEdit;
  QLineEdit* SHPCTextEdit;
  QPushButton* TSGHBtn;

  QLineEdit* dspcTextEdit;
  QPushButton* DSPCBtn;

  QLineEdit* ZHCQFKTextEdit;
  QLineEdit* ZHSHPCTextEdit;
  QPushButton* ZHQRBtn;

 private:
  // A read-only box that shows a field of the current row of one of the two lists.
  struct RowBox {
    platform::BatchTable* list;
    QString field;
    QLineEdit* box;
  };

  // --- building ---
  QWidget* buildReaderSide();
  QWidget* buildLoanSide();
  QWidget* buildCurrentLoanTab();
  QWidget* buildLostItemTab();
  QWidget* buildLendPanel();
  QWidget* buildRenewPanel();
  QWidget* buildReturnPanel();
  QWidget* buildLossPanel();
  QWidget* buildFoundPanel();
  platform::DataGrid* buildGrid(const QString& name, platform::BatchTable* list,
                                const QList<platform::GridColumn>& columns, bool alternate);
  // Adds the current row's item boxes of a panel ("…条码", "…编号", "…名称", the issue and,
  // when asked, "应还日期"), as the panel of `list` shows them.
  void addRowBoxes(QGridLayout* form, int& row, platform::BatchTable* list, const QString& prefix,
                   bool withDueDate, bool dueDateSecond = false);
  QString itemCaption(const QString& rest) const { return look_.itemWord + rest; }

  // --- handlers ---
  void BarCodeTextEditExit();
  void CodeButtonEditExit();
  void CodeButtonEditPropertiesButtonClick();
  void ZJTSADOQueryAfterScroll();
  void JYQRBtnClick();
  void TSXJBtnClick();
  void TSGHBtnClick();
  void DSPCBtnClick();
  void ZHQRBtnClick();

  // --- showing the desk ---
  void refreshContext();
  // Runs a step of the desk; a database failure is shown and the desk keeps what it reached.
  bool run(const std::function<void()>& step);
  void showIdentifiedReader();
  void showReaderPanel();
  void reloadLists(const ListsToReload& lists);
  void showRowBoxes(const platform::BatchTable* list, int row);
  int currentRowId(const platform::DataGrid* grid, const platform::BatchTable* list) const;

  const shell::ProgramValues& values_;
  const LendingDeskLook& look_;
  LendingDesk desk_;
  platform::BatchTable* currentLoans_;
  platform::BatchTable* lostItems_;
  QList<std::pair<QString, QLineEdit*>> readerBoxes_;
  QList<RowBox> rowBoxes_;
};

}  // namespace circulation

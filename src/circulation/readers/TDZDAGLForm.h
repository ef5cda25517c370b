#pragma once

#include <array>

#include "circulation/readers/CardButtons.h"
#include "circulation/readers/CardLog.h"
#include "circulation/readers/CardOperations.h"
#include "circulation/readers/ReaderArchive.h"
#include "platform/report/RunReportTemplate.h"
#include "shell/ChildWindow.h"
#include "shell/ProgramValues.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace platform {
class ArchiveToolBar;
class CurrentRowEditors;
class DataGrid;
class NullableDateEdit;
}  // namespace platform

namespace shell {
class TBookMainForm;
}

namespace circulation {

// "读者档案维护": the readers on the left, the current reader's editors, photo and card logs on
// the right, and the seven card operations. Every change stays pending until 保存.
class TDZDAGLForm : public shell::ChildWindow {
  Q_OBJECT

 public:
  explicit TDZDAGLForm(const shell::ProgramValues& values, QWidget* parent = nullptr);
  ~TDZDAGLForm() override;

  static void registerWith(shell::TBookMainForm& mainForm);

  bool hasUnsavedRows() const override { return archive_.hasPendingChanges(); }
  bool saveRows() override;

  ReaderArchive& archive() { return archive_; }
  // Where the photo files are chosen (tests replace the dialogs).
  using PathChooser = std::function<QString()>;
  void setPhotoPathChoosers(PathChooser open, PathChooser save);
  // The button of a card operation.
  QPushButton* cardButton(CardButton button) const { return cardButtons_[size_t(button)]; }

  platform::ArchiveToolBar* toolBar;
  platform::DataGrid* dzdaDBGridEh;
  QLineEdit* CodeDBTextEdit;
  QComboBox* ReadTypeDBLookupComboBox;
  QComboBox* SexComboBox;
  QLabel* PhotoImage;
  QTabWidget* HistoryTabs;
  platform::NullableDateEdit* EndDateEdit;
  QLineEdit* NewCodeTextEdit;
  QLineEdit* NewBarCodeTextEdit;
  QLineEdit* BZFYTextEdit;

 private:
  QWidget* buildEditors();
  QWidget* buildHistory();
  QWidget* historyTab(CardLog log, const QList<QPair<QString, QString>>& columns, QWidget* controls);
  QPushButton* newCardButton(CardButton which, const QString& name, const QString& caption);
  void buildGrid();
  void connectToolBar();
  void connectCardButtons();

  void FormShow();
  void DZDAADOQueryAfterScroll();
  void UpdateEditState();
  void UpdateCardButtons();
  void AppendBtnClick();
  void DelBtnClick();
  void SerchBtnClick();
  void LookUpBtnClick();
  void ChangBtnClick();
  void FromExcelBtnClick();
  void ToExcelBtnClick();
  // 是 saves, 否 drops the pending rows, 取消 (or a failed save) stops: false.
  bool askToSaveFirst();
  void reloadReaders();

  void LoadFromFile();
  void SaveToFile();
  void ClearImage();
  void ShowBlob();

  // A card operation on the current reader, then the buttons follow its new state.
  void runCardOperation(const std::function<bool(const CardClerk&)>& operation);
  void YQBtnClick();
  // The report run over the reader list: `rows` narrows it (the card front).
  void runReport(const QString& fileName, report::ReportAction action,
                 std::optional<QList<int>> rows = std::nullopt);
  void printCardFront();

  const shell::ProgramValues& values_;
  ReaderArchive archive_;
  CardOperations cards_;
  platform::CurrentRowEditors* editors_ = nullptr;
  std::array<QPushButton*, CardButtonCount> cardButtons_{};
  PathChooser choosePhotoToOpen_;
  PathChooser choosePhotoToSave_;
};

}  // namespace circulation

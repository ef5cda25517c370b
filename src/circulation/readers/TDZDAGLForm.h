#pragma once

#include <array>

#include "archivetools/register/RegisterWindow.h"
#include "circulation/readers/CardButtons.h"
#include "circulation/readers/CardLog.h"
#include "circulation/readers/CardOperations.h"
#include "circulation/readers/ReaderArchive.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace platform {
class DataGrid;
class NullableDateEdit;
}  // namespace platform

namespace shell {
class TBookMainForm;
}

namespace circulation {

// "读者档案维护": the readers on the left, the current reader's editors, photo and card logs on
// the right, and the seven card operations. Every change stays pending until 保存.
class TDZDAGLForm : public archivetools::RegisterWindow {
  Q_OBJECT

 public:
  explicit TDZDAGLForm(const shell::ProgramValues& values, QWidget* parent = nullptr);

  static void registerWith(shell::TBookMainForm& mainForm);

  ReaderArchive& archive() { return static_cast<ReaderArchive&>(registerRows()); }
  // Where the photo files are chosen (tests replace the dialogs).
  using PathChooser = std::function<QString()>;
  void setPhotoPathChoosers(PathChooser open, PathChooser save);
  // The button of a card operation.
  QPushButton* cardButton(CardButton button) const { return cardButtons_[size_t(button)]; }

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

 protected:
  void rowsOpened() override;
  void editStateChanged(bool hasRows) override;
  void rowsSaved() override { UpdateCardButtons(); }

 private:
  QList<archivetools::RegisterField> buildEditors();
  void buildPhoto();
  QWidget* buildHistory();
  QWidget* historyTab(CardLog log, const QList<QPair<QString, QString>>& columns, QWidget* controls);
  QPushButton* newCardButton(CardButton which, const QString& name, const QString& caption);
  archivetools::RegisterLook describe();
  QList<platform::GridColumn> gridColumns() const;
  void showStateColours();
  void connectCardButtons();

  void DZDAADOQueryAfterScroll();
  void UpdateCardButtons();

  void LoadFromFile();
  void SaveToFile();
  void ClearImage();
  void ShowBlob();

  // A card operation on the current reader, then the buttons follow its new state.
  void runCardOperation(const std::function<bool(const CardClerk&)>& operation);
  void YQBtnClick();
  // The rows the card front prints: the current reader, photo shown; none when not saved yet.
  std::optional<QList<int>> cardFrontRows();

  CardOperations cards_;
  std::array<QPushButton*, CardButtonCount> cardButtons_{};
  PathChooser choosePhotoToOpen_;
  PathChooser choosePhotoToSave_;
};

}  // namespace circulation

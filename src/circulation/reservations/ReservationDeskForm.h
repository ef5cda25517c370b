#pragma once

#include <QList>
#include <QString>
#include <functional>

#include "circulation/deskwindow/DeskWindow.h"
#include "circulation/reservations/ReservationDesk.h"
#include "circulation/reservations/ReservationDeskLook.h"
#include "shell/ProgramValues.h"

class QAction;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTabWidget;

namespace platform {
class BatchTable;
class DataGrid;
class NullableDateEdit;
}  // namespace platform

namespace circulation {

// The window of a reservation desk, books or periodicals as its look says: every open
// reservation on the left; on the right the tab that takes a reservation (reader and item
// identified as at the lending desk) and the tab that cancels the current one or turns it into
// a loan. The work is the desk's; the window hands in what the operator typed and shows what
// the desk holds.
class ReservationDeskForm : public DeskWindow {
  Q_OBJECT

 public:
  ReservationDeskForm(const shell::ProgramValues& values, const ReservationDeskLook& look,
                      QWidget* parent = nullptr);
  ~ReservationDeskForm() override;

  ReservationDesk& desk() { return desk_; }
  platform::BatchTable* reservations() const { return reservations_; }
  // The read-only box of the second tab that shows `field` of the current reservation.
  QLineEdit* rowBox(const QString& field) const;

  QAction* CloseBtn;
  platform::DataGrid* TSYYDBGridEh;
  QSplitter* Splitter;
  QTabWidget* PageControl;  // "受理预约" and "预约处理"

  QLineEdit* dzNameTextEdit;
  QLineEdit* DzsexTextEdit;
  QLineEdit* dzcsrqTextEdit;
  QLineEdit* dznlTextEdit;
  QLineEdit* dzgzdwTextEdit;
  platform::NullableDateEdit* YJJYRQDateEdit;
  QPushButton* YYQRBtn;

  QLineEdit* JYYJTextEdit;
  platform::NullableDateEdit* YHRQDateEdit;
  QPushButton* YYZJYBtn;
  QPushButton* YYQXBtn;

 private:
  // A read-only box of the second tab bound to a field of the current reservation.
  struct RowBox {
    QString field;
    QLineEdit* box;
  };

  // --- building ---
  QWidget* buildTakingTab();
  QGroupBox* buildReaderPanel();
  QGroupBox* buildItemPanel();
  QWidget* buildHandlingTab();
  QGroupBox* buildRowPanel(const QString& title, const QList<std::pair<QString, QString>>& fields);
  QString itemCaption(const QString& rest) const { return look_.itemWord + rest; }

  // --- handlers ---
  void BarCodeTextEditExit();
  void CodeButtonEditExit();
  void CodeButtonEditPropertiesButtonClick();
  void TSYYADOQueryAfterScroll(int row);
  void YYQRBtnClick();
  void YYQXBtnClick();
  void YYZJYBtnClick();

  // --- showing the desk ---
  void refreshContext();
  // Runs a step of the desk; a database failure is shown.
  void run(const std::function<void()>& step);
  void showReader();
  void reloadList();
  ReservationRow currentRow() const;

  const shell::ProgramValues& values_;
  const ReservationDeskLook& look_;
  ReservationDesk desk_;
  platform::BatchTable* reservations_;
  QList<RowBox> rowBoxes_;
};

}  // namespace circulation

#pragma once

#include "archivetools/register/RegisterWindow.h"
#include "periodicals/archive/PeriodicalArchive.h"

class QComboBox;

namespace platform {
class ButtonLineEdit;
class DataGrid;
}  // namespace platform

namespace periodicals {

// The periodical archive by class: the flat class list beside the periodicals of the chosen
// class, the current periodical's editors below them. The register edits (every change
// pending until 保存); the query window, made of the same parts, only reads.
class PeriodicalArchiveWindow : public archivetools::RegisterWindow {
  Q_OBJECT

 public:
  PeriodicalArchiveWindow(const shell::ProgramValues& values, bool editable, const QString& title,
                          const QString& objectName, QWidget* parent = nullptr);

  PeriodicalArchive& archive() { return static_cast<PeriodicalArchive&>(registerRows()); }
  const PeriodicalArchive& archive() const { return static_cast<const PeriodicalArchive&>(registerRows()); }

  platform::DataGrid* BookTypeDBGridEh;
  platform::DataGrid* QKDADBGridEh;
  platform::ButtonLineEdit* CBSMCDBButtonEdit = nullptr;  // the register's publisher box

 protected:
  void rowsOpened() override;

 private:
  bool editable() const { return archive().editable(); }
  archivetools::RegisterLook describe(const QString& title, const QString& objectName);
  QList<archivetools::RegisterField> buildEditors();
  QWidget* editorFor(const QString& field);
  void fillPickList(const QString& field, const QStringList& items);

  void CBSMCDBButtonEditPropertiesButtonClick();
};

}  // namespace periodicals

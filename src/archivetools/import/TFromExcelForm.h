#pragma once

#include <QDialog>
#include <functional>

#include "archivetools/import/SheetImporter.h"

class QAbstractButton;
class QTabBar;
class QTableView;

namespace platform {
class BackgroundWorkbookRead;
class DataGrid;
}  // namespace platform

namespace archivetools {

class ImportProgressPanel;
class WorkbookSheetModel;

// "数据导入": opens a workbook, shows its sheets for correction, edits the kind's column map,
// checks the active sheet and imports it. Created per use by the class editor and the reader,
// book and periodical registers (run()).
class TFromExcelForm : public QDialog {
  Q_OBJECT

 public:
  // Asks for a workbook path, proposing one; empty when the operator gave none.
  using PathChooser = std::function<QString(const QString& proposed)>;

  explicit TFromExcelForm(const db::Database& database, QWidget* parent = nullptr);
  ~TFromExcelForm() override;

  // The caller's protocol in one call: caption, kind, column map, ImportDone 0, shown modally.
  // True when the import succeeded (ImportDone 1): the caller reopens its list.
  static bool run(QWidget* owner, const db::Database& database, const QString& caption,
                  const QString& targetTable);

  void setTargetTable(const QString& targetTable) { importer_.setTargetTable(targetTable); }
  QString TargetTable() const { return importer_.targetTable(); }
  // Throws db::DbError.
  void LoadImportRules();
  int ImportDone() const { return importer_.importDone(); }
  void setImportDone(int done) { importer_.setImportDone(done); }

  // Where the open and save dialogs are replaced (tests).
  void setOpenPathChooser(PathChooser chooser) { chooseOpenPath_ = std::move(chooser); }
  void setSavePathChooser(PathChooser chooser) { chooseSavePath_ = std::move(chooser); }

  SheetImporter& importer() { return importer_; }
  QTableView* sheetView() const { return sheetView_; }
  QTabBar* sheetTabs() const { return sheetTabs_; }
  platform::DataGrid* mapGrid() const { return mapGrid_; }
  ImportProgressPanel* progressPanel() const { return progress_; }
  // The toolbar button with this caption ("打开文件" …).
  QAbstractButton* button(const QString& caption) const;
  // While a workbook is read, stops the reading and stays.
  void reject() override;

 private slots:
  void OpenFileBtnClick();
  void SaveFileBtnClick();
  void SaveSZBtnClick();
  void TestBtnClick();
  void SaveDBBtnClick();
  void CloseBtnClick();

 private:
  void buildToolBar(QLayout* layout);
  QWidget* buildSheetArea();
  void showWorkbook();
  void setBusy(bool busy);
  // Reads the workbook in a thread of its own while the panel shows how far it is; false when
  // it was not read (the message shown, or the operator stopped it).
  bool readWorkbook(const QString& path);

  ImportProgressPanel* progress_;
  SheetImporter importer_;
  WorkbookSheetModel* sheetModel_;
  QTableView* sheetView_ = nullptr;
  QTabBar* sheetTabs_ = nullptr;
  platform::DataGrid* mapGrid_ = nullptr;
  QList<QAbstractButton*> buttons_;
  PathChooser chooseOpenPath_;
  PathChooser chooseSavePath_;
  // The workbook being read, while it is.
  platform::BackgroundWorkbookRead* reading_ = nullptr;
};

}  // namespace archivetools

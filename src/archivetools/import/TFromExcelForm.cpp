/*
 * The import dialog: a toolbar, the active sheet in an editable table with its tabs, the SJDRGZ
 * map grid beside it and the progress panel below. run builds the dialog, loads the map and runs
 * it modally, and reports success only when ImportDone is 1. Opening a file reads it with a
 * background reader, which a local event loop polls. Checking and importing go through the
 * SheetImporter, which reports on the panel. setBusy disables the buttons, the sheet and the tabs
 * for each long step.
 */
#include "archivetools/import/TFromExcelForm.h"

#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QSplitter>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "archivetools/import/ImportProgressPanel.h"
#include "archivetools/import/WorkbookSheetModel.h"
#include "platform/db/CommitOutcomeUnknown.h"
#include "platform/db/DbError.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridTableView.h"
#include "platform/prompt/Prompt.h"
#include "platform/sheet/BackgroundWorkbookRead.h"
#include "platform/sheet/WorkbookWriter.h"
#include "platform/widgets/FileDialogGuard.h"
#include "platform/widgets/PostOpenEditor.h"
#include "shell/SaveFailure.h"

namespace archivetools {

using platform::PostOpenEditor;

namespace {

// How often the panel shows the reading's progress.
constexpr int kReadingLookMs = 50;

bool endsWithXls(const QString& path) {
  return path.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive);
}

// Our workbooks are .xlsx: a name ending in .xls is offered as .xlsx, never written as one.
QString xlsxName(const QString& path) {
  // Examples: "a.xlsx" stays as it is, "a.xls" becomes "a.xlsx" and "a.csv" becomes "a.csv.xlsx".
  // An empty path, as from a cancelled dialog, stays empty.
  if (path.isEmpty() || path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) return path;
  return (endsWithXls(path) ? path.chopped(4) : path) + QStringLiteral(".xlsx");
}

}  // namespace

TFromExcelForm::TFromExcelForm(const db::Database& database, QWidget* parent)
    : QDialog(parent),
      progress_(new ImportProgressPanel(this)),
      importer_(database, *progress_),
      sheetModel_(new WorkbookSheetModel(importer_, this)) {
  setObjectName(QStringLiteral("FromExcelForm"));
  setWindowTitle(QStringLiteral("数据导入"));
  auto* layout = new QVBoxLayout(this);
  buildToolBar(layout);
  auto* splitter = new QSplitter(Qt::Horizontal, this);
  splitter->addWidget(buildSheetArea());
  mapGrid_ = new platform::DataGrid(splitter);
  mapGrid_->setObjectName(QStringLiteral("SJDRGZGridEh"));
  mapGrid_->setTitleSort(platform::DataGrid::TitleSort::SortList);
  mapGrid_->setReadOnly(false);
  splitter->addWidget(mapGrid_);
  splitter->setStretchFactor(0, 1);
  splitter->setSizes({560, 440});
  layout->addWidget(splitter, 1);
  layout->addWidget(progress_);
  resize(1000, 640);

  // The file dialogs are reached through these function members. The proposed name is ignored when
  // opening.
  chooseOpenPath_ = [this](const QString&) {
    return QFileDialog::getOpenFileName(this, QStringLiteral("打开文件"), QString(),
                                        QStringLiteral("Excel (*.xls *.xlsx)"));
  };
  chooseSavePath_ = [this](const QString& proposed) {
    return QFileDialog::getSaveFileName(this, QStringLiteral("保存文件"), proposed,
                                        QStringLiteral("Excel (*.xlsx)"));
  };
}

TFromExcelForm::~TFromExcelForm() = default;

bool TFromExcelForm::run(QWidget* owner, const db::Database& database, const QString& caption,
                         const QString& targetTable) {
  TFromExcelForm form(database, owner);
  form.setWindowTitle(caption);
  form.setTargetTable(targetTable);
  try {
    // When the map cannot be read, the database's text is shown and the dialog never opens.
    form.LoadImportRules();
  } catch (const db::DbError& error) {
    platform::Prompt::message(error.text(), owner);
    return false;
  }
  form.setImportDone(0);
  form.exec();
  // Closing, cancelling or a failed import leave ImportDone at 0, so the caller gets false.
  return form.ImportDone() == 1;
}

void TFromExcelForm::buildToolBar(QLayout* layout) {
  auto* bar = new QWidget(this);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  const QList<std::pair<QString, void (TFromExcelForm::*)()>> actions{
      {QStringLiteral("打开文件"), &TFromExcelForm::OpenFileBtnClick},
      {QStringLiteral("保存文件"), &TFromExcelForm::SaveFileBtnClick},
      {QStringLiteral("保存设置"), &TFromExcelForm::SaveSZBtnClick},
      {QStringLiteral("数据效验"), &TFromExcelForm::TestBtnClick},
      {QStringLiteral("导入数据"), &TFromExcelForm::SaveDBBtnClick},
      {QStringLiteral("放弃返回"), &TFromExcelForm::CloseBtnClick}};
  for (const auto& [caption, slot] : actions) {
    auto* button = new QToolButton(bar);
    button->setText(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(button, &QToolButton::clicked, this, slot);
    row->addWidget(button);
    // buttons_ is the list that setBusy disables and that button() searches by caption.
    buttons_.append(button);
  }
  row->addStretch(1);
  layout->addWidget(bar);
}

QWidget* TFromExcelForm::buildSheetArea() {
  auto* area = new QWidget(this);
  auto* column = new QVBoxLayout(area);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  sheetView_ = new QTableView(area);
  sheetView_->setObjectName(QStringLiteral("MySpreadSheet"));
  sheetView_->setModel(sheetModel_);
  sheetView_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
  sheetTabs_ = new QTabBar(area);
  sheetTabs_->setShape(QTabBar::RoundedSouth);
  connect(sheetTabs_, &QTabBar::currentChanged, this, [this](int index) {
    // Ignores -1, which comes when the bar has no tab, and a click on the sheet already shown.
    if (index < 0 || index == importer_.activeSheet()) return;
    importer_.setActiveSheet(index);
    // Changing the sheet also clears the importer's check result.
    sheetModel_->reset();
  });
  column->addWidget(sheetView_, 1);
  column->addWidget(sheetTabs_);
  return area;
}

QAbstractButton* TFromExcelForm::button(const QString& caption) const {
  for (QAbstractButton* button : buttons_)
    if (button->text() == caption) return button;
  return nullptr;
}

void TFromExcelForm::LoadImportRules() {
  importer_.LoadImportRules();
  mapGrid_->setModel(&importer_.rules().table());
  mapGrid_->setColumns({{QStringLiteral("Id"), QStringLiteral("Id"), 50},
                        {QStringLiteral("TabelName"), QStringLiteral("TabelName"), 100},
                        {QStringLiteral("ZDMC"), QStringLiteral("ZDMC"), 90},
                        {QStringLiteral("ZDMS"), QStringLiteral("字段名称"), 90},
                        {QStringLiteral("DRLH"), QStringLiteral("对应列号"), 70}});
}

void TFromExcelForm::showWorkbook() {
  // Blocking the tab signals stops the rebuild from changing the active sheet through the index
  // changes along the way.
  const QSignalBlocker blocker(sheetTabs_);
  while (sheetTabs_->count() > 0) sheetTabs_->removeTab(0);
  for (const platform::WorkbookSheet& sheet : importer_.workbook().sheets) sheetTabs_->addTab(sheet.name);
  sheetTabs_->setCurrentIndex(importer_.activeSheet());
  sheetModel_->reset();
}

void TFromExcelForm::setBusy(bool busy) {
  for (QAbstractButton* button : buttons_) button->setEnabled(!busy);
  sheetView_->setEnabled(!busy);
  sheetTabs_->setEnabled(!busy);
}

void TFromExcelForm::OpenFileBtnClick() {
  const QString path = chooseOpenPath_(QString());
  if (path.isEmpty() || !readWorkbook(path)) return;
  showWorkbook();
}

bool TFromExcelForm::readWorkbook(const QString& path) {
  platform::BackgroundWorkbookRead read(path);
  reading_ = &read;
  setBusy(true);
  // The lambda holds read by reference. The panel drops it in finished, before read goes out of
  // scope.
  progress_->startedReading([&read] { read.control().requestStop(); });
  read.start();
  QEventLoop waiting;
  QTimer look;
  // Every kReadingLookMs the bar shows the reader's permille as a percent, for example 734 as 73.
  // The local loop quits once the reader has finished.
  connect(&look, &QTimer::timeout, &waiting, [&] {
    progress_->moved(read.control().permille() / 10);
    if (read.isFinished()) waiting.quit();
  });
  look.start(kReadingLookMs);
  // The dialog keeps handling events here, so reject can run while reading_ is set.
  waiting.exec();
  // reading_ is cleared before read is destroyed on return, so reject never reaches a destroyed
  // reader.
  reading_ = nullptr;
  progress_->finished();
  setBusy(false);
  if (!read.succeeded()) {
    // A failure with an empty error text shows no message.
    if (!read.error().isEmpty()) platform::Prompt::message(read.error(), this);
    return false;
  }
  importer_.setWorkbook(read.takeWorkbook(), path);
  return true;
}

void TFromExcelForm::reject() {
  // Closing while a workbook is read stops the reading first.
  if (reading_) {
    // While reading, closing or Escape only asks the reader to stop. The dialog stays open, and
    // the loop ends when the reader finishes.
    reading_->control().requestStop();
    return;
  }
  QDialog::reject();
}

void TFromExcelForm::SaveFileBtnClick() {
  PostOpenEditor(sheetView_);
  if (importer_.workbook().sheets.isEmpty()) return;
  QString path = importer_.fileName();
  // A workbook never saved, or opened from a .xls, asks for a name, which is proposed and forced
  // to end in .xlsx. Otherwise the workbook is written over its own file.
  if (path.isEmpty() || endsWithXls(path)) path = xlsxName(chooseSavePath_(xlsxName(path)));
  if (path.isEmpty() || platform::FileDialogGuard::refuses(path, this)) return;
  QString error;
  if (!platform::WorkbookWriter::write(importer_.workbook(), path, &error)) {
    platform::Prompt::message(QStringLiteral("保存文件失败！"), this);
    return;
  }
  // Later saves go to this file without asking.
  importer_.setFileName(path);
}

void TFromExcelForm::SaveSZBtnClick() {
  PostOpenEditor(mapGrid_->view());
  QString error;
  if (importer_.rules().save(&error)) return;
  // The save's error is shown only when SayChangedElsewhere returns false.
  if (!shell::SayChangedElsewhere(this, {{&importer_.rules().table(), QStringLiteral("ZDMS")}}))
    platform::Prompt::message(error, this);
}

void TFromExcelForm::TestBtnClick() {
  PostOpenEditor(sheetView_);
  PostOpenEditor(mapGrid_->view());
  setBusy(true);
  // The check shows its own progress and failure message, and its result stays in the importer for
  // the next import.
  importer_.ValidateSheet();
  setBusy(false);
}

void TFromExcelForm::SaveDBBtnClick() {
  PostOpenEditor(sheetView_);
  PostOpenEditor(mapGrid_->view());
  setBusy(true);
  bool imported = false;
  try {
    // Checks first when needed, then imports. By the time it returns false, its failure message
    // has been shown.
    imported = importer_.ImportSheet();
  } catch (const db::CommitOutcomeUnknown& unknown) {
    // The rows may be in: the dialog closes as after an import, so the window reads its rows
    // again, with the message that says so instead of "导入成功！".
    progress_->finished();
    setBusy(false);
    platform::Prompt::message(unknown.text(), this);
    importer_.setImportDone(1);
    accept();
    return;
  } catch (const db::DbError& error) {
    // The staging table could not even be taken: the message says why, and the dialog stays.
    progress_->finished();
    setBusy(false);
    platform::Prompt::message(error.text(), this);
    return;
  }
  setBusy(false);
  // accept closes the dialog even after a failed import, with ImportDone 0, so run returns false.
  importer_.setImportDone(imported ? 1 : 0);
  if (imported) platform::Prompt::message(QStringLiteral("导入成功！"), this);
  accept();
}

void TFromExcelForm::CloseBtnClick() {
  // Sets 0 so run reports that nothing was imported.
  importer_.setImportDone(0);
  reject();
}

}  // namespace archivetools

#include "circulation/readers/TDZDAGLForm.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include "archivetools/columns/TDABatchModifForm.h"
#include "archivetools/columns/TDALISTShowSZForm.h"
#include "archivetools/import/TFromExcelForm.h"
#include "archivetools/query/TCXGSBJQForm.h"
#include "circulation/pickers/ReaderStates.h"
#include "common/image/TMemoryImage.h"
#include "common/lookup/TLookupForm.h"
#include "platform/Clock.h"
#include "platform/db/DbError.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridTableView.h"
#include "platform/ini/ProgramFolder.h"
#include "platform/prompt/Prompt.h"
#include "platform/sheet/ExportGridToXls.h"
#include "platform/widgets/ArchiveToolBar.h"
#include "platform/widgets/CurrentRowEditors.h"
#include "platform/widgets/EnterMovesFocus.h"
#include "platform/widgets/NullableDateEdit.h"
#include "shell/PendingRowsQuestion.h"
#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"

namespace circulation {

using platform::DataGrid;
using platform::GridColumn;
using platform::Prompt;
using platform::PromptAnswer;

namespace {

const QString moneyFormat = QStringLiteral("0.##");

QGroupBox* titled(const QString& title, QWidget* content) {
  auto* box = new QGroupBox(title);
  auto* layout = new QVBoxLayout(box);
  layout->addWidget(content);
  return box;
}

QString photoOpenFilter() {
  QStringList patterns;
  for (const QByteArray& format : QImageReader::supportedImageFormats())
    patterns.append(QStringLiteral("*.") + QString::fromLatin1(format));
  patterns.append({QStringLiteral("*.emf"), QStringLiteral("*.wmf")});
  patterns.removeDuplicates();
  return QStringLiteral("图片文件 (%1)").arg(patterns.join(QLatin1Char(' ')));
}

// The file types of a picture's own kind.
QString photoSaveFilter(int tag) {
  switch (tag) {
    case common::TMemoryImage::Bitmap:
      return QStringLiteral("位图 (*.bmp)");
    case common::TMemoryImage::Jpeg:
      return QStringLiteral("JPEG 图片 (*.jpg *.jpeg)");
    case common::TMemoryImage::Icon:
      return QStringLiteral("图标 (*.ico)");
    default:
      return QStringLiteral("图元文件 (*.emf *.wmf)");
  }
}

}  // namespace

TDZDAGLForm::TDZDAGLForm(const shell::ProgramValues& values, QWidget* parent)
    : ChildWindow(parent), values_(values), archive_(values.database), cards_(archive_) {
  setObjectName(QStringLiteral("DZDAGLForm"));
  setWindowTitle(QStringLiteral("读者档案维护"));
  toolBar = new platform::ArchiveToolBar(QStringLiteral("读者档案维护"), this);
  dzdaDBGridEh = new DataGrid(this);
  dzdaDBGridEh->setObjectName(QStringLiteral("dzdaDBGridEh"));
  editors_ = new platform::CurrentRowEditors(archive_.readers(), this);

  auto* right = new QWidget(this);
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  rightLayout->addWidget(titled(QStringLiteral("读者档案信息"), buildEditors()));
  rightLayout->addWidget(titled(QStringLiteral("读者档案变更信息"), buildHistory()), 1);
  auto* splitter = new QSplitter(this);
  splitter->addWidget(dzdaDBGridEh);
  splitter->addWidget(right);
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(toolBar);
  layout->addWidget(splitter, 1);

  choosePhotoToOpen_ = [this] {
    return QFileDialog::getOpenFileName(this, QStringLiteral("从文件载入图片"), QString(), photoOpenFilter());
  };
  connectToolBar();
  connectCardButtons();
  FormShow();
  platform::EnterMovesFocus::install(this);
}

TDZDAGLForm::~TDZDAGLForm() {
  // The grids before the rows they show.
  const QList<DataGrid*> grids = findChildren<DataGrid*>();
  qDeleteAll(grids);
}

void TDZDAGLForm::registerWith(shell::TBookMainForm& mainForm) {
  mainForm.windows().registerChild(
      QStringLiteral("M_DZDAGL"), [](const shell::ProgramValues& values) { return new TDZDAGLForm(values); });
}

void TDZDAGLForm::setPhotoPathChoosers(PathChooser open, PathChooser save) {
  choosePhotoToOpen_ = std::move(open);
  choosePhotoToSave_ = std::move(save);
}

// --- building ------------------------------------------------------------------------------

QWidget* TDZDAGLForm::buildEditors() {
  auto* panel = new QWidget(this);
  auto* grid = new QGridLayout(panel);
  const auto text = [this](const QString& field) {
    auto* editor = new QLineEdit(this);
    editor->setObjectName(field + QStringLiteral("DBTextEdit"));
    editors_->addText(editor, field);
    return editor;
  };
  const auto date = [this](const QString& field) {
    auto* editor = new platform::NullableDateEdit(this);
    editor->setObjectName(field + QStringLiteral("DBDateEdit"));
    editors_->addText(editor, field);
    return editor;
  };
  CodeDBTextEdit = text(QStringLiteral("Code"));
  ReadTypeDBLookupComboBox = new QComboBox(this);
  ReadTypeDBLookupComboBox->setObjectName(QStringLiteral("ReadTypeDBLookupComboBox"));
  SexComboBox = new QComboBox(this);
  SexComboBox->setObjectName(QStringLiteral("SexDBComboBox"));
  for (const QString& sex : {QStringLiteral("男"), QStringLiteral("女")}) SexComboBox->addItem(sex, sex);
  const QList<QPair<QString, QWidget*>> rows = {
      {QStringLiteral("读者编号"), CodeDBTextEdit},
      {QStringLiteral("读者姓名"), text(QStringLiteral("Name"))},
      {QStringLiteral("条型编码"), text(QStringLiteral("BarCode"))},
      {QStringLiteral("读者分类"), ReadTypeDBLookupComboBox},
      {QStringLiteral("身份证号"), text(QStringLiteral("IdCard"))},
      {QStringLiteral("出生日期"), date(QStringLiteral("CSRQ"))},
      {QStringLiteral("通讯地址"), text(QStringLiteral("Address"))},
      {QStringLiteral("移动电话"), text(QStringLiteral("MobileTelNo"))},
      {QStringLiteral("办公电话"), text(QStringLiteral("OfficeTelNo"))},
      {QStringLiteral("电子邮箱"), text(QStringLiteral("Email"))},
      {QStringLiteral("单位名称"), text(QStringLiteral("GZDW"))},
      {QStringLiteral("办证日期"), date(QStringLiteral("BZRQ"))},
      {QStringLiteral("到期日期"), date(QStringLiteral("EndRQ"))},
      {QStringLiteral("性别"), SexComboBox},
      {QStringLiteral("押金"), text(QStringLiteral("YJJE"))}};
  // Two columns of label and editor, the photo to their right.
  const int perColumn = (int(rows.size()) + 1) / 2;
  for (int i = 0; i < rows.size(); ++i) {
    const int row = i % perColumn;
    const int column = (i / perColumn) * 2;
    grid->addWidget(new QLabel(rows.at(i).first, panel), row, column);
    grid->addWidget(rows.at(i).second, row, column + 1);
  }
  editors_->addChoice(ReadTypeDBLookupComboBox, QStringLiteral("TypeId"));
  editors_->addChoice(SexComboBox, QStringLiteral("Sex"));

  PhotoImage = new QLabel(panel);
  PhotoImage->setObjectName(QStringLiteral("PhotoImage"));
  PhotoImage->setFixedSize(120, 160);
  PhotoImage->setFrameShape(QFrame::Box);
  PhotoImage->setScaledContents(true);
  PhotoImage->setContextMenuPolicy(Qt::ActionsContextMenu);
  const QList<QPair<QString, void (TDZDAGLForm::*)()>> photoMenu = {
      {QStringLiteral("从文件载入图片"), &TDZDAGLForm::LoadFromFile},
      {QStringLiteral("存储图片到文件"), &TDZDAGLForm::SaveToFile},
      {QStringLiteral("清除图片"), &TDZDAGLForm::ClearImage}};
  for (const auto& [caption, handler] : photoMenu) {
    auto* action = new QAction(caption, PhotoImage);
    connect(action, &QAction::triggered, this, handler);
    PhotoImage->addAction(action);
  }
  grid->addWidget(PhotoImage, 0, 4, perColumn, 1, Qt::AlignTop);
  return panel;
}

QPushButton* TDZDAGLForm::newCardButton(CardButton which, const QString& name, const QString& caption) {
  auto* button = new QPushButton(caption, this);
  button->setObjectName(name);
  cardButtons_[size_t(which)] = button;
  return button;
}

QWidget* TDZDAGLForm::historyTab(CardLog log, const QList<QPair<QString, QString>>& columns,
                                 QWidget* controls) {
  auto* tab = new QWidget(this);
  auto* grid = new DataGrid(tab);
  grid->setObjectName(CardLogTable::of(log).table + QStringLiteral("DBGridEh"));
  grid->setModel(&archive_.log(log));
  QList<GridColumn> shown;
  for (const auto& [field, title] : columns)
    shown.append(GridColumn{.field = field,
                            .title = title,
                            .displayFormat = field == QLatin1String("BZFY") ? moneyFormat : QString()});
  grid->setColumns(shown);
  auto* layout = new QVBoxLayout(tab);
  layout->addWidget(grid, 1);
  layout->addWidget(controls);
  return tab;
}

QWidget* TDZDAGLForm::buildHistory() {
  HistoryTabs = new QTabWidget(this);
  HistoryTabs->setObjectName(QStringLiteral("HistoryTabs"));
  const auto row = [this](const QList<QWidget*>& widgets) {
    auto* controls = new QWidget(this);
    auto* layout = new QHBoxLayout(controls);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    for (QWidget* widget : widgets) layout->addWidget(widget);
    return controls;
  };
  const auto labelled = [this](const QString& caption, QWidget* editor) {
    auto* pair = new QWidget(this);
    auto* layout = new QHBoxLayout(pair);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(caption, pair));
    layout->addWidget(editor);
    return pair;
  };
  EndDateEdit = new platform::NullableDateEdit(this);
  EndDateEdit->setObjectName(QStringLiteral("EndDateEdit"));
  NewCodeTextEdit = new QLineEdit(this);
  NewCodeTextEdit->setObjectName(QStringLiteral("NewCodeTextEdit"));
  NewBarCodeTextEdit = new QLineEdit(this);
  NewBarCodeTextEdit->setObjectName(QStringLiteral("NewBarCodeTextEdit"));
  BZFYTextEdit = new QLineEdit(this);
  BZFYTextEdit->setObjectName(QStringLiteral("BZFYTextEdit"));

  HistoryTabs->addTab(
      historyTab(
          CardLog::Loss,
          {{"GSRQ", "挂失日期"}, {"GSJBR", "挂失经办人"}, {"HFRQ", "恢复日期"}, {"HFJBR", "恢复经办人"}},
          row({newCardButton(LossButton, QStringLiteral("GSBtn"), QStringLiteral("挂失")),
               newCardButton(LossRecoveryButton, QStringLiteral("GsHFBtn"), QStringLiteral("恢复"))})),
      QStringLiteral("借阅证挂失及恢复"));
  HistoryTabs->addTab(
      historyTab(CardLog::Extension,
                 {{"EndRQ", "延期到的最后日期"}, {"BLRQ", "办理日期"}, {"JSRM", "经办人"}},
                 row({labelled(QStringLiteral("延期到"), EndDateEdit),
                      newCardButton(ExtensionButton, QStringLiteral("YQBtn"), QStringLiteral("延期确认"))})),
      QStringLiteral("借阅证延期"));
  HistoryTabs->addTab(
      historyTab(
          CardLog::Replacement,
          {{"OldCode", "读者旧编号"},
           {"OldBarCode", "读者旧条码"},
           {"NewCode", "读者新编号"},
           {"NewBarCode", "读者新条码"},
           {"BZFY", "办证费用"},
           {"BLRQ", "办证日期"},
           {"JSRM", "经办人"}},
          row({labelled(QStringLiteral("新编号"), NewCodeTextEdit),
               labelled(QStringLiteral("新条码"), NewBarCodeTextEdit),
               labelled(QStringLiteral("办证费用"), BZFYTextEdit),
               newCardButton(ReplacementButton, QStringLiteral("BZBtn"), QStringLiteral("补办借阅证"))})),
      QStringLiteral("补办借阅证"));
  HistoryTabs->addTab(
      historyTab(
          CardLog::Suspension,
          {{"ZTRQ", "暂停日期"}, {"ZTJBR", "暂停经办人"}, {"HFRQ", "恢复日期"}, {"HFJBR", "恢复经办人"}},
          row({newCardButton(SuspensionButton, QStringLiteral("ZTBtn"), QStringLiteral("暂停")),
               newCardButton(SuspensionRecoveryButton, QStringLiteral("ZTHFBtn"), QStringLiteral("恢复"))})),
      QStringLiteral("借阅证暂停及恢复"));
  HistoryTabs->addTab(
      historyTab(CardLog::Cancellation, {{"BLRQ", "注销日期"}, {"JSRM", "经办人"}},
                 row({newCardButton(CancellationButton, QStringLiteral("ZXBtn"), QStringLiteral("注销"))})),
      QStringLiteral("注销借阅证"));
  return HistoryTabs;
}

void TDZDAGLForm::buildGrid() {
  platform::BatchTable& readers = archive_.readers();
  if (readers.columnOf(QStringLiteral("StateName")) < 0)
    readers.addCalculatedColumn(QStringLiteral("StateName"), QStringLiteral("状态"),
                                [](const platform::RowValues& row) {
                                  const QString name = ReaderStates::name(row.value(QStringLiteral("State")));
                                  return name.isEmpty() ? QVariant() : QVariant(name);
                                });

  dzdaDBGridEh->setModel(&readers);
  QList<GridColumn> columns;
  for (const char* field : {"Code", "Name", "Sex", "CSRQ", "StateName", "TypeName", "BZRQ", "EndRQ", "GZDW",
                            "BarCode", "MobileTelNo", "OfficeTelNo", "IdCard", "Address", "Email", "YJJE"}) {
    GridColumn column{.field = QString::fromLatin1(field)};
    if (column.field == QLatin1String("Sex")) column.alignment = Qt::AlignCenter;
    if (column.field == QLatin1String("YJJE")) column.displayFormat = moneyFormat;
    // The computed titles sort by what they are computed from.
    if (column.field == QLatin1String("StateName")) column.sortField = QStringLiteral("State");
    if (column.field == QLatin1String("TypeName")) column.sortField = QStringLiteral("TypeId");
    columns.append(column);
  }
  dzdaDBGridEh->setColumns(columns);
  dzdaDBGridEh->setFrozenColumnCount(2);
  dzdaDBGridEh->setTitleSort(DataGrid::TitleSort::SortList);
  dzdaDBGridEh->setRowColourRule([&readers](int row) {
    return ReaderStates::colour(readers.value(row, readers.columnOf(QStringLiteral("State"))));
  });
  QList<platform::ColourLegend::Entry> legend;
  for (int state = 0; state <= 4; ++state)
    legend.append({ReaderStates::name(state), ReaderStates::colour(state)});
  dzdaDBGridEh->setLegend(legend);
}

void TDZDAGLForm::connectToolBar() {
  connect(toolBar->SerchBtn, &QPushButton::clicked, this, &TDZDAGLForm::SerchBtnClick);
  connect(toolBar->AppendBtn, &QPushButton::clicked, this, &TDZDAGLForm::AppendBtnClick);
  connect(toolBar->DelBtn, &QPushButton::clicked, this, &TDZDAGLForm::DelBtnClick);
  connect(toolBar->ChangBtn, &QPushButton::clicked, this, &TDZDAGLForm::ChangBtnClick);
  connect(toolBar->SaveBtn, &QPushButton::clicked, this, &TDZDAGLForm::saveRows);
  connect(toolBar->FromExcelBtn, &QPushButton::clicked, this, &TDZDAGLForm::FromExcelBtnClick);
  connect(toolBar->ToExcelBtn, &QPushButton::clicked, this, &TDZDAGLForm::ToExcelBtnClick);
  connect(toolBar->SetListBtn, &QPushButton::clicked, this,
          [this] { archivetools::TDALISTShowSZForm::Execute(*dzdaDBGridEh, this); });
  connect(toolBar->LookUpBtn, &QPushButton::clicked, this, &TDZDAGLForm::LookUpBtnClick);
  connect(toolBar->CloseBtn, &QPushButton::clicked, this, &QWidget::close);

  using report::ReportAction;
  const QString list = QStringLiteral("DZList.rls");
  const QString back = QStringLiteral("TSZBM.rmf");
  connect(toolBar->addPrintItem(QStringLiteral("PrintListBtn"), QStringLiteral("打印读者列表")),
          &QAction::triggered, this, [this, list] { runReport(list, ReportAction::Preview); });
  connect(toolBar->addPrintItem(QStringLiteral("PrintDisnBtn"), QStringLiteral("设计读者列表")),
          &QAction::triggered, this, [this, list] { runReport(list, ReportAction::Design); });
  connect(toolBar->addPrintItem(QStringLiteral("JSZZMPrintBtn"), QStringLiteral("打印借书证正面")),
          &QAction::triggered, this, &TDZDAGLForm::printCardFront);
  connect(toolBar->addPrintItem(QStringLiteral("JSZZMDisnBtn"), QStringLiteral("设计借书证正面")),
          &QAction::triggered, this,
          [this] { runReport(QStringLiteral("TSZZM.rmf"), ReportAction::Design); });
  connect(toolBar->addPrintItem(QStringLiteral("JSZBMPrintBtn"), QStringLiteral("打印借书证背面")),
          &QAction::triggered, this, [this, back] { runReport(back, ReportAction::Preview); });
  connect(toolBar->addPrintItem(QStringLiteral("JSZBMDisnBtn"), QStringLiteral("设计借书证背面")),
          &QAction::triggered, this, [this, back] { runReport(back, ReportAction::Design); });
}

void TDZDAGLForm::connectCardButtons() {
  const auto on = [this](CardButton which, const std::function<bool(const CardClerk&)>& operation) {
    connect(cardButton(which), &QPushButton::clicked, this,
            [this, operation] { runCardOperation(operation); });
  };
  on(LossButton, [this](const CardClerk& clerk) { return cards_.reportLoss(clerk); });
  on(LossRecoveryButton, [this](const CardClerk& clerk) { return cards_.recoverLoss(clerk); });
  on(ReplacementButton, [this](const CardClerk& clerk) {
    return cards_.replace(NewCodeTextEdit->text(), NewBarCodeTextEdit->text(), BZFYTextEdit->text(), clerk);
  });
  on(SuspensionButton, [this](const CardClerk& clerk) { return cards_.suspend(clerk); });
  on(SuspensionRecoveryButton, [this](const CardClerk& clerk) { return cards_.resumeSuspension(clerk); });
  on(CancellationButton, [this](const CardClerk& clerk) { return cards_.cancel(clerk); });
  connect(cardButton(ExtensionButton), &QPushButton::clicked, this, &TDZDAGLForm::YQBtnClick);
}

// --- the list and the current reader --------------------------------------------------------

void TDZDAGLForm::FormShow() {
  try {
    archive_.open();
  } catch (const db::DbError& error) {
    Prompt::message(error.text(), this);
  }
  for (const auto& [id, name] : archive_.readerTypes()) ReadTypeDBLookupComboBox->addItem(name, id);
  buildGrid();
  connect(&archive_.readers(), &platform::DataSetModel::currentRowChanged, this,
          &TDZDAGLForm::DZDAADOQueryAfterScroll);
  connect(&archive_.readers(), &QAbstractItemModel::modelReset, this, &TDZDAGLForm::UpdateEditState);
  editors_->refresh();
  UpdateEditState();
}

void TDZDAGLForm::DZDAADOQueryAfterScroll() {
  ShowBlob();
  UpdateCardButtons();
}

void TDZDAGLForm::UpdateEditState() {
  const bool hasRows = archive_.readers().rowCount() > 0;
  editors_->setEnabled(hasRows);
  PhotoImage->setEnabled(hasRows);
  UpdateCardButtons();
  ShowBlob();
}

void TDZDAGLForm::UpdateCardButtons() {
  std::optional<CardButtonStates> states = CardButtons::allOff();
  // A reader not saved yet has no card to work on.
  if (!archive_.currentReaderId().isNull()) states = CardButtons::enabledFor(archive_.currentValue("State"));
  if (!states) return;  // a state the table does not know: the buttons stay
  for (int button = 0; button < CardButtonCount; ++button)
    cardButtons_[size_t(button)]->setEnabled((*states)[size_t(button)]);
}

void TDZDAGLForm::AppendBtnClick() {
  if (!archive_.readers().isOpen()) return;
  if (archive_.append(platform::workstationToday(), values_.parameters.CardValidityYears,
                      values_.OperatorName) < 0) {
    Prompt::message(archive_.readers().lastError(), this);
    return;
  }
  UpdateEditState();
  CodeDBTextEdit->setFocus();
}

void TDZDAGLForm::DelBtnClick() {
  try {
    if (archive_.removeCurrent() == ReaderArchive::Removal::HasLoansOrReservations)
      Prompt::message(QStringLiteral("该读者有未还的借阅或预约，不可删除！"), this);
  } catch (const db::DbError& error) {
    Prompt::message(error.text(), this);
  }
  UpdateEditState();
}

bool TDZDAGLForm::saveRows() {
  if (!archive_.save()) {
    Prompt::message(QStringLiteral("保存失败！"), this);
    return false;
  }
  UpdateCardButtons();
  return true;
}

bool TDZDAGLForm::askToSaveFirst() {
  return shell::MayCloseWithPendingRows(this, archive_.hasPendingChanges(), [this] { return saveRows(); });
}

void TDZDAGLForm::reloadReaders() {
  try {
    archive_.reloadReaders();
  } catch (const db::DbError& error) {
    Prompt::message(error.text(), this);
  }
}

void TDZDAGLForm::SerchBtnClick() {
  if (!askToSaveFirst()) return;
  const std::optional<QString> condition =
      archivetools::TCXGSBJQForm::askCondition(*dzdaDBGridEh, values_.database.dialect(), QString());
  if (!condition || condition->isEmpty()) return;
  archive_.dropPendingLogRows();
  archivetools::TCXGSBJQForm::openWithCondition(archive_.readers(), ReaderArchive::queryStatementBefore(),
                                                *condition, ReaderArchive::queryStatementAfter(), {}, this);
  archive_.setQueryInForce();
}

void TDZDAGLForm::LookUpBtnClick() {
  common::TLookupForm::Execute(this, &archive_.readers(), common::LookupCursor::of(dzdaDBGridEh->view()));
}

void TDZDAGLForm::ChangBtnClick() {
  if (archive_.readers().rowCount() > 0) archivetools::TDABatchModifForm::Execute(archive_.readers(), this);
}

void TDZDAGLForm::FromExcelBtnClick() {
  if (!askToSaveFirst()) return;
  if (archivetools::TFromExcelForm::run(this, values_.database, QStringLiteral("导入读者档案数据"),
                                        QStringLiteral("Readers")))
    reloadReaders();
}

void TDZDAGLForm::ToExcelBtnClick() {
  platform::ExportGridToXls(*dzdaDBGridEh, this, QStringLiteral("读者列表"));
}

// --- photo ---------------------------------------------------------------------------------

void TDZDAGLForm::LoadFromFile() {
  if (archive_.currentRow() < 0) return;
  const QString path = choosePhotoToOpen_ ? choosePhotoToOpen_() : QString();
  if (path.isEmpty()) return;
  const int point = path.lastIndexOf(QLatin1Char('.'));
  common::TMemoryImage picture;
  if (point < 0 || picture.PrepareForExtension(path.mid(point + 1)) == common::TMemoryImage::None) return;
  if (!picture.LoadFromFile(path)) return;
  QByteArray blob;
  picture.SaveToTaggedStream(blob);
  try {
    archive_.setCurrentPhoto(blob);
  } catch (const db::DbError& error) {
    Prompt::message(error.text(), this);
  }
  ShowBlob();
}

void TDZDAGLForm::SaveToFile() {
  common::TMemoryImage picture;
  try {
    picture.LoadFromTaggedStream(archive_.currentPhoto());
  } catch (const db::DbError& error) {
    Prompt::message(error.text(), this);
    return;
  }
  if (picture.isEmpty()) return;
  const QString path = choosePhotoToSave_
                           ? choosePhotoToSave_()
                           : QFileDialog::getSaveFileName(this, QStringLiteral("存储图片到文件"), QString(),
                                                          photoSaveFilter(picture.tag()));
  if (path.isEmpty()) return;
  // Exactly the name chosen: no extension is added.
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(picture.bytes()) != picture.bytes().size())
    Prompt::message(QStringLiteral("图片存储失败！"), this);
}

void TDZDAGLForm::ClearImage() {
  if (archive_.currentRow() < 0) return;
  try {
    archive_.setCurrentPhoto({});
  } catch (const db::DbError& error) {
    Prompt::message(error.text(), this);
  }
  ShowBlob();
}

void TDZDAGLForm::ShowBlob() {
  common::TMemoryImage picture;
  try {
    picture.LoadFromTaggedStream(archive_.currentPhoto());
  } catch (const db::DbError&) {
    // A photo that cannot be read shows empty; the reader's other values stay usable.
  }
  picture.ShowIn(PhotoImage);
}

// --- card operations and printing -----------------------------------------------------------

void TDZDAGLForm::runCardOperation(const std::function<bool(const CardClerk&)>& operation) {
  if (operation(CardClerk{platform::workstationToday(), values_.OperatorName}))
    UpdateCardButtons();
  else if (!cards_.lastError().isEmpty())
    Prompt::message(cards_.lastError(), this);
}

void TDZDAGLForm::YQBtnClick() {
  const QDate endDate = platform::NullableDateEdit::parseDate(EndDateEdit->text());
  if (!endDate.isValid()) {
    Prompt::message(QStringLiteral("日期格式错误"), this);
    return;
  }
  runCardOperation([this, endDate](const CardClerk& clerk) { return cards_.extend(endDate, clerk); });
}

void TDZDAGLForm::runReport(const QString& fileName, report::ReportAction action,
                            std::optional<QList<int>> rows) {
  report::ReportRun run;
  run.programFolder = platform::programFolder();
  run.fileName = fileName;
  run.model = &archive_.readers();
  run.variables = [this](const QString& name) {
    const std::optional<QString> value = values_.reportVariable(name);
    return value ? QVariant(*value) : QVariant();
  };
  run.action = action;
  run.rows = std::move(rows);
  run.parent = this;
  report::RunReportTemplate(run);
}

void TDZDAGLForm::printCardFront() {
  // The current reader only, photo included; one not saved yet has no card to print.
  QList<int> rows;
  if (!archive_.currentReaderId().isNull()) {
    ShowBlob();
    rows.append(archive_.currentRow());
  }
  runReport(QStringLiteral("TSZZM.rmf"), report::ReportAction::Preview, rows);
}

}  // namespace circulation

/*
 * The reader register window: a grid of readers beside a two-column form of editors, a photo label
 * and five tabs of card logs, each tab with the buttons of its card operations. The rows live in
 * the ReaderArchive owned by the RegisterWindow base, and every edit stays pending there until
 * saved. The constructor builds the look through describe(), then hangs the state colours and the
 * card buttons on the widgets that look created, and finally follows the reader table's current
 * row so the photo and the button states track the current reader. Photos pass through a
 * TMemoryImage as tagged blobs, and card operations run through cards_ with a CardClerk for today
 * and the operator, then refresh the buttons.
 */
#include "circulation/readers/TDZDAGLForm.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTabWidget>
#include <QVBoxLayout>

#include "circulation/pickers/ReaderStates.h"
#include "common/image/TMemoryImage.h"
#include "platform/Clock.h"
#include "platform/db/DbError.h"
#include "platform/grid/DataGrid.h"
#include "platform/prompt/Prompt.h"
#include "platform/widgets/CurrentRowEditors.h"
#include "platform/widgets/FileDialogGuard.h"
#include "platform/widgets/NullableDateEdit.h"
#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"

namespace circulation {

using platform::DataGrid;
using platform::GridColumn;
using platform::Prompt;

namespace {

// Shows at most two decimals; used for the replacement log's BZFY column and the grid's YJJE
// column.
const QString moneyFormat = QStringLiteral("0.##");

// Puts one widget inside a titled group box; the box owns the layout, and the layout takes the
// widget.
QGroupBox* titled(const QString& title, QWidget* content) {
  auto* box = new QGroupBox(title);
  auto* layout = new QVBoxLayout(box);
  layout->addWidget(content);
  return box;
}

// Only the kinds a photo is stored as: a file of another kind could not be stored.
QString photoOpenFilter() {
  return QStringLiteral("图片文件 (*.bmp *.jpg *.jpe *.jpeg *.ico *.emf *.wmf)");
}

// The file types of a picture's own kind.
QString photoSaveFilter(int tag) {
  // Any tag other than the three named gets the metafile filter.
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

// cards_ is bound to the archive the base class already holds, since base classes are built before
// members.
TDZDAGLForm::TDZDAGLForm(const shell::ProgramValues& values, QWidget* parent)
    : RegisterWindow(values, std::make_unique<ReaderArchive>(values.database), parent), cards_(archive()) {
  // The default open chooser is a dialog filtered to the stored kinds; the save chooser stays
  // empty here, so SaveToFile falls back to its own dialog.
  choosePhotoToOpen_ = [this] {
    return QFileDialog::getOpenFileName(this, QStringLiteral("从文件载入图片"), QString(), photoOpenFilter());
  };
  // The order is needed: build() creates the grid, PhotoImage and the card buttons, grid() is only
  // available after it, showStateColours() uses dzdaDBGridEh, and connectCardButtons() uses the
  // buttons from buildHistory().
  build(describe());
  dzdaDBGridEh = grid();
  showStateColours();
  connectCardButtons();
  connect(&archive().readers(), &platform::DataSetModel::currentRowChanged, this,
          &TDZDAGLForm::DZDAADOQueryAfterScroll);
}

void TDZDAGLForm::registerWith(shell::TBookMainForm& mainForm) {
  // Each request for the key makes a new window without a parent.
  mainForm.windows().registerChild(
      QStringLiteral("M_DZDAGL"), [](const shell::ProgramValues& values) { return new TDZDAGLForm(values); });
}

// An empty open chooser makes LoadFromFile do nothing, since it then sees an empty path; an empty
// save chooser brings back SaveToFile's dialog.
void TDZDAGLForm::setPhotoPathChoosers(PathChooser open, PathChooser save) {
  choosePhotoToOpen_ = std::move(open);
  choosePhotoToSave_ = std::move(save);
}

// --- building ------------------------------------------------------------------------------

archivetools::RegisterLook TDZDAGLForm::describe() {
  using report::ReportAction;
  // Each report file serves a print item and a design item.
  const QString list = QStringLiteral("DZList.rls");
  const QString front = QStringLiteral("TSZZM.rmf");
  const QString back = QStringLiteral("TSZBM.rmf");
  archivetools::RegisterLook look;
  look.objectName = QStringLiteral("DZDAGLForm");
  look.caption = QStringLiteral("读者档案维护");
  look.gridName = QStringLiteral("dzdaDBGridEh");
  look.rowNameField = QStringLiteral("Code");
  look.columns = gridColumns();
  // Keeps the first two grid columns, Code and Name, in view while scrolling.
  look.frozenColumns = 2;
  look.sort = DataGrid::TitleSort::SortList;
  look.importCaption = QStringLiteral("导入读者档案数据");
  look.importKind = QStringLiteral("Readers");
  look.exportName = QStringLiteral("读者列表");
  // Only the card front's print item narrows its rows, to what cardFrontRows() returns; the design
  // items open the same files with ReportAction::Design.
  look.printItems = {
      {.name = QStringLiteral("PrintListBtn"), .caption = QStringLiteral("打印读者列表"), .fileName = list},
      {.name = QStringLiteral("PrintDisnBtn"),
       .caption = QStringLiteral("设计读者列表"),
       .fileName = list,
       .action = ReportAction::Design},
      {.name = QStringLiteral("JSZZMPrintBtn"),
       .caption = QStringLiteral("打印借书证正面"),
       .fileName = front,
       .rows = [this] { return cardFrontRows(); }},
      {.name = QStringLiteral("JSZZMDisnBtn"),
       .caption = QStringLiteral("设计借书证正面"),
       .fileName = front,
       .action = ReportAction::Design},
      {.name = QStringLiteral("JSZBMPrintBtn"),
       .caption = QStringLiteral("打印借书证背面"),
       .fileName = back},
      {.name = QStringLiteral("JSZBMDisnBtn"),
       .caption = QStringLiteral("设计借书证背面"),
       .fileName = back,
       .action = ReportAction::Design}};
  look.formTitle = QStringLiteral("读者档案信息");
  look.fields = buildEditors();
  look.formColumns = 2;
  // Must come before formSide reads PhotoImage, which buildPhoto() creates.
  buildPhoto();
  look.formSide = PhotoImage;
  // buildHistory() also creates the seven card buttons that connectCardButtons() later looks up.
  look.formBelow = titled(QStringLiteral("读者档案变更信息"), buildHistory());
  look.formBesideList = true;
  return look;
}

// Binds each editor to its field through editors() and returns the form's rows in display order,
// laid out in two columns. Date fields use a NullableDateEdit but are registered as text.
QList<archivetools::RegisterField> TDZDAGLForm::buildEditors() {
  const auto text = [this](const QString& field) {
    auto* editor = new QLineEdit(this);
    editor->setObjectName(field + QStringLiteral("DBTextEdit"));
    editors().addText(editor, field);
    return editor;
  };
  const auto date = [this](const QString& field) {
    auto* editor = new platform::NullableDateEdit(this);
    editor->setObjectName(field + QStringLiteral("DBDateEdit"));
    editors().addText(editor, field);
    return editor;
  };
  CodeDBTextEdit = text(QStringLiteral("Code"));
  // Starts empty: rowsOpened() adds the categories as (name, id) once the archive has read them.
  ReadTypeDBLookupComboBox = new QComboBox(this);
  ReadTypeDBLookupComboBox->setObjectName(QStringLiteral("ReadTypeDBLookupComboBox"));
  editors().addChoice(ReadTypeDBLookupComboBox, QStringLiteral("TypeId"));
  SexComboBox = new QComboBox(this);
  SexComboBox->setObjectName(QStringLiteral("SexDBComboBox"));
  // Each item's data is its own text, so the Sex field holds the same text that is shown.
  for (const QString& sex : {QStringLiteral("男"), QStringLiteral("女")}) SexComboBox->addItem(sex, sex);
  editors().addChoice(SexComboBox, QStringLiteral("Sex"));
  return {{QStringLiteral("读者编号"), CodeDBTextEdit},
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
}

void TDZDAGLForm::buildPhoto() {
  PhotoImage = new QLabel(this);
  PhotoImage->setObjectName(QStringLiteral("PhotoImage"));
  // A fixed 120×160 frame; scaled contents stretch any picture to fill it.
  PhotoImage->setFixedSize(120, 160);
  PhotoImage->setFrameShape(QFrame::Box);
  PhotoImage->setScaledContents(true);
  PhotoImage->setContextMenuPolicy(Qt::ActionsContextMenu);
  // The three photo commands appear as the label's context-menu actions, which are parented to the
  // label.
  const QList<QPair<QString, void (TDZDAGLForm::*)()>> photoMenu = {
      {QStringLiteral("从文件载入图片"), &TDZDAGLForm::LoadFromFile},
      {QStringLiteral("存储图片到文件"), &TDZDAGLForm::SaveToFile},
      {QStringLiteral("清除图片"), &TDZDAGLForm::ClearImage}};
  for (const auto& [caption, handler] : photoMenu) {
    auto* action = new QAction(caption, PhotoImage);
    connect(action, &QAction::triggered, this, handler);
    PhotoImage->addAction(action);
  }
}

// Files the button under its enum index, which is where cardButton() and UpdateCardButtons() read
// it; an index never created here stays null.
QPushButton* TDZDAGLForm::newCardButton(CardButton which, const QString& name, const QString& caption) {
  auto* button = new QPushButton(caption, this);
  button->setObjectName(name);
  cardButtons_[size_t(which)] = button;
  return button;
}

// One log tab: a grid over the archive's table for that log, named after the log's table with
// "DBGridEh" added, stretched above the given controls.
QWidget* TDZDAGLForm::historyTab(CardLog log, const QList<QPair<QString, QString>>& columns,
                                 QWidget* controls) {
  auto* tab = new QWidget(this);
  auto* grid = new DataGrid(tab);
  grid->setObjectName(CardLogTable::of(log).table + QStringLiteral("DBGridEh"));
  grid->setModel(&archive().log(log));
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
  // Lays the widgets out in a right-aligned row, because the stretch is added before them.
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
  // These editors must exist before the tabs are built: the extension button reads EndDateEdit,
  // and the replacement button reads the other three, at the moment it is clicked.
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

// Sixteen columns; StateName is computed in rowsOpened().
QList<GridColumn> TDZDAGLForm::gridColumns() const {
  QList<GridColumn> columns;
  for (const char* field : {"Code", "Name", "Sex", "CSRQ", "StateName", "TypeName", "BZRQ", "EndRQ", "GZDW",
                            "BarCode", "MobileTelNo", "OfficeTelNo", "IdCard", "Address", "Email", "YJJE"}) {
    GridColumn column{.field = QString::fromLatin1(field)};
    // Sex is centred.
    if (column.field == QLatin1String("Sex")) column.alignment = Qt::AlignCenter;
    if (column.field == QLatin1String("YJJE")) column.displayFormat = moneyFormat;
    // The computed titles sort by what they are computed from.
    if (column.field == QLatin1String("StateName")) column.sortField = QStringLiteral("State");
    if (column.field == QLatin1String("TypeName")) column.sortField = QStringLiteral("TypeId");
    columns.append(column);
  }
  return columns;
}

void TDZDAGLForm::showStateColours() {
  platform::BatchTable& readers = archive().readers();
  // The rule looks up the State column on every call and takes the row's colour from ReaderStates.
  dzdaDBGridEh->setRowColourRule([&readers](int row) {
    return ReaderStates::colour(readers.value(row, readers.columnOf(QStringLiteral("State"))));
  });
  QList<platform::ColourLegend::Entry> legend;
  // The legend lists states 0 to 4, each with its ReaderStates name and colour.
  for (int state = 0; state <= 4; ++state)
    legend.append({ReaderStates::name(state), ReaderStates::colour(state)});
  dzdaDBGridEh->setLegend(legend);
}

void TDZDAGLForm::connectCardButtons() {
  // Every operation except extension runs through runCardOperation(), which handles the clerk, the
  // message and the button refresh.
  const auto on = [this](CardButton which, const std::function<bool(const CardClerk&)>& operation) {
    connect(cardButton(which), &QPushButton::clicked, this,
            [this, operation] { runCardOperation(operation); });
  };
  on(LossButton, [this](const CardClerk& clerk) { return cards_.reportLoss(clerk); });
  on(LossRecoveryButton, [this](const CardClerk& clerk) { return cards_.recoverLoss(clerk); });
  // Reads the new code, bar code and fee when clicked, not when connected.
  on(ReplacementButton, [this](const CardClerk& clerk) {
    return cards_.replace(NewCodeTextEdit->text(), NewBarCodeTextEdit->text(), BZFYTextEdit->text(), clerk);
  });
  on(SuspensionButton, [this](const CardClerk& clerk) { return cards_.suspend(clerk); });
  on(SuspensionRecoveryButton, [this](const CardClerk& clerk) { return cards_.resumeSuspension(clerk); });
  on(CancellationButton, [this](const CardClerk& clerk) { return cards_.cancel(clerk); });
  // Extension has its own handler because the date must be parsed and checked before the operation
  // runs.
  connect(cardButton(ExtensionButton), &QPushButton::clicked, this, &TDZDAGLForm::YQBtnClick);
}

// --- the list and the current reader --------------------------------------------------------

void TDZDAGLForm::rowsOpened() {
  for (const auto& [id, name] : archive().readerTypes()) ReadTypeDBLookupComboBox->addItem(name, id);
  platform::BatchTable& readers = archive().readers();
  // The check stops a second open from adding the computed column twice.
  if (readers.columnOf(QStringLiteral("StateName")) < 0)
    readers.addCalculatedColumn(QStringLiteral("StateName"), QStringLiteral("状态"),
                                [](const platform::RowValues& row) {
                                  const QString name = ReaderStates::name(row.value(QStringLiteral("State")));
                                  // A state with no name gives a null cell rather than an empty
                                  // string.
                                  return name.isEmpty() ? QVariant() : QVariant(name);
                                });
}

void TDZDAGLForm::DZDAADOQueryAfterScroll() {
  // Shows the new current reader's photo first, then sets the card buttons for its state.
  ShowBlob();
  UpdateCardButtons();
}

void TDZDAGLForm::editStateChanged(bool hasRows) {
  PhotoImage->setEnabled(hasRows);
  UpdateCardButtons();
  ShowBlob();
}

void TDZDAGLForm::UpdateCardButtons() {
  // Every button starts off, so a reader that is not saved yet, or no current reader at all,
  // leaves all of them disabled.
  std::optional<CardButtonStates> states = CardButtons::allOff();
  // A reader not saved yet has no card to work on.
  if (!archive().currentReaderId().isNull())
    states = CardButtons::enabledFor(archive().currentValue("State"));
  if (!states) return;  // a state the table does not know: the buttons stay
  for (int button = 0; button < CardButtonCount; ++button)
    cardButtons_[size_t(button)]->setEnabled((*states)[size_t(button)]);
}

// --- photo ---------------------------------------------------------------------------------

void TDZDAGLForm::LoadFromFile() {
  // Without a current row there is nowhere to put a photo, so no chooser is opened.
  if (archive().currentRow() < 0) return;
  const QString path = choosePhotoToOpen_ ? choosePhotoToOpen_() : QString();
  if (path.isEmpty() || platform::FileDialogGuard::refuses(path, this)) return;
  // The text after the last dot anywhere in the path picks the decoder; for example, "a/face.jpeg"
  // gives "jpeg". A path with no dot is reported as unreadable.
  const int point = path.lastIndexOf(QLatin1Char('.'));
  common::TMemoryImage picture;
  if (point < 0 || picture.PrepareForExtension(path.mid(point + 1)) == common::TMemoryImage::None ||
      !picture.LoadFromFile(path)) {
    Prompt::message(QStringLiteral("图片文件无法读取！"), this);
    return;
  }
  QByteArray blob;
  // Stored as a tagged blob so that ShowBlob and SaveToFile can later tell the picture's kind.
  picture.SaveToTaggedStream(blob);
  try {
    archive().setCurrentPhoto(blob);
  } catch (const db::DbError& error) {
    Prompt::message(error.text(), this);
  }
  ShowBlob();
}

void TDZDAGLForm::SaveToFile() {
  common::TMemoryImage picture;
  try {
    // Fetches the photo once per row; a read error ends here without opening a dialog.
    picture.LoadFromTaggedStream(archive().currentPhoto());
  } catch (const db::DbError& error) {
    Prompt::message(error.text(), this);
    return;
  }
  // With no photo there is nothing to write and no dialog appears.
  if (picture.isEmpty()) return;
  const QString path = choosePhotoToSave_
                           ? choosePhotoToSave_()
                           : QFileDialog::getSaveFileName(this, QStringLiteral("存储图片到文件"), QString(),
                                                          photoSaveFilter(picture.tag()));
  if (path.isEmpty() || platform::FileDialogGuard::refuses(path, this)) return;
  // Exactly the name chosen: no extension is added. Written beside it and renamed into place,
  // so a FIFO or device of that name is replaced, never waited on, and a failed write leaves
  // what was there.
  QSaveFile file(path);
  // A short write counts as a failure; only a successful commit() puts the file in place.
  if (!file.open(QIODevice::WriteOnly) || file.write(picture.bytes()) != picture.bytes().size() ||
      !file.commit())
    Prompt::message(QStringLiteral("图片存储失败！"), this);
}

void TDZDAGLForm::ClearImage() {
  if (archive().currentRow() < 0) return;
  try {
    // An empty blob means no photo, and the change stays pending like any other.
    archive().setCurrentPhoto({});
  } catch (const db::DbError& error) {
    Prompt::message(error.text(), this);
  }
  ShowBlob();
}

void TDZDAGLForm::ShowBlob() {
  common::TMemoryImage picture;
  try {
    // Every call redraws the label, so an empty blob gives an empty picture rather than leaving
    // the previous reader's photo.
    picture.LoadFromTaggedStream(archive().currentPhoto());
  } catch (const db::DbError&) {
    // A photo that cannot be read shows empty; the reader's other values stay usable.
  }
  picture.ShowIn(PhotoImage);
}

// --- card operations and printing -----------------------------------------------------------

void TDZDAGLForm::runCardOperation(const std::function<bool(const CardClerk&)>& operation) {
  // The clerk carries the workstation's date and the operator's name. After a success the buttons
  // follow the reader's new state; a failure with an empty lastError() shows no message.
  if (operation(CardClerk{platform::workstationToday(), values_.OperatorName}))
    UpdateCardButtons();
  else if (!cards_.lastError().isEmpty())
    Prompt::message(cards_.lastError(), this);
}

void TDZDAGLForm::YQBtnClick() {
  // The date is checked before the operation runs, so cards_.extend() only ever receives a valid
  // date.
  const QDate endDate = platform::NullableDateEdit::parseDate(EndDateEdit->text());
  if (!endDate.isValid()) {
    Prompt::message(QStringLiteral("日期格式错误"), this);
    return;
  }
  runCardOperation([this, endDate](const CardClerk& clerk) { return cards_.extend(endDate, clerk); });
}

// Always returns a list, never nullopt: one row for a saved current reader, and an empty list
// otherwise. ShowBlob() first puts that reader's photo on the label.
std::optional<QList<int>> TDZDAGLForm::cardFrontRows() {
  QList<int> rows;
  if (!archive().currentReaderId().isNull()) {
    ShowBlob();
    rows.append(archive().currentRow());
  }
  return rows;
}

}  // namespace circulation

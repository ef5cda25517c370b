/*
 * Builds the periodical archive window on the register frame: a read-only grid of the archive's
 * classes, the periodical grid and the current periodical's editors, all described in one
 * RegisterLook before build() runs. The editable flag decides the column order, the frozen
 * columns, the sorting, which fields get drop-downs, date or publisher editors, and whether every
 * text box is read only. Once the rows are open, the editable window fills its drop-downs from the
 * archive's pick lists. The publisher button writes a chosen publisher into the current periodical
 * as a pending change.
 */
#include "periodicals/archive/PeriodicalArchiveWindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "archivetools/register/ArchiveToolBar.h"
#include "circulation/pickers/TChooseCBSForm.h"
#include "platform/db/DbError.h"
#include "platform/grid/DataGrid.h"
#include "platform/prompt/Prompt.h"
#include "platform/widgets/ButtonLineEdit.h"
#include "platform/widgets/CurrentRowEditors.h"
#include "platform/widgets/NullableDateEdit.h"

namespace periodicals {

using platform::GridColumn;
using platform::Prompt;

namespace {

// The current periodical's editors, in reading order: field and label.
const QList<QPair<QString, QString>> editorFields = {
    {"Code", "期刊编号"},     {"BarCode", "条型编码"}, {"ISSN", "ISSN"},     {"Name", "期刊名称"},
    {"TypeName", "期刊分类"}, {"CBSMC", "出版社名"},   {"CBRQ", "出版日期"}, {"CBZQ", "出版周期"},
    {"QKND", "年度"},         {"QKQH", "期号"},        {"QKZQH", "总期号"},  {"TYKH", "统一刊号"},
    {"YFDH", "邮发代号"},     {"QKJG", "期刊定价"},    {"QKCB", "成本价格"}, {"KCZL", "馆藏总量"},
    {"RKRQ", "入库日期"},     {"CFWZ", "存放位置"},    {"QKYS", "页数"},     {"QKKB", "开本"},
    {"QKYZ", "语种"},         {"QKFJ", "附件"},        {"QKDJ", "印刷"},     {"QKZD", "装订"}};

// The basic-code kinds (DMDZB.DMFL) of the drop-downs, in the order they are filled.
const QList<QPair<QString, int>> basicCodeKinds = {{"QKKB", 0}, {"QKDJ", 1}, {"QKYZ", 2},
                                                   {"QKZD", 4}, {"QKFJ", 5}, {"CBZQ", 6}};

// Columns of the editable register. With three frozen columns, Name, QKND and QKQH stay in view.
const QStringList registerColumns = {"Name", "QKND",  "QKQH",  "Code", "BarCode", "ISSN", "TYKH",     "YFDH",
                                     "CBZQ", "QKZQH", "CBSMC", "CBRQ", "KCZL",    "QKJG", "TypeName", "QKYS",
                                     "QKKB", "QKDJ",  "QKYZ",  "QKZD", "QKFJ",    "CFWZ", "QKCB",     "RKRQ"};
// Columns of the read-only query window: the same 24 fields, with QKND and QKQH moved after CBZQ,
// where only Name is frozen.
const QStringList queryColumns = {"Name", "Code",  "BarCode", "ISSN", "TYKH", "YFDH", "CBZQ",     "QKND",
                                  "QKQH", "QKZQH", "CBSMC",   "CBRQ", "KCZL", "QKJG", "TypeName", "QKYS",
                                  "QKKB", "QKDJ",  "QKYZ",    "QKZD", "QKFJ", "CFWZ", "QKCB",     "RKRQ"};

// True for the eight fields that become drop-downs in the editable window: TypeName, CFWZ and the
// six basic-code fields. fillPickList finds their boxes by the name editorFor gives them, so this
// test and that name must stay in step.
bool isPickList(const QString& field) {
  if (field == QLatin1String("TypeName") || field == QLatin1String("CFWZ")) return true;
  for (const auto& [name, kind] : basicCodeKinds)
    if (name == field) return true;
  return false;
}

}  // namespace

PeriodicalArchiveWindow::PeriodicalArchiveWindow(const shell::ProgramValues& values, bool editable,
                                                 const QString& title, const QString& objectName,
                                                 QWidget* parent)
    : RegisterWindow(values, std::make_unique<PeriodicalArchive>(values.database, editable), parent) {
  // Made before build() because describe() hands it to the frame as the class pane. It shows the
  // archive's class table, read only.
  BookTypeDBGridEh = new platform::DataGrid(this);
  BookTypeDBGridEh->setObjectName(QStringLiteral("BookTypeDBGridEh"));
  BookTypeDBGridEh->setReadOnly(true);
  BookTypeDBGridEh->setModel(&archive().classes());
  BookTypeDBGridEh->setColumns(
      {GridColumn{.field = QStringLiteral("Code"), .title = QStringLiteral("编号")},
       GridColumn{.field = QStringLiteral("Name"), .title = QStringLiteral("分类名称")}});
  // describe() reads the column titles from the archive and creates every editor, so the editors
  // exist once build() returns. grid() is valid only after build().
  build(describe(title, objectName));
  QKDADBGridEh = grid();
  if (!editable) toolBar->LookUpBtn->setObjectName(QStringLiteral("dxBarButton1"));
}

archivetools::RegisterLook PeriodicalArchiveWindow::describe(const QString& title,
                                                             const QString& objectName) {
  archivetools::RegisterLook look;
  look.objectName = objectName;
  look.caption = title;
  look.editable = editable();
  look.gridName = QStringLiteral("QKDADBGridEh");
  look.rowNameField = QStringLiteral("BarCode");
  QHash<QString, QString> titleOf;
  // A field that gets no title from the archive is given an empty title by value().
  for (const auto& [field, columnTitle] : archive().titles()) titleOf.insert(field, columnTitle);
  for (const QString& field : editable() ? registerColumns : queryColumns) {
    GridColumn column{.field = field, .title = titleOf.value(field)};
    // Price and cost show at most two decimals with trailing zeros dropped, so 12.50 shows as
    // 12.5.
    if (field == QLatin1String("QKJG") || field == QLatin1String("QKCB"))
      column.displayFormat = QStringLiteral("0.##");
    look.columns.append(column);
  }
  // Matches the column orders above: three frozen columns (Name, QKND, QKQH) in the register, one
  // (Name) in the query window.
  look.frozenColumns = editable() ? 3 : 1;
  look.sort =
      editable() ? platform::DataGrid::TitleSort::SortList : platform::DataGrid::TitleSort::SingleColumn;
  look.importCaption = QStringLiteral("导入期刊档案");
  look.importKind = QStringLiteral("QKDA");
  look.exportName = QStringLiteral("QKDA");
  look.printItems = {{.name = QStringLiteral("PrintBtn"),
                      .caption = QStringLiteral("打印期刊条码"),
                      .fileName = QStringLiteral("QKTM.rmf"),
                      .action = report::ReportAction::Preview},
                     {.name = QStringLiteral("DisnBtn"),
                      .caption = QStringLiteral("设计期刊条码"),
                      .fileName = QStringLiteral("QKTM.rmf"),
                      .action = report::ReportAction::Design}};
  look.printMenuName = QStringLiteral("PrintgroupBtn");
  look.printMenuBeforeSettings = true;
  look.classPane = BookTypeDBGridEh;
  look.firstClassRow = 0;
  look.formTitle = QStringLiteral("期刊档案信息");
  look.fields = buildEditors();
  look.formColumns = 4;
  return look;
}

QList<archivetools::RegisterField> PeriodicalArchiveWindow::buildEditors() {
  QList<QPair<QString, QString>> fields = editorFields;
  // Only the query window adds the count on loan, JYSL, as a 25th box, which is read only like all
  // its boxes.
  if (!editable()) fields.append({QStringLiteral("JYSL"), QStringLiteral("借出数量")});
  QList<archivetools::RegisterField> form;
  for (const auto& [field, label] : fields) form.append({label, editorFor(field)});
  return form;
}

QWidget* PeriodicalArchiveWindow::editorFor(const QString& field) {
  // The box's name, the field plus DBComboBox, is how fillPickList finds it again after the rows
  // open.
  if (editable() && isPickList(field)) {
    auto* list = new QComboBox(this);
    list->setObjectName(field + QStringLiteral("DBComboBox"));
    editors().addEditableChoice(list, field);
    return list;
  }
  QLineEdit* editor = nullptr;
  // The publisher box is kept in CBSMCDBButtonEdit, and its button runs the publisher picker.
  if (editable() && field == QLatin1String("CBSMC")) {
    CBSMCDBButtonEdit = new platform::ButtonLineEdit(this);
    connect(CBSMCDBButtonEdit, &platform::ButtonLineEdit::buttonClicked, this,
            &PeriodicalArchiveWindow::CBSMCDBButtonEditPropertiesButtonClick);
    editor = CBSMCDBButtonEdit;
  } else if (editable() && (field == QLatin1String("CBRQ") || field == QLatin1String("RKRQ"))) {
    editor = new platform::NullableDateEdit(this);
  } else {
    // In the query window every field, dates and publisher included, ends up here as a read-only
    // text box.
    editor = new QLineEdit(this);
    editor->setReadOnly(!editable());
  }
  editor->setObjectName(field + QStringLiteral("DBEdit"));
  editors().addText(editor, field);
  return editor;
}

void PeriodicalArchiveWindow::fillPickList(const QString& field, const QStringList& items) {
  auto* list = findChild<QComboBox*>(field + QStringLiteral("DBComboBox"));
  list->clear();
  list->addItems(items);
  // addItems on an empty box selects its first item, so index -1 keeps that item from showing as
  // chosen.
  list->setCurrentIndex(-1);
}

void PeriodicalArchiveWindow::rowsOpened() {
  // The query window has no drop-downs to fill.
  if (!editable()) return;
  try {
    fillPickList(QStringLiteral("TypeName"), archive().classTexts());
    fillPickList(QStringLiteral("CFWZ"), archive().bookCases());
    // Each list is read before its box is cleared. When a read throws, the boxes already filled
    // keep their new items, and the failing box and those after it keep their old ones.
    for (const auto& [field, kind] : basicCodeKinds) fillPickList(field, archive().basicCodes(kind));
  } catch (const db::DbError& error) {
    // A read error is only shown, and the window stays open with its lists as they are.
    Prompt::message(error.text(), this);
  }
}

void PeriodicalArchiveWindow::CBSMCDBButtonEditPropertiesButtonClick() {
  // With no current periodical there is nothing to write a publisher into.
  if (archive().periodicals().currentRow() < 0) return;
  // When the picker gives no value, nothing changes.
  const std::optional<QVariantHash> fields = circulation::TChooseCBSForm::chooseFor(
      circulation::TChooseCBSForm::Taker::Periodical, values_.database, this);
  // When takePublisher returns false the change was refused, and the periodical table's own error
  // text is shown.
  if (fields && !archive().takePublisher(*fields)) Prompt::message(archive().periodicals().lastError(), this);
}

}  // namespace periodicals

/*
 * Builds the book archive window on top of RegisterWindow. The constructor makes the class tree
 * pane, then describe() gathers the register's look (grid columns from the kind's titles, print
 * items, and the editor form from buildEditors()), and build() lays it out. editorFor() picks each
 * field's editor by whether the kind is editable: drop-downs for the class and basic codes, a
 * button box for the publisher, date editors, and otherwise line edits, which are read-only in the
 * query window. When rows open, rowsOpened() shows the class tree and, in the register only, fills
 * the drop-downs from the archive's pick lists.
 */
#include "books/archive/BookArchiveWindow.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "admin/classes/ClassTreeView.h"
#include "archivetools/register/ArchiveToolBar.h"
#include "circulation/pickers/TChooseCBSForm.h"
#include "platform/db/DbError.h"
#include "platform/grid/DataGrid.h"
#include "platform/prompt/Prompt.h"
#include "platform/widgets/ButtonLineEdit.h"
#include "platform/widgets/CurrentRowEditors.h"
#include "platform/widgets/NullableDateEdit.h"

namespace books {

using platform::GridColumn;
using platform::Prompt;

namespace {

// The current book's editors, in reading order: field and label. "TypeId" is the class (the
// register's drop-down; the query window shows the joined class text).
const QList<QPair<QString, QString>> editorFields = {
    {"Code", "图书编号"},  {"Name", "图书名称"},   {"CFWZ", "存放位置"},    {"TSBC", "版次"},
    {"CBRQ", "出版日期"},  {"RKRQ", "入库日期"},   {"TSJG", "图书定价"},    {"TSCB", "成本价格"},
    {"KCZL", "馆藏总量"},  {"TypeId", "图书分类"}, {"BarCode", "条型编码"}, {"ZZMC", "作者"},
    {"CBSMC", "出版社名"}, {"TSYS", "页数"},       {"TSKB", "开本"},        {"TSYZ", "语种"},
    {"TSFJ", "附件"},      {"TSZD", "装订"},       {"TSDJ", "印刷"},        {"ISBN", "ISBN"},
    {"YWMC", "原文名称"},  {"YZMC", "译者"}};

// The basic-code kinds (DMDZB.DMFL) of the drop-downs.
const QHash<QString, int> basicCodeKinds = {{"TSKB", 0}, {"TSDJ", 1}, {"TSYZ", 2}, {"TSZD", 4}, {"TSFJ", 5}};

// The two date columns. Only the register gives them a date editor; the query window shows them in
// read-only line edits.
bool isDate(const QString& field) {
  return field == QLatin1String("CBRQ") || field == QLatin1String("RKRQ");
}

}  // namespace

BookArchiveWindow::BookArchiveWindow(const shell::ProgramValues& values, BookArchiveKind kind,
                                     const QString& title, const QString& objectName, QWidget* parent)
    : RegisterWindow(values, std::make_unique<BookArchive>(values.database, std::move(kind)), parent) {
  // The class pane has to exist before describe() runs, because describe() hands it to the
  // register as look.classPane.
  typedxDBTreeView = new admin::ClassTreeView(this);
  typedxDBTreeView->setObjectName(QStringLiteral("typedxDBTreeView"));
  // Names whole, with a scroll bar when the pane is made narrower than they are.
  typedxDBTreeView->header()->setStretchLastSection(false);
  typedxDBTreeView->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // A click lists a class only in the case typedxDBTreeViewClick handles, when nothing is listed
  // yet.
  connect(typedxDBTreeView, &QAbstractItemView::clicked, this, &BookArchiveWindow::typedxDBTreeViewClick);
  build(describe(title, objectName));
  // Taken after build(), which lays out the grid that describe() names TSDADBGridEh.
  TSDADBGridEh = grid();
  // Only the query window renames the toolbar's lookup button. The register keeps the name the
  // toolbar gave it.
  if (!editable()) toolBar->LookUpBtn->setObjectName(QStringLiteral("LookupBtn"));
}

// Each (field, title) pair of the kind becomes one grid column, in the kind's order. The register
// and the query list therefore differ only where their titles differ: the copies title and the
// class columns.
archivetools::RegisterLook BookArchiveWindow::describe(const QString& title, const QString& objectName) {
  archivetools::RegisterLook look;
  look.objectName = objectName;
  look.caption = title;
  look.editable = editable();
  look.gridName = QStringLiteral("TSDADBGridEh");
  look.rowNameField = QStringLiteral("BarCode");
  for (const auto& [field, columnTitle] : archive().kind().titles) {
    GridColumn column{.field = field, .title = columnTitle};
    // Only the price and cost columns get a display format. Every other column keeps the grid's
    // default.
    if (field == QLatin1String("TSJG") || field == QLatin1String("TSCB"))
      column.displayFormat = QStringLiteral("0.##");
    // The looked-up class columns sort by what they are looked up from.
    if (field == QLatin1String("TypeBM")) column.sortField = QStringLiteral("TypeCode");
    if (field == QLatin1String("TypeName")) column.sortField = QStringLiteral("TypeId");
    look.columns.append(column);
  }
  // The first column is Name in both kinds' titles, so the book name stays frozen.
  look.frozenColumns = 1;
  look.sort = platform::DataGrid::TitleSort::SingleColumn;
  // Passes the kind's prefix to the register: "a." in the query window, empty in the register.
  // Conditions written there then name the book table's columns the way the kind's statement does.
  look.conditionPrefix = archive().kind().conditionPrefix;
  look.importCaption = QStringLiteral("导入图书档案数据");
  look.importKind = QStringLiteral("TSDA");
  look.exportName = QStringLiteral("TSDA");
  // The export takes every book instead of only the listed class. BookArchive::sortForExport puts
  // them in class order, then book-number order.
  look.exportEveryRow = true;
  // Both items open the same report file, TSTM.rmf. One previews the barcode labels and the other
  // designs them.
  look.printItems = {{.name = QStringLiteral("PrintBtn"),
                      .caption = QStringLiteral("打印图书条码"),
                      .fileName = QStringLiteral("TSTM.rmf"),
                      .action = report::ReportAction::Preview},
                     {.name = QStringLiteral("DisnBtn"),
                      .caption = QStringLiteral("设计图书条码"),
                      .fileName = QStringLiteral("TSTM.rmf"),
                      .action = report::ReportAction::Design}};
  look.printMenuName = QStringLiteral("PrintgroupBtn");
  look.printMenuBeforeSettings = true;
  look.classPane = typedxDBTreeView;
  look.firstClassRow = 1;  // normally the first class below the root
  look.formTitle = QStringLiteral("图书档案信息");
  // buildEditors() creates and registers the editor widgets, so it runs while the look is
  // gathered, before build() places them.
  look.fields = buildEditors();
  look.formColumns = 4;
  return look;
}

// Each field becomes one labelled form entry, in editorFields' order. The query window adds the
// lent count JYSL, and the summary memo always comes last.
QList<archivetools::RegisterField> BookArchiveWindow::buildEditors() {
  QList<QPair<QString, QString>> fields = editorFields;
  if (!editable()) fields.append({QStringLiteral("JYSL"), QStringLiteral("借出数量")});
  QList<archivetools::RegisterField> form;
  for (const auto& [field, label] : fields) form.append({label, editorFor(field)});
  TSZYDBMemo = new QPlainTextEdit(this);
  TSZYDBMemo->setObjectName(QStringLiteral("TSZYDBMemo"));
  // The summary can be edited only in the register.
  TSZYDBMemo->setReadOnly(!editable());
  TSZYDBMemo->setMaximumHeight(80);
  TSZYDBMemo->setTabChangesFocus(true);
  editors().addMemo(TSZYDBMemo, QStringLiteral("TSZY"));
  form.append({QStringLiteral("图书摘要"), TSZYDBMemo, true});
  return form;
}

// The checks run in order, and a field gets the first editor that fits: the register's class
// drop-down, its pick-list drop-downs, the publisher box, a date editor, then a plain line edit.
// Every line-edit kind is named field plus "DBEdit", e.g. "ISBNDBEdit".
QWidget* BookArchiveWindow::editorFor(const QString& field) {
  const QString name = field + QStringLiteral("DBEdit");
  if (editable() && field == QLatin1String("TypeId")) {
    BookTypeDBLookupComboBox = new QComboBox(this);
    BookTypeDBLookupComboBox->setObjectName(QStringLiteral("BookTypeDBLookupComboBox"));
    // Gets no items here. rowsOpened() adds one per class, with the class Id as the item's data.
    editors().addChoice(BookTypeDBLookupComboBox, field);
    return BookTypeDBLookupComboBox;
  }
  if (editable() && (basicCodeKinds.contains(field) || field == QLatin1String("CFWZ"))) {
    auto* list = new QComboBox(this);
    // rowsOpened() finds each list by this name, e.g. "TSKBDBComboBox", so the two must stay in
    // step.
    list->setObjectName(field + QStringLiteral("DBComboBox"));
    editors().addEditableChoice(list, field);
    return list;
  }
  QLineEdit* editor = nullptr;
  if (editable() && field == QLatin1String("CBSMC")) {
    CBSMCDBButtonEdit = new platform::ButtonLineEdit(this);
    // The button opens the publisher picker, which is handled by
    // CBSMCDBButtonEditPropertiesButtonClick.
    connect(CBSMCDBButtonEdit, &platform::ButtonLineEdit::buttonClicked, this,
            &BookArchiveWindow::CBSMCDBButtonEditPropertiesButtonClick);
    editor = CBSMCDBButtonEdit;
  } else if (editable() && isDate(field)) {
    editor = new platform::NullableDateEdit(this);
  } else {
    editor = new QLineEdit(this);
    // In the query window every field ends up here, dates and publisher included, so all of them
    // are read-only.
    editor->setReadOnly(!editable());
  }
  editor->setObjectName(name);
  // The query window shows the class as the list joins it in.
  editors().addText(editor,
                    !editable() && field == QLatin1String("TypeId") ? QStringLiteral("typeName") : field);
  return editor;
}

// Replaces the items and sets the index to -1, so filling a list selects nothing by itself.
void BookArchiveWindow::fillPickList(QComboBox* list, const QStringList& items) {
  list->clear();
  list->addItems(items);
  list->setCurrentIndex(-1);
}

void BookArchiveWindow::rowsOpened() {
  // Both kinds show the tree. The drop-downs below exist only in the register.
  typedxDBTreeView->showClasses(archive().tree(), archive().classes());
  if (!editable()) return;
  try {
    for (const auto& [id, text] : archive().classChoices()) BookTypeDBLookupComboBox->addItem(text, id);
    fillPickList(findChild<QComboBox*>(QStringLiteral("CFWZDBComboBox")), archive().bookCases());
    // One pick list per basic-code kind: TSKB reads kind 0, TSDJ 1, TSYZ 2, TSZD 4 and TSFJ 5.
    for (auto it = basicCodeKinds.cbegin(); it != basicCodeKinds.cend(); ++it)
      fillPickList(findChild<QComboBox*>(it.key() + QStringLiteral("DBComboBox")),
                   archive().basicCodes(it.value()));
  } catch (const db::DbError& error) {
    // A failed read is only reported. The tree stays shown, and any drop-down filled before the
    // failure keeps its items.
    Prompt::message(error.text(), this);
  }
}

void BookArchiveWindow::classesShown() {
  typedxDBTreeView->expandAll();
}

void BookArchiveWindow::typedxDBTreeViewClick() {
  // Does nothing while a list is open or after a failed listing.
  if (!archive().books().isOpen() && !listFailed()) chooseCurrentClass();
}

void BookArchiveWindow::CBSMCDBButtonEditPropertiesButtonClick() {
  // Without a current book there is nothing to fill, so the picker is not opened.
  if (archive().books().currentRow() < 0) return;
  const std::optional<QVariantHash> fields = circulation::TChooseCBSForm::chooseFor(
      circulation::TChooseCBSForm::Taker::Book, values_.database, this);
  // A cancelled picker changes nothing. When the book cannot take the fields, the book table's
  // last error is shown.
  if (fields && !archive().takePublisher(*fields)) Prompt::message(archive().books().lastError(), this);
}

}  // namespace books

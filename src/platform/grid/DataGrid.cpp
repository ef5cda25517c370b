/*
 * Puts a data set's rows on screen in a table view fed through a presentation model, with a footer
 * bar of per-column totals, an outer sideways scroll bar and a colour legend stacked beneath it.
 * The grid keeps its own ordered list of columns, each a definition joined by field name to a
 * model column (-1 when the model lacks the field) plus the operator's filter text; positions
 * index that list, while the view, headers and presentation speak in model columns.
 * resolveColumns() rejoins definitions to the model and applyColumns() pushes order, visibility,
 * widths, filters, looks and frozen columns to the view after each reset or new column list. The
 * current row is mirrored both ways between the view's selection and the data set, and footer
 * texts are cached until rows, data or a column's format or footer change.
 */
#include "platform/grid/DataGrid.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>

#include "platform/grid/FooterTotals.h"
#include "platform/grid/GridFooterBar.h"
#include "platform/grid/GridHeader.h"
#include "platform/grid/GridPresentationModel.h"
#include "platform/grid/GridTableView.h"
#include "platform/grid/TitleSorting.h"
#include "platform/model/DataSetModel.h"
#include "platform/prompt/Prompt.h"
#include "platform/widgets/PostOpenEditor.h"

namespace platform {

DataGrid::DataGrid(QWidget* parent)
    : QWidget(parent),
      presentation_(new GridPresentationModel(this)),
      view_(new GridTableView(this)),
      scrollBar_(new QScrollBar(Qt::Horizontal, this)),
      legend_(new ColourLegend(this)) {
  // The footer asks for each model column's cell; one that no grid column claims gets an empty
  // cell. An explicit alignment wins, otherwise a text footer sits left and every other kind
  // right, as figures do.
  footer_ = new GridFooterBar(
      view_,
      [this](int modelColumn) {
        const int position = positionOfModelColumn(modelColumn);
        GridFooterBar::Cell cell;
        if (position < 0) return cell;
        const GridColumn& definition = columns_[position].definition;
        cell.text = footerText(position);
        cell.alignment = definition.alignment                         ? definition.alignment
                         : definition.footer.kind == FooterKind::Text ? Qt::AlignLeft
                                                                      : Qt::AlignRight;
        return cell;
      },
      this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(view_, 1);
  layout->addWidget(footer_);
  layout->addWidget(scrollBar_);
  layout->addWidget(legend_);
  footer_->hide();
  scrollBar_->hide();
  legend_->hide();

  // The rows' own sideways scroll bar would sit between the rows and the footer.
  view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The hidden inner bar still tracks the range; the outer bar copies it on each change and the
  // two values follow each other both ways, which does not loop because setting an equal value
  // emits nothing.
  QScrollBar* inner = view_->horizontalScrollBar();
  connect(inner, &QAbstractSlider::rangeChanged, this, &DataGrid::syncScrollBar);
  connect(inner, &QAbstractSlider::valueChanged, scrollBar_, &QAbstractSlider::setValue);
  connect(scrollBar_, &QAbstractSlider::valueChanged, inner, &QAbstractSlider::setValue);
  // Footer cells sit under the columns, so a sideways scroll must repaint them.
  connect(inner, &QAbstractSlider::valueChanged, footer_, qOverload<>(&QWidget::update));

  // The view makes its selection model only once it has a model, so the connection below must come
  // after this.
  view_->setModel(presentation_);
  connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            const int row = current.isValid() ? current.row() : -1;
            if (model_ && row >= 0) model_->setCurrentRow(row);
            emit currentRowChanged(row);
          });
  connect(view_, &GridTableView::titleClicked, this, &DataGrid::onTitleClicked);
  // Frozen columns are shown by a view of their own, so double clicks are taken from both views.
  for (QAbstractItemView* rows :
       {static_cast<QAbstractItemView*>(view_), static_cast<QAbstractItemView*>(view_->frozenView())})
    connect(rows, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { emit rowDoubleClicked(index.row()); });
  // Each header carries the filter row for its own columns; edits from either arrive as model
  // columns.
  connect(view_->gridHeader(), &GridHeader::filterEdited, this, &DataGrid::onFilterEdited);
  connect(view_->frozenHeader(), &GridHeader::filterEdited, this, &DataGrid::onFilterEdited);
  for (QHeaderView* header :
       {static_cast<QHeaderView*>(view_->gridHeader()), static_cast<QHeaderView*>(view_->frozenHeader())})
    connect(header, &QHeaderView::sectionResized, footer_, qOverload<>(&QWidget::update));
  // Only the main header's resizes are stored, and a size of 0 is never kept, so a stored width
  // survives while a column is hidden.
  connect(view_->gridHeader(), &QHeaderView::sectionResized, this, [this](int modelColumn, int, int size) {
    const int position = positionOfModelColumn(modelColumn);
    if (position >= 0 && size > 0) columns_[position].definition.width = size;
  });

  // A reset rejoins and relays the columns; inserted, removed or rearranged rows make the totals
  // stale and may leave no current row.
  connect(presentation_, &QAbstractItemModel::modelReset, this, &DataGrid::modelReset);
  for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
    connect(presentation_, signal, this, &DataGrid::rowsChanged);
  connect(presentation_, &QAbstractItemModel::layoutChanged, this, &DataGrid::rowsChanged);
  // A changed value only marks the cache stale; totals are worked out again when the footer next
  // asks for its cells.
  connect(presentation_, &QAbstractItemModel::dataChanged, this, [this] {
    footerStale_ = true;
    footer_->update();
  });
}

DataGrid::~DataGrid() {
  // QWidget's destructor would delete the children when this grid is no longer whole, and
  // their last signals would reach it; they go while it still is.
  disconnect(presentation_, nullptr, this, nullptr);
  if (model_) disconnect(model_, nullptr, this, nullptr);
  delete view_;
  delete presentation_;
}

// Connections to the previous data set are dropped first so its signals no longer move this grid's
// row or raise prompts.
void DataGrid::setModel(DataSetModel* model) {
  if (model_) disconnect(model_, nullptr, this, nullptr);
  model_ = model;
  if (model_) {
    // Only a row the view does not already show is set, which keeps the view and the data set from
    // echoing the same row back and forth.
    connect(model_, &DataSetModel::currentRowChanged, this, [this](int row) {
      if (row != currentRow()) setCurrentRow(row);
    });
    // A typed value the data set refuses is not taken; the operator is told why.
    connect(model_, &DataSetModel::valueRefused, this, [this](const QString& message) {
      view_->valueRefused();
      Prompt::message(message, this);
    });
  }
  presentation_->setDataSet(model);  // resets the presentation, which lays the columns out
}

// Columns --------------------------------------------------------------------------------

void DataGrid::setColumns(const QList<GridColumn>& columns) {
  // From here on the columns are this list, not one per model column; a field the model lacks
  // keeps -1 and stays off screen until a model has it.
  columnsGiven_ = true;
  columns_.clear();
  for (const GridColumn& definition : columns) columns_.append(Column{definition, -1, {}});
  resolveColumns();
  applyColumns();
}

// Built through column(), so each definition carries the width as it stands in the view.
QList<GridColumn> DataGrid::columns() const {
  QList<GridColumn> result;
  for (int position = 0; position < columnCount(); ++position) result.append(column(position));
  return result;
}

GridColumn DataGrid::column(int position) const {
  if (!validPosition(position)) return {};
  GridColumn definition = columns_[position].definition;
  definition.width = columnWidth(position);
  return definition;
}

// Fields compare ignoring case; when two columns name the same field the first in list order wins.
int DataGrid::positionOf(const QString& field) const {
  for (int position = 0; position < columnCount(); ++position)
    if (columns_[position].definition.field.compare(field, Qt::CaseInsensitive) == 0) return position;
  return -1;
}

int DataGrid::modelColumnOf(int position) const {
  return validPosition(position) ? columns_[position].modelColumn : -1;
}

int DataGrid::positionOfModelColumn(int modelColumn) const {
  if (modelColumn < 0) return -1;
  for (int position = 0; position < columnCount(); ++position)
    if (columns_[position].modelColumn == modelColumn) return position;
  return -1;
}

// Returns the model column to sort by, or -1: no data set, no joined column, a sort field holding
// ';', a field the model lacks or a blob field. For example, a column without sortField whose
// field is not a data field of the model gives -1.
int DataGrid::sortColumnOf(int position) const {
  if (!model_ || !validPosition(position) || columns_[position].modelColumn < 0) return -1;
  const GridColumn& definition = columns_[position].definition;
  const QString field = definition.sortField.isEmpty() ? definition.field : definition.sortField;
  if (field.contains(QLatin1Char(';'))) return -1;
  const int sortColumn = model_->columnOf(field);
  if (sortColumn < 0 || model_->isBlobField(sortColumn)) return -1;
  // A column the window computes sorts only by the key it is looked up by.
  if (definition.sortField.isEmpty() && !model_->isDataField(sortColumn)) return -1;
  return sortColumn;
}

// Without a given list, every model column becomes a column with only its field set, in model
// order, and the previous list with its filters is dropped. With one, each column is joined again
// by field, as a reset may reorder or drop model columns.
void DataGrid::resolveColumns() {
  if (!columnsGiven_) {
    columns_.clear();
    if (model_)
      for (int modelColumn = 0; modelColumn < model_->columnCount(); ++modelColumn)
        columns_.append(Column{GridColumn{.field = model_->fieldName(modelColumn)}, modelColumn, {}});
    return;
  }
  for (Column& column : columns_) {
    column.modelColumn = model_ ? model_->columnOf(column.definition.field) : -1;
    // A value typed under this title and refused is told under it.
    if (column.modelColumn >= 0 && !column.definition.title.isEmpty())
      model_->setColumnTitle(column.modelColumn, column.definition.title);
  }
}

// Each joined column's section moves to the next visual slot in list order, so header order
// follows the list; `shown` starts false, so model columns no grid column claims stay hidden.
void DataGrid::applyColumns() {
  footerStale_ = true;
  const int modelColumns = presentation_->columnCount();
  QHeaderView* header = view_->horizontalHeader();
  QList<bool> shown(modelColumns, false);
  int visual = 0;
  for (int position = 0; position < columnCount(); ++position) {
    const Column& column = columns_[position];
    if (column.modelColumn < 0) continue;
    // The visual index is asked afresh each time, since earlier moves shift the sections.
    header->moveSection(header->visualIndex(column.modelColumn), visual++);
    shown[column.modelColumn] = column.definition.visible;
    applyLook(position);
  }
  for (int modelColumn = 0; modelColumn < modelColumns; ++modelColumn)
    view_->setColumnHidden(modelColumn, !shown[modelColumn]);
  // Only shown columns get a width; a hidden one keeps its stored width until setColumnVisible()
  // shows it.
  for (const Column& column : columns_)
    if (column.modelColumn >= 0 && column.definition.visible && column.definition.width > 0)
      view_->setColumnWidth(column.modelColumn, column.definition.width);
  // Filter texts go back into the main header for every joined column, shown or not.
  for (const Column& column : columns_)
    if (column.modelColumn >= 0) view_->gridHeader()->setFilterText(column.modelColumn, column.filter);
  refreshTitleMarks();
  applyFrozen();
  footer_->setVisible(hasFooter());
  footer_->update();
}

// The caption combines the title with the sort state's marks; the sort state's text colour applies
// only in SortList mode.
void DataGrid::applyLook(int position) {
  const Column& column = columns_[position];
  if (column.modelColumn < 0) return;
  GridPresentationModel::ColumnLook look;
  look.caption = sortState_.caption(column.modelColumn, columnTitle(position));
  look.format = DisplayFormat(column.definition.displayFormat);
  look.alignment = column.definition.alignment;
  if (titleSort_ == TitleSort::SortList) look.textColour = sortState_.textColour(column.modelColumn);
  presentation_->setColumnLook(column.modelColumn, look);
}

// The first frozenCount_ positions count even when hidden or unjoined, but only joined, shown ones
// reach the view: a count of 2 with position 1 hidden freezes one column.
void DataGrid::applyFrozen() {
  QList<int> frozen;
  for (int position = 0; position < qMin(frozenCount_, columnCount()); ++position)
    if (columns_[position].modelColumn >= 0 && columns_[position].definition.visible)
      frozen.append(columns_[position].modelColumn);
  view_->setFrozenColumns(frozen);
  footer_->update();
}

// Falls back from the given title to the model's display label, then to the field name when no
// model column is joined.
QString DataGrid::columnTitle(int position) const {
  if (!validPosition(position)) return {};
  const Column& column = columns_[position];
  if (!column.definition.title.isEmpty()) return column.definition.title;
  return model_ && column.modelColumn >= 0 ? model_->displayLabel(column.modelColumn)
                                           : column.definition.field;
}

QString DataGrid::columnCaption(int position) const {
  if (!validPosition(position)) return {};
  return sortState_.caption(columns_[position].modelColumn, columnTitle(position));
}

void DataGrid::setColumnTitle(int position, const QString& title) {
  if (!validPosition(position)) return;
  // The title is stored bare and the caption is rebuilt from it by applyLook().
  columns_[position].definition.title = TitleSortState::bareCaption(title);
  applyLook(position);
}

bool DataGrid::isColumnVisible(int position) const {
  return validPosition(position) && columns_[position].definition.visible;
}

void DataGrid::setColumnVisible(int position, bool visible) {
  if (!validPosition(position) || columns_[position].definition.visible == visible) return;
  Column& column = columns_[position];
  column.definition.visible = visible;
  const int width = column.definition.width;  // showing the column reports its old width
  if (column.modelColumn >= 0) {
    view_->setColumnHidden(column.modelColumn, !visible);
    if (visible && width > 0) view_->setColumnWidth(column.modelColumn, width);
  }
  applyFrozen();
  // Filters count only for shown columns, so a non-blank one here changes the rows either way.
  if (!column.filter.trimmed().isEmpty()) applyFilters();
}

// A shown, joined column reports the view's live width; otherwise its stored width, or the
// header's default when none was stored.
int DataGrid::columnWidth(int position) const {
  if (!validPosition(position)) return 0;
  const Column& column = columns_[position];
  if (column.modelColumn >= 0 && column.definition.visible) return view_->columnWidth(column.modelColumn);
  return column.definition.width > 0 ? column.definition.width
                                     : view_->horizontalHeader()->defaultSectionSize();
}

void DataGrid::setColumnWidth(int position, int width) {
  if (!validPosition(position) || width <= 0) return;
  Column& column = columns_[position];
  column.definition.width = width;
  if (column.modelColumn >= 0 && column.definition.visible) view_->setColumnWidth(column.modelColumn, width);
}

void DataGrid::moveColumn(int from, int to) {
  if (!validPosition(from) || !validPosition(to) || from == to) return;
  // QList::move shifts the columns in between: moving 0 to 2 in A B C gives B C A; applyColumns()
  // then reorders the sections and marks the footer cache stale.
  columns_.move(from, to);
  applyColumns();
}

void DataGrid::setDisplayFormat(int position, const QString& format) {
  if (!validPosition(position)) return;
  columns_[position].definition.displayFormat = format;
  applyLook(position);
  // Totals are formatted with the display format, so the cached texts no longer hold.
  footerStale_ = true;
  footer_->update();
}

void DataGrid::setColumnFooter(int position, const ColumnFooter& footer) {
  if (!validPosition(position)) return;
  columns_[position].definition.footer = footer;
  footerStale_ = true;
  footer_->setVisible(hasFooter());
  footer_->update();
}

void DataGrid::setFrozenColumnCount(int count) {
  // A negative count freezes nothing.
  frozenCount_ = qMax(0, count);
  applyFrozen();
}

// Filter row -----------------------------------------------------------------------------

void DataGrid::setFilterRowVisible(bool visible) {
  // Hiding the row lifts every filter, since applyFilters() reads no text then; the texts stay and
  // apply again once it is shown.
  if (filterRowVisible_ == visible) return;
  filterRowVisible_ = visible;
  view_->gridHeader()->setFilterRowShown(visible);
  view_->frozenHeader()->setFilterRowShown(visible);
  applyFilters();
}

void DataGrid::setFilterText(int position, const QString& text) {
  if (!validPosition(position)) return;
  columns_[position].filter = text;
  const int modelColumn = columns_[position].modelColumn;
  view_->gridHeader()->setFilterText(modelColumn, text);
  view_->frozenHeader()->setFilterText(modelColumn, text);
  applyFilters();
}

QString DataGrid::filterText(int position) const {
  return validPosition(position) ? columns_[position].filter : QString();
}

// An edit under a model column no grid column claims is dropped.
void DataGrid::onFilterEdited(int modelColumn, const QString& text) {
  const int position = positionOfModelColumn(modelColumn);
  if (position >= 0) setFilterText(position, text);
}

void DataGrid::applyFilters() {
  if (!model_) return;
  // Blanks around a typed text are no part of it; a hidden column's text, out of the
  // operator's sight, does not narrow the rows.
  QHash<int, QString> filters;
  if (filterRowVisible_)
    for (const Column& column : columns_)
      if (const QString text = column.filter.trimmed();
          column.modelColumn >= 0 && column.definition.visible && !text.isEmpty())
        filters.insert(column.modelColumn, text);
  // The data set is told only when the filters differ, so adding a blank after a typed text does
  // not filter again.
  if (filters != model_->columnFilters()) model_->setColumnFilters(filters);
}

// Title sort -----------------------------------------------------------------------------

void DataGrid::setTitleSort(TitleSort behaviour) {
  titleSort_ = behaviour;
  refreshTitleMarks();
}

void DataGrid::setMovesSortArrows(bool moves) {
  sortState_.setMovesArrows(moves);
  refreshTitleMarks();
}

// Reapplies every look and finds the model column that carries an arrow; if several do, the last
// in list order wins, and with none -1 goes to both headers.
void DataGrid::refreshTitleMarks() {
  int arrowColumn = -1;
  Qt::SortOrder order = Qt::DescendingOrder;
  for (int position = 0; position < columnCount(); ++position) {
    applyLook(position);
    const int modelColumn = columns_[position].modelColumn;
    const TitleSortState::Arrow arrow = sortState_.arrow(modelColumn);
    if (modelColumn >= 0 && arrow != TitleSortState::Arrow::None) {
      arrowColumn = modelColumn;
      order = arrow == TitleSortState::Arrow::Up ? Qt::AscendingOrder : Qt::DescendingOrder;
    }
  }
  view_->gridHeader()->setSortArrow(arrowColumn, order);
  view_->frozenHeader()->setSortArrow(arrowColumn, order);
}

// titleClicked is emitted before any sort, only for columns whose title acts as a button; the sort
// then depends on the grid's TitleSort mode.
void DataGrid::onTitleClicked(int modelColumn) {
  const int position = positionOfModelColumn(modelColumn);
  if (position < 0 || !columns_[position].definition.titleButton) return;
  emit titleClicked(position);
  switch (titleSort_) {
    case TitleSort::SingleColumn:
      SortGridByTitle(*this, position);
      break;
    case TitleSort::SortList:
      SortGridByTitleList(*this, position);
      break;
    case TitleSort::None:
      break;
  }
}

// Row colours, footer, printout ------------------------------------------------------------

void DataGrid::setRowColourRule(RowColourRule rule) {
  presentation_->setRowColourRule(std::move(rule));
}

void DataGrid::setLegend(const QList<ColourLegend::Entry>& entries) {
  legend_->setEntries(entries);
}

bool DataGrid::hasFooter() const {
  return std::any_of(columns_.begin(), columns_.end(),
                     [](const Column& column) { return column.definition.footer.kind != FooterKind::None; });
}

QString DataGrid::footerText(int position) const {
  if (!validPosition(position) || !model_ || columns_[position].modelColumn < 0) return {};
  // Cleared lazily on the first call after anything marks it stale, so a burst of changes costs
  // one count per column. Keys are positions, and a move goes through applyColumns(), which marks
  // it stale.
  if (footerStale_) {
    footerCache_.clear();
    footerStale_ = false;
  }
  const auto cached = footerCache_.constFind(position);
  if (cached != footerCache_.constEnd()) return *cached;
  const Column& column = columns_[position];
  const QString text = FooterTotals::text(*model_, column.modelColumn, column.definition.footer,
                                          DisplayFormat(column.definition.displayFormat));
  footerCache_.insert(position, text);
  return text;
}

// Not cached: worked out from the data set on each call.
QVariant DataGrid::footerValue(int position) const {
  if (!validPosition(position) || !model_ || columns_[position].modelColumn < 0) return {};
  return FooterTotals::value(*model_, columns_[position].modelColumn, columns_[position].definition.footer);
}

// Shown, joined columns in list order, with live widths and footer texts.
QList<VisibleColumn> DataGrid::visibleColumns() const {
  QList<VisibleColumn> result;
  for (int position = 0; position < columnCount(); ++position) {
    const Column& column = columns_[position];
    if (!column.definition.visible || column.modelColumn < 0) continue;
    result.append(VisibleColumn{position, column.modelColumn, column.definition.field, columnTitle(position),
                                columnWidth(position), column.definition.alignment, footerText(position)});
  }
  return result;
}

QString DataGrid::cellText(int row, int position) const {
  const int modelColumn = modelColumnOf(position);
  return modelColumn < 0 ? QString() : presentation_->displayText(row, modelColumn);
}

// Current row ------------------------------------------------------------------------------

int DataGrid::currentRow() const {
  const QModelIndex current = view_->selectionModel()->currentIndex();
  return current.isValid() ? current.row() : -1;
}

// A row out of range clears the selection, leaving no current row. The current column is kept when
// shown, else the first shown one; with none, column 0.
void DataGrid::setCurrentRow(int row) {
  QItemSelectionModel* selection = view_->selectionModel();
  if (row < 0 || row >= presentation_->rowCount()) {
    selection->clear();
    return;
  }
  int column = selection->currentIndex().column();
  if (column < 0 || view_->isColumnHidden(column)) column = firstShownColumn();
  const QModelIndex index = presentation_->index(row, qMax(column, 0));
  selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  view_->scrollTo(index);
}

int DataGrid::firstShownColumn() const {
  for (const Column& candidate : columns_)
    if (candidate.modelColumn >= 0 && candidate.definition.visible) return candidate.modelColumn;
  return -1;
}

// Moves to the field's column in the current row, or the first shown column when it is hidden or
// unknown, and focuses the view that shows it, frozen or main; without a current row only focus
// moves.
void DataGrid::typeInCurrentRow(const QString& field) {
  const int row = currentRow();
  int column = modelColumnOf(positionOf(field));
  if (column < 0 || view_->isColumnHidden(column)) column = firstShownColumn();
  QAbstractItemView* typedIn = view_->frozenColumns().contains(column) ? view_->frozenView() : view_;
  if (row >= 0 && column >= 0) {
    const QModelIndex index = presentation_->index(row, column);
    view_->selectionModel()->setCurrentIndex(index,
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view_->scrollTo(index);
  }
  typedIn->setFocus();
}

void DataGrid::keepACurrentRow() {
  // A data set always stands on a row while it has rows: the first one after a reload, or
  // when the current row left the view (filtered out, deleted).
  if (currentRow() < 0 && presentation_->rowCount() > 0) setCurrentRow(0);
}

// Columns must be rejoined before they are laid out, and filters read the joined model columns, so
// these three keep this order.
void DataGrid::modelReset() {
  resolveColumns();
  applyColumns();
  applyFilters();
  // A reload keeps the model's current row; a model without one starts on the first row.
  const int row = model_ ? model_->currentRow() : -1;
  if (presentation_->rowCount() > 0)
    setCurrentRow(row >= 0 ? row : 0);
  else
    emit currentRowChanged(-1);
}

void DataGrid::rowsChanged() {
  footerStale_ = true;
  footer_->update();
  keepACurrentRow();
}

// The main view's call runs first so that && can never skip it; true only when both calls return
// true.
bool DataGrid::postOpenEditor() {
  const bool taken = PostOpenEditor(view_);
  return PostOpenEditor(view_->frozenView()) && taken;
}

// When editable, editing starts on a double click, the platform's edit key or any typed key, in
// both views alike.
void DataGrid::setReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  presentation_->setReadOnly(readOnly);
  const auto triggers = readOnly ? QAbstractItemView::NoEditTriggers
                                 : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                       QAbstractItemView::AnyKeyPressed;
  view_->setEditTriggers(triggers);
  view_->frozenView()->setEditTriggers(triggers);
  // An input method hands Chinese only to a widget that says it takes it.
  view_->setAttribute(Qt::WA_InputMethodEnabled, !readOnly);
}

// Shown only while there is something to scroll: an inner range of 0 to 0 hides it.
void DataGrid::syncScrollBar() {
  const QScrollBar* inner = view_->horizontalScrollBar();
  scrollBar_->setRange(inner->minimum(), inner->maximum());
  scrollBar_->setPageStep(inner->pageStep());
  scrollBar_->setSingleStep(inner->singleStep());
  scrollBar_->setValue(inner->value());
  scrollBar_->setVisible(inner->maximum() > inner->minimum());
}

}  // namespace platform

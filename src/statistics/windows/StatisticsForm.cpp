/*
 * Builds a statistics window from a StatisticsFormKind: a main list over rows_, and optionally a
 * splitter with a detail side holding a heading, field panels and a detail list. refresh reads the
 * main rows in the background through readMain and shows them only when the read completes. A
 * change of the main current row runs readDetail for its key field. A change of the detail current
 * row fills the panel boxes by field name. reading_ numbers each read, so queued first-row updates
 * from a read that has ended are dropped.
 */
#include "statistics/windows/StatisticsForm.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QVBoxLayout>

#include "platform/WaitCursor.h"
#include "platform/db/DbError.h"
#include "platform/grid/DataGrid.h"
#include "platform/prompt/Prompt.h"

namespace statistics {

namespace {
// Field panels set two fields side by side, so that they fit a small screen.
constexpr int kPanelPairsPerLine = 2;
}  // namespace

StatisticsForm::StatisticsForm(const shell::ProgramValues& values, StatisticsFormKind kind, QWidget* parent)
    : StatisticsWindow(values, kind.look, parent), kind_(std::move(kind)) {
  rows_.setRowNumberField(kind_.rowNumberField);
  // The find dialog and the column settings name the fields as the list's titles do.
  QHash<QString, QString> labels = kind_.labels;
  // Labels from the kind win; a list column's title only fills in a field the kind left
  // unlabelled.
  for (const platform::GridColumn& column : kind_.list.columns)
    if (!column.title.isEmpty() && !labels.contains(column.field)) labels.insert(column.field, column.title);
  rows_.setLabels(labels);
  list_ = newList(kind_.list, &rows_, this);
  if (!kind_.detail) {
    body()->addWidget(list_);
  } else {
    auto* splitter = new QSplitter(this);
    splitter->addWidget(list_);
    splitter->addWidget(buildDetail(splitter));
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    body()->addWidget(splitter);
    // Only windows with a detail side follow the current rows; a plain list has no detail to run.
    connect(&rows_, &platform::DataSetModel::currentRowChanged, this, [this] { runDetail(); });
    connect(&detailRows_, &platform::DataSetModel::currentRowChanged, this, [this] { showDetailRow(); });
  }
  // A call from the constructor runs this class's refresh, never a subclass override, and fills
  // the list at once.
  refresh();
}

QWidget* StatisticsForm::buildDetail(QWidget* parent) {
  auto* side = new QWidget(parent);
  auto* layout = new QVBoxLayout(side);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* heading = new QLabel(kind_.detail->heading, side);
  QFont font = heading->font();
  font.setBold(true);
  heading->setFont(font);
  heading->setAlignment(Qt::AlignCenter);
  layout->addWidget(heading);
  layout->addWidget(buildPanel(kind_.detail->fieldsAbove, side));
  if (kind_.detail->list) {
    detailList_ = newList(*kind_.detail->list, &detailRows_, side);
    layout->addWidget(detailList_, 1);
  }
  layout->addWidget(buildPanel(kind_.detail->fieldsBelow, side));
  // With no detail list, the stretch keeps both panels at the top.
  if (!kind_.detail->list) layout->addStretch(1);
  return side;
}

QWidget* StatisticsForm::buildPanel(const QList<PanelField>& fields, QWidget* parent) {
  auto* panel = new QWidget(parent);
  auto* layout = new QGridLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  for (int place = 0; place < fields.size(); ++place) {
    const int line = place / kPanelPairsPerLine, column = place % kPanelPairsPerLine * 2;
    auto* box = new QLineEdit(panel);
    box->setObjectName(fields[place].field);
    box->setReadOnly(true);
    auto* label = new QLabel(fields[place].label, panel);
    label->setBuddy(box);
    layout->addWidget(label, line, column);
    layout->addWidget(box, line, column + 1);
    // panel_ collects the boxes of both panels, above and below, for showDetailRow and panelField.
    panel_.append({fields[place].field, box});
  }
  return panel;
}

QLineEdit* StatisticsForm::panelField(const QString& field) const {
  for (const auto& [name, box] : panel_)
    if (name == field) return box;
  // The first box with that field name wins; an unknown field gives nullptr.
  return nullptr;
}

void StatisticsForm::refresh() {
  const std::optional<StatisticsPeriod> period = readPeriod(StatisticsPeriod::Purpose::Query);
  // Without a valid period, nothing is read and the rows shown stay as they were.
  if (!period) return;
  const StatisticsQuery query{*period, location()};
  RowSet read;
  // Each read gets a fresh nonzero number; showingFirstRows compares it against reading_.
  reading_ = ++reads_;
  const bool complete = readInBackground(
      [this, &read, &query](const db::Database& connection, const db::BackgroundWork::Progress& progress) {
        return kind_.readMain(connection, query, read,
                              kind_.firstRowsWhileReading ? showingFirstRows(read, progress) : progress);
      });
  // Zero marks no read under way, so first-row updates still queued from this read are dropped.
  reading_ = 0;
  lastQuery_ = query;
  // Forgetting the detail key makes the next runDetail read again even when the same key stays
  // current.
  detailKey_.reset();
  // Never a part of the rows shown as the whole.
  if (!complete) {
    rows_.clear();
    return;
  }
  // Only a complete read is remembered as a run.
  rememberRun(*period);
  rows_.show(std::move(read));
}

// Called in the reading thread, where the rows read so far may be looked at between batches:
// the first batch goes to the list as a copy.
RowSet::Progress StatisticsForm::showingFirstRows(const RowSet& read, const RowSet::Progress& progress) {
  // shown is the functor's own flag, so the first rows are sent at most once per read, and only
  // once rows exist.
  return [this, &read, progress, shown = false, run = reading_](int rowsRead) mutable {
    if (!shown && rowsRead > 0 && read.rowCount() > 0) {
      shown = true;
      QMetaObject::invokeMethod(
          this,
          [this, run, first = read.firstRows(rowsRead)]() mutable {
            // Too late once the read has ended: its rows, all or none, stand.
            if (reading_ == run) rows_.show(std::move(first));
          },
          Qt::QueuedConnection);
    }
    // The caller's progress still decides, so a stop in the dialog still ends the read.
    return progress(rowsRead);
  };
}

void StatisticsForm::runDetail() {
  const int row = rows_.currentRow();
  // With no current row, the key is a null QVariant and the detail is emptied.
  const QVariant key = row >= 0 ? rows_.value(row, kind_.keyField) : QVariant();
  // A new sort leaves the main list on the same row: its detail stands.
  if (detailKey_ && *detailKey_ == key) return;
  detailKey_ = key;
  RowSet read;
  // Before any query has run, the detail stays empty.
  if (row >= 0 && lastQuery_) {
    try {
      platform::WaitCursor busy;
      kind_.readDetail(database(), *lastQuery_, key, read);
    } catch (const db::DbError& error) {
      // On a database error, the detail shows no rows and the error text appears in a message.
      read = {};
      platform::Prompt::message(error.text(), this);
    }
  }
  detailRows_.show(std::move(read));
  showDetailRow();
}

void StatisticsForm::showDetailRow() {
  const int row = detailRows_.currentRow();
  for (const auto& [field, box] : panel_) {
    // With no current detail row, every panel box is cleared, since a null QVariant gives an empty
    // string.
    const QVariant value = row >= 0 ? detailRows_.value(row, field) : QVariant();
    box->setText(value.toString());
  }
}

}  // namespace statistics

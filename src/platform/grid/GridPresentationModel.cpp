/*
 * A pass-through proxy over one data set model that changes only how cells look. Per-column looks
 * (caption, number format, alignment, text colour) are kept by source column; a row colour rule
 * gives backgrounds; a read-only switch removes the editable flag. Each setter emits just the
 * change signals that make views repaint what it affects. Formatted text reads the raw value from
 * the data set, not from the source's display role.
 */
#include "platform/grid/GridPresentationModel.h"

#include "platform/model/DataSetModel.h"

namespace platform {

void GridPresentationModel::setDataSet(DataSetModel* model) {
  // Kept apart from the source so data() can read raw values for formatting.
  dataSet_ = model;
  setSourceModel(model);
}

void GridPresentationModel::setColumnLook(int column, const ColumnLook& look) {
  // operator[] creates a default look the first time a column is set.
  ColumnLook& stored = looks_[column];
  const bool captionChanged = stored.caption != look.caption;
  // Formats count as equal when their patterns are.
  const bool cellsChanged = stored.format.pattern() != look.format.pattern() ||
                            stored.alignment != look.alignment || stored.textColour != look.textColour;
  stored = look;
  if (captionChanged) emit headerDataChanged(Qt::Horizontal, column, column);
  if (cellsChanged) columnChanged(column);
}

void GridPresentationModel::setRowColourRule(RowColourRule rule) {
  rowColour_ = std::move(rule);
  // Repaints every background; an empty model emits nothing, as there is no valid range.
  if (rowCount() > 0 && columnCount() > 0)
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

void GridPresentationModel::setReadOnly(bool readOnly) {
  // Emits no signal; views see the new flags the next time they ask.
  readOnly_ = readOnly;
}

Qt::ItemFlags GridPresentationModel::flags(const QModelIndex& index) const {
  const Qt::ItemFlags flags = QIdentityProxyModel::flags(index);
  return readOnly_ ? flags & ~Qt::ItemIsEditable : flags;
}

void GridPresentationModel::columnChanged(int column) {
  // Out-of-range columns or an empty model emit nothing.
  if (column < 0 || column >= columnCount() || rowCount() == 0) return;
  emit dataChanged(index(0, column), index(rowCount() - 1, column),
                   {Qt::DisplayRole, Qt::TextAlignmentRole, Qt::ForegroundRole});
}

QVariant GridPresentationModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const auto look = looks_.constFind(index.column());
  const bool hasLook = look != looks_.constEnd();
  switch (role) {
    case Qt::DisplayRole:
      if (hasLook && dataSet_ && !look->format.isEmpty()) {
        const QVariant value = dataSet_->value(index.row(), index.column());
        // Values the format cannot take fall through to the source's own display text.
        if (look->format.canFormat(value)) return look->format.format(value);
      }
      break;
    case Qt::TextAlignmentRole:
      // An empty alignment leaves the source's; a set one always gets vertical centring.
      if (hasLook && look->alignment) return (look->alignment | Qt::AlignVCenter).toInt();
      break;
    case Qt::ForegroundRole:
      if (hasLook && look->textColour.isValid()) return look->textColour;
      break;
    case Qt::BackgroundRole:
      if (rowColour_) {
        const QColor colour = rowColour_(index.row());
        // An invalid colour from the rule leaves the source's background.
        if (colour.isValid()) return colour;
      }
      break;
    default:
      break;
  }
  return QIdentityProxyModel::data(index, role);
}

QVariant GridPresentationModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
    const auto look = looks_.constFind(section);
    // An empty caption falls back to the source's title.
    if (look != looks_.constEnd() && !look->caption.isEmpty()) return look->caption;
  }
  return QIdentityProxyModel::headerData(section, orientation, role);
}

QString GridPresentationModel::displayText(int row, int column) const {
  // Goes through data(), so display formats apply.
  return data(index(row, column), Qt::DisplayRole).toString();
}

}  // namespace platform

/*
 * Turns title clicks into sort keys and keeps the marks the titles show. Arrows and tags are
 * stored under the clicked column, while the keys name the column it sorts by.
 */
#include "platform/grid/TitleSortState.h"

#include <algorithm>

namespace platform {

QList<SortKey> TitleSortState::clickSingle(int column, int sortColumn) {
  if (!movesArrows_) return {SortKey{sortColumn, Qt::DescendingOrder}};
  const Arrow before = arrow(column);
  arrowColumn_ = column;
  // Only a Down arrow on this very column flips to ascending. A first click, or one after another
  // column took the arrow, sorts descending.
  if (before == Arrow::Down) {
    arrow_ = Arrow::Up;
    return {SortKey{sortColumn, Qt::AscendingOrder}};
  }
  arrow_ = Arrow::Down;
  return {SortKey{sortColumn, Qt::DescendingOrder}};
}

QList<SortKey> TitleSortState::clickList(int column, int sortColumn, const QList<SortKey>& current) {
  QList<SortKey> keys = current;
  // Terms are matched by column, never by a name contained in another column's name.
  auto term =
      std::find_if(keys.begin(), keys.end(), [&](const SortKey& key) { return key.column == sortColumn; });
  // A third click removes the term from the list and the mark from the column.
  const int before = tag(column);
  if (before == 2) {
    if (term != keys.end()) keys.erase(term);
    tags_.remove(column);
    return keys;
  }
  // Tag 0 goes to 1 (ascending) and 1 goes to 2 (descending). A term already listed changes its
  // order in place and keeps its position.
  const Qt::SortOrder order = before == 0 ? Qt::AscendingOrder : Qt::DescendingOrder;
  if (term != keys.end())
    term->order = order;
  else
    keys.append(SortKey{sortColumn, order});
  tags_[column] = before + 1;
  return keys;
}

QString TitleSortState::caption(int column, const QString& bare) const {
  switch (tag(column)) {
    case 1:
      return bare + ascendingMark;
    case 2:
      return bare + descendingMark;
    default:
      return bare;
  }
}

QColor TitleSortState::textColour(int column) const {
  switch (tag(column)) {
    case 1:
      return ascendingColour;
    case 2:
      return descendingColour;
    default:
      return QColor(Qt::black);
  }
}

void TitleSortState::clear() {
  arrowColumn_ = -1;
  arrow_ = Arrow::None;
  tags_.clear();
}

QString TitleSortState::bareCaption(const QString& caption) {
  QString bare = caption.trimmed();
  // Only one mark is stripped. Each mark is a single UTF-16 unit, so left(size - 1) drops exactly
  // that mark.
  if (bare.endsWith(ascendingMark) || bare.endsWith(descendingMark))
    bare = bare.left(bare.size() - 1).trimmed();
  return bare;
}

}  // namespace platform

/*
 * Wraps a grid in the two callbacks LookupSearch needs, holding it through a QPointer so a deleted
 * grid reads as row -1 and ignores moves.
 */
#include "common/lookup/LookupCursor.h"

#include <QAbstractItemView>
#include <QPointer>

namespace common {

LookupCursor LookupCursor::of(QAbstractItemView* view) {
  QPointer<QAbstractItemView> grid(view);
  return {[grid] { return grid ? grid->currentIndex().row() : -1; },
          [grid](int row) {
            if (!grid || !grid->model()) return;
            const QModelIndex index = grid->model()->index(row, std::max(grid->currentIndex().column(), 0));
            grid->setCurrentIndex(index);
            grid->scrollTo(index);
          }};
}

}  // namespace common

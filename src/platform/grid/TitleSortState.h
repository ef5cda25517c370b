#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>

#include "platform/model/DataSetModel.h"

namespace platform {

// The sort marks of a list grid's column titles and the sort each title click asks for.
// Columns are named by the model column they show; a column may sort by another one (a
// look-up column sorts by its key), which is why a click names both.
//
// Two behaviours, one per grid:
// - one column alone: the first click sorts descending, the next ascending, and so on, as the
//   title's arrow shows; other columns lose their arrows. A grid whose arrows do not move on
//   clicks sorts descending every time.
// - a sort list: each column cycles ascending, descending, unsorted, keeping its place in the
//   list in the order the columns were first clicked; its caption ends in "△" or "▽".
class TitleSortState {
 public:
  enum class Arrow { None, Up, Down };  // Down: sorted descending

  // The sort a click on a column title asks for, with the arrows moved on.
  QList<SortKey> clickSingle(int column, int sortColumn);
  // The sort list after a click on a column title, from the model's sort in force.
  QList<SortKey> clickList(int column, int sortColumn, const QList<SortKey>& current);

  void setMovesArrows(bool moves) { movesArrows_ = moves; }
  bool movesArrows() const { return movesArrows_; }

  Arrow arrow(int column) const { return arrowColumn_ == column ? arrow_ : Arrow::None; }
  // 0 not in the sort list, 1 ascending, 2 descending.
  int tag(int column) const { return tags_.value(column, 0); }
  // The title as shown: the bare caption with the column's sort-list mark.
  QString caption(int column, const QString& bare) const;
  // Cell text colour: dark green ascending, navy descending, black otherwise.
  QColor textColour(int column) const;

  void clear();

  // A caption without its trailing "△" or "▽", trimmed.
  static QString bareCaption(const QString& caption);

  static inline const QString ascendingMark = QStringLiteral("△");
  static inline const QString descendingMark = QStringLiteral("▽");
  static inline const QColor ascendingColour = QColor(0x00, 0x40, 0x00);
  static inline const QColor descendingColour = QColor(0x00, 0x00, 0x80);

 private:
  bool movesArrows_ = true;
  int arrowColumn_ = -1;
  Arrow arrow_ = Arrow::None;
  QHash<int, int> tags_;
};

}  // namespace platform

/*
 * Searches a data set's display texts row by row for the find dialog. findNext resolves the chosen
 * item to a column, asks step for the next match from the cursor's row, then moves the cursor and
 * reports reaching the end. step fetches all pending rows first, so the scan covers the whole data
 * set rather than only the part loaded so far.
 */
#include "common/lookup/LookupSearch.h"

#include "common/TextRoutines.h"
#include "common/lookup/PinyinInitial.h"
#include "platform/batch/BatchTable.h"
#include "platform/prompt/Prompt.h"

namespace common {

QStringList LookupSearch::items() const {
  QStringList labels;
  if (!model_) return labels;
  // Only data fields with a non-ASCII display label are offered, so a field with a plain ASCII
  // label cannot be searched from the dialog.
  for (int column = 0; column < model_->columnCount(); ++column)
    if (model_->isDataField(column) && HasDoubleByteChars(model_->displayLabel(column)))
      labels.append(model_->displayLabel(column));
  return labels;
}

int LookupSearch::columnOf(const QString& item) const {
  return platform::FieldByDisplayName(model_, item.trimmed());
}

bool LookupSearch::matchesInitials(const QString& text, const QString& pattern) {
  const QList<uint> characters = text.toUcs4();
  const QList<uint> wanted = pattern.toUcs4();
  for (qsizetype i = 0; i < wanted.size(); ++i) {
    // "?" is skipped before the length check, so a pattern longer than the text still matches when
    // its surplus is all "?": "A?" matches a one-character text whose initial is A.
    if (wanted[i] == '?') continue;
    if (i >= characters.size()) return false;
    const QChar initial = PinyinInitial(characters[i]);
    // Typed letters are upper-cased to meet the upper-case initial; a Latin letter in the text has
    // a null initial and never matches.
    const char32_t letter = QChar::toUpper(char32_t(wanted[i]));
    if (initial.isNull() || letter != initial.unicode()) return false;
  }
  return true;
}

bool LookupSearch::containsPattern(const QString& text, const QString& pattern) {
  return !pattern.isEmpty() && text.contains(pattern, Qt::CaseSensitive);
}

LookupStep LookupSearch::step(int current, int column, const QString& pattern, LookupMode mode,
                              LookupDirection direction) const {
  if (!model_ || column < 0) return {current, false};
  while (model_->canFetchMore(QModelIndex())) model_->fetchMore(QModelIndex());
  const int rows = model_->rowCount();
  if (rows == 0) return {-1, false};

  const bool down = direction == LookupDirection::Down;
  const int move = down ? 1 : -1;
  // With no current row (-1), downward starts at row 0 and upward at the last row; otherwise the
  // current row is skipped. With 10 rows and current 9 downward, row 10 ends the loop at once and
  // gives {9, false}.
  int row = current < 0 ? (down ? 0 : rows - 1) : current + move;
  for (; row >= 0 && row < rows; row += move) {
    const QString text = model_->data(model_->index(row, column), Qt::DisplayRole).toString();
    const bool matched =
        mode == LookupMode::PinyinInitials ? matchesInitials(text, pattern) : containsPattern(text, pattern);
    if (matched) return {row, true};
  }
  // No match leaves the cursor on the boundary row, so further presses keep reporting the end.
  return {down ? rows - 1 : 0, false};
}

bool LookupSearch::findNext(const LookupRequest& request, const LookupCursor& cursor, QWidget* parent) const {
  const int column = columnOf(request.item);
  if (column < 0) {
    platform::Prompt::message(QStringLiteral("请选择查找项目！"), parent);
    return false;
  }
  const LookupStep result =
      step(cursor.currentRow(), column, request.pattern.trimmed(), request.mode, request.direction);
  // The cursor moves even when nothing matched, onto the boundary row; -1 means there is no row to
  // move to.
  if (result.row >= 0) cursor.moveTo(result.row);
  if (!result.found)
    platform::Prompt::message(request.direction == LookupDirection::Down
                                  ? QStringLiteral("已经到达末尾纪录！")
                                  : QStringLiteral("已经到达首纪录！"),
                              parent);
  return result.found;
}

}  // namespace common

#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

#include "common/lookup/LookupCursor.h"
#include "platform/model/DataSetModel.h"

class QWidget;

namespace common {

enum class LookupMode { PinyinInitials = 0, Contains = 1 };
enum class LookupDirection { Down = 0, Up = 1 };

// What the operator asked for: the field by its display name, the pattern, mode and direction.
struct LookupRequest {
  QString item;
  QString pattern;
  LookupMode mode = LookupMode::PinyinInitials;
  LookupDirection direction = LookupDirection::Down;
};

// Where a step ended: the row found, or the last (upward: first) row when none matched.
struct LookupStep {
  int row = -1;
  bool found = false;
};

// The find dialog's search over a data set's rows in the order they are shown. A field's
// value is compared as the grid shows it (its display text).
class LookupSearch {
 public:
  explicit LookupSearch(platform::DataSetModel* model = nullptr) : model_(model) {}

  void setDataSet(platform::DataSetModel* model) { model_ = model; }
  platform::DataSetModel* dataSet() const { return model_; }

  // The display names offered as search items: those holding a Chinese (double-byte)
  // character, in field order.
  QStringList items() const;
  // The column whose display name is the item (trimmed); -1 when none is.
  int columnOf(const QString& item) const;

  // Pinyin mode: the pattern's i-th character ("?" matches anything, letters in any case)
  // against the initial of the text's i-th character; an empty pattern matches everything.
  static bool matchesInitials(const QString& text, const QString& pattern);
  // Contains mode: exact substring, letter case counts; an empty pattern matches nothing.
  static bool containsPattern(const QString& text, const QString& pattern);

  // Looks from the row after `current` (upward: before it) for the next matching row.
  LookupStep step(int current, int column, const QString& pattern, LookupMode mode,
                  LookupDirection direction) const;

  // One press of "确认": moves the cursor to the next match; at the end of the rows shows
  // "已经到达末尾纪录！" ("已经到达首纪录！" upward) with the cursor on the last (first) row.
  // Returns true when a row matched.
  bool findNext(const LookupRequest& request, const LookupCursor& cursor, QWidget* parent = nullptr) const;

 private:
  QPointer<platform::DataSetModel> model_;
};

}  // namespace common

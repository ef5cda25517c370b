/*
 * Decides which slots a batch table shows and in what order. arrange() takes the slot count from
 * PendingChanges, keeps the showable slots that pass the row filter and the column text filters,
 * in the loaded order and then the slots added later, sorts them by sortKeys_ and stores the
 * result in shown_. rowOf() maps a slot to its row through positions_, which is rebuilt lazily
 * after arrange() or removeRow() and kept current by appendRow(). Text sort ranks are cached per
 * column in ranks_ and reused while the column's version and slot count stay the same.
 */
#include "platform/batch/RowArrangement.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <numeric>
#include <type_traits>

#include "platform/batch/ColumnStore.h"
#include "platform/batch/PendingChanges.h"

namespace platform {

namespace {

// Ranks of texts in Chinese (pinyin) order, letter case aside, counting from `first`: equal
// texts share a rank. Each distinct text is keyed once, and the keys go when ranked.
template <typename View>
std::vector<qint32> collationRanks(const std::vector<View>& texts, qint32 first) {
  // Each distinct text gets an index in `distinct`, so the costly sort keys are made once per
  // distinct text. The hash is cleared before the keys are made, so its memory is freed first.
  QHash<View, qint32> indexOfText;
  std::vector<View> distinct;
  std::vector<qint32> ranks(texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    auto found = indexOfText.constFind(texts[i]);
    if (found == indexOfText.cend()) {
      found = indexOfText.insert(texts[i], qint32(distinct.size()));
      distinct.push_back(texts[i]);
    }
    ranks[i] = *found;
  }
  indexOfText.clear();

  QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::vector<QCollatorSortKey> keys;
  keys.reserve(distinct.size());
  for (View text : distinct) keys.push_back(collator.sortKey(text.toString()));
  std::vector<qint32> order(distinct.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(),
            [&keys](qint32 a, qint32 b) { return keys[size_t(a)].compare(keys[size_t(b)]) < 0; });

  std::vector<qint32> rankOfDistinct(distinct.size());
  qint32 rank = first - 1;
  for (size_t i = 0; i < order.size(); ++i) {
    // The rank grows only where two neighbouring keys differ, so texts equal but for case share a
    // rank. For example, ["b", "a", "B"] from 0 gives [1, 0, 1].
    if (i == 0 || keys[size_t(order[i - 1])].compare(keys[size_t(order[i])]) != 0) ++rank;
    rankOfDistinct[size_t(order[i])] = rank;
  }
  for (qint32& index : ranks) index = rankOfDistinct[size_t(index)];
  return ranks;
}

// Ranks of the texts of `held` slots, held as `View`s.
template <typename View>
std::vector<qint32> heldTextRanks(const StoredColumn& values, const std::vector<int>& held) {
  // A text held in another form than View becomes an empty View.
  std::vector<View> texts;
  texts.reserve(held.size());
  for (int slot : held)
    texts.push_back(values.visitText(size_t(slot), [](auto text) {
      if constexpr (std::is_same_v<decltype(text), View>)
        return text;
      else
        return View();
    }));
  return collationRanks(texts, 0);
}

// Ranks of a calculated column's values for `candidates`, by slot: numbers first, in their order,
// then texts in collation order; -1 for null.
std::vector<qint32> calculatedRanks(const ColumnStore& columns, int column,
                                    const std::vector<int>& candidates) {
  // A value that is not a string and converts to double counts as a number; anything else non-null
  // counts as a text. For example, 3, 1, "x", null and 3 give ranks 1, 0, 2, -1 and 1.
  std::vector<std::pair<double, int>> numbers;
  std::vector<QString> texts;
  std::vector<int> textSlots;
  for (int slot : candidates) {
    const QVariant value = columns.value(slot, column);
    if (value.isNull()) continue;
    if (value.typeId() != QMetaType::QString && value.canConvert<double>()) {
      numbers.emplace_back(value.toDouble(), slot);
    } else {
      texts.push_back(value.toString());
      textSlots.push_back(slot);
    }
  }
  // Ranks are indexed by slot, not by candidate, so KeyOrder can look them up by slot.
  std::vector<qint32> bySlot(columns.slotCount(), -1);
  std::sort(numbers.begin(), numbers.end());
  qint32 rank = -1;
  for (size_t i = 0; i < numbers.size(); ++i) {
    if (i == 0 || numbers[i - 1].first != numbers[i].first) ++rank;
    bySlot[size_t(numbers[i].second)] = rank;
  }
  // The views point into `texts`, which lives until this function returns.
  const std::vector<QStringView> views(texts.begin(), texts.end());
  const std::vector<qint32> textRanks = collationRanks(views, rank + 1);
  for (size_t i = 0; i < textSlots.size(); ++i) bySlot[size_t(textSlots[i])] = textRanks[i];
  return bySlot;
}

// One sort key: by rank (texts) or by the stored numbers.
struct KeyOrder {
  // Exactly one of values and ranks is set by sort(). Nulls (and rank -1) compare lowest, so they
  // come first when ascending; the lambda in sort() turns a descending key around, so they come
  // last then.
  const StoredColumn* values = nullptr;
  const std::vector<qint32>* ranks = nullptr;
  bool descending = false;

  int compare(int a, int b) const {
    if (ranks) return three((*ranks)[size_t(a)], (*ranks)[size_t(b)]);
    const bool nullA = values->isNull(size_t(a));
    const bool nullB = values->isNull(size_t(b));
    if (nullA || nullB) return nullA == nullB ? 0 : nullA ? -1 : 1;
    if (values->kind() == FieldKind::Real) return three(values->real(size_t(a)), values->real(size_t(b)));
    return three(values->integer(size_t(a)), values->integer(size_t(b)));
  }

  template <typename T>
  static int three(T x, T y) {
    return x < y ? -1 : x > y ? 1 : 0;
  }
};

}  // namespace

// Slots missing up to the highest one named are appended in slot order: [3, 1] becomes [3, 1, 0,
// 2]. An empty order clears the loaded order, so slots then go in slot order.
void RowArrangement::setLoadedOrder(std::vector<int> order) {
  if (order.empty()) {
    loadedOrder_.clear();
    return;
  }
  size_t count = 0;
  for (int slot : order) count = std::max(count, size_t(slot) + 1);
  std::vector<bool> listed(count);
  for (int slot : order) listed[size_t(slot)] = true;
  for (size_t slot = 0; slot < count; ++slot)
    if (!listed[slot]) order.push_back(int(slot));
  loadedOrder_ = std::move(order);
}

// Slots at or past heldFrom are left out of this arrangement. Filter results are worked out ahead,
// in slot order, only when there are filters and a loaded order to visit the slots out of order.
void RowArrangement::arrange(const ColumnStore& columns, const PendingChanges& changes, size_t heldFrom) {
  slotCount_ = changes.slotCount();
  const size_t arranged = std::min(slotCount_, heldFrom);
  std::vector<int> candidates;
  candidates.reserve(slotCount_);
  const bool filtered = rowFilter_ || !columnFilters_.isEmpty();
  const auto shows = [&](int slot) {
    return changes.isShowable(slot) && (!filtered || passesFilters(columns, slot));
  };
  // Filtered in the order of the slots, the rows are read where they lie in the store, not
  // all over it as the loaded order visits them: a large list filters several times faster.
  std::vector<char> passing;
  if (filtered && !loadedOrder_.empty()) {
    passing.resize(arranged);
    for (size_t slot = 0; slot < arranged; ++slot) passing[slot] = shows(int(slot));
  }
  const auto consider = [&](int slot) {
    if (passing.empty() ? shows(slot) : passing[size_t(slot)] != 0) candidates.push_back(slot);
  };
  // The loaded order lists every slot up to the highest it names; slots added later follow.
  for (int slot : loadedOrder_)
    if (size_t(slot) < arranged) consider(slot);
  for (size_t slot = loadedOrder_.size(); slot < arranged; ++slot) consider(int(slot));
  if (!sortKeys_.isEmpty()) sort(columns, candidates);
  shown_ = std::move(candidates);
  // rowOf() rebuilds positions_ on its next call.
  positionsValid_ = false;
}

// Clears the cached text ranks too, so the next sort computes them again.
void RowArrangement::clear() {
  loadedOrder_.clear();
  shown_.clear();
  positions_.clear();
  positionsValid_ = false;
  slotCount_ = 0;
  ranks_.clear();
}

// An empty filter text, or a filter on a column the store does not have, lets the row through.
bool RowArrangement::passesFilters(const ColumnStore& columns, int slot) const {
  if (rowFilter_ && !rowFilter_(columns.row(slot))) return false;
  for (auto it = columnFilters_.cbegin(); it != columnFilters_.cend(); ++it)
    if (!it.value().isEmpty() && columns.isColumn(it.key()) &&
        !columns.textContains(slot, it.key(), it.value()))
      return false;
  return true;
}

// The reserve lets no push_back move `calculated`, so each pointer taken by &calculated.back()
// stays valid. Keys on unknown columns or pictures are skipped. The sort is stable, so rows that
// tie on every key keep the loaded order.
void RowArrangement::sort(const ColumnStore& columns, std::vector<int>& candidates) {
  std::vector<std::vector<qint32>> calculated;
  calculated.reserve(size_t(sortKeys_.size()));
  std::vector<KeyOrder> keys;
  for (const SortKey& key : sortKeys_) {
    if (!columns.isColumn(key.column)) continue;
    KeyOrder order;
    order.descending = key.order == Qt::DescendingOrder;
    if (columns.isCalculated(key.column)) {
      calculated.push_back(calculatedRanks(columns, key.column, candidates));
      order.ranks = &calculated.back();
    } else if (columns.kind(key.column) == FieldKind::Text) {
      order.ranks = &textRanks(columns, key.column);
    } else if (columns.kind(key.column) != FieldKind::Blob) {
      order.values = &columns.values(key.column);
    } else {
      continue;
    }
    keys.push_back(order);
  }
  std::stable_sort(candidates.begin(), candidates.end(), [&keys](int a, int b) {
    for (const KeyOrder& key : keys)
      if (const int result = key.compare(a, b); result != 0) return key.descending ? result > 0 : result < 0;
    return false;
  });
}

// Null slots are left out of the ranking and keep -1, so they sort first. The stored texts are
// narrow or wide, and the view type follows their form.
const std::vector<qint32>& RowArrangement::textRanks(const ColumnStore& columns, int column) {
  Ranks& cached = ranks_[column];
  if (cached.version == columns.version(column) && cached.bySlot.size() == columns.slotCount())
    return cached.bySlot;
  const StoredColumn& values = columns.values(column);
  std::vector<int> held;
  held.reserve(values.size());
  for (size_t slot = 0; slot < values.size(); ++slot)
    if (!values.isNull(slot)) held.push_back(int(slot));
  const std::vector<qint32> ranks = values.textIsWide() ? heldTextRanks<QStringView>(values, held)
                                                        : heldTextRanks<QLatin1StringView>(values, held);
  cached.bySlot.assign(values.size(), -1);
  for (size_t i = 0; i < held.size(); ++i) cached.bySlot[size_t(held[i])] = ranks[i];
  cached.version = columns.version(column);
  return cached.bySlot;
}

// Gives -1 for a slot out of range or one not shown.
int RowArrangement::rowOf(int slot) const {
  if (slot < 0 || size_t(slot) >= slotCount_) return -1;
  if (!positionsValid_) {
    positions_.assign(slotCount_, -1);
    for (size_t row = 0; row < shown_.size(); ++row) positions_[size_t(shown_[row])] = int(row);
    positionsValid_ = true;
  }
  return positions_[size_t(slot)];
}

// The slot goes to the end of the shown rows; a valid map is grown and updated in place rather
// than rebuilt.
void RowArrangement::appendRow(int slot) {
  slotCount_ = std::max(slotCount_, size_t(slot) + 1);
  shown_.push_back(slot);
  if (positionsValid_) {
    positions_.resize(slotCount_, -1);
    positions_[size_t(slot)] = int(shown_.size()) - 1;
  }
}

// `row` is a position in shown_. Every later row moves up one, so the map is rebuilt on the next
// rowOf().
void RowArrangement::removeRow(int row) {
  shown_.erase(shown_.begin() + row);
  positionsValid_ = false;
}

}  // namespace platform

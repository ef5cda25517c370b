/*
 * Tracks, beside a ColumnStore, each slot's unsaved state: states_ holds one SlotState per slot,
 * originals_ the values a modified slot had before editing, setColumns_ the columns given to an
 * inserted slot, and pending_ the slots a save must write. reset follows a load and appendSlot
 * each slot the store appends; a save writes inWritingOrder() and passes what it wrote to accept,
 * while cancel puts the originals back.
 */
#include "platform/batch/PendingChanges.h"

#include <algorithm>

#include "platform/batch/ColumnStore.h"

namespace platform {

void PendingChanges::reset(size_t count) {
  states_.assign(count, SlotState::Unchanged);
  originals_.clear();
  setColumns_.clear();
  pending_.clear();
}

int PendingChanges::appendSlot() {
  states_.push_back(SlotState::Unchanged);
  return int(states_.size()) - 1;
}

bool PendingChanges::isShowable(int slot) const {
  const SlotState state = states_[size_t(slot)];
  // Deleted slots wait for a save, Gone ones are dropped for good; neither shows.
  return state != SlotState::Deleted && state != SlotState::Gone;
}

std::vector<int> PendingChanges::inWritingOrder() const {
  std::vector<int> order(pending_.cbegin(), pending_.cend());
  const auto rank = [this](int slot) {
    switch (states_[size_t(slot)]) {
      case SlotState::Deleted:
        return 0;
      case SlotState::Modified:
        return 1;
      default:
        return 2;
    }
  };
  std::sort(order.begin(), order.end(),
            [&rank](int a, int b) { return rank(a) != rank(b) ? rank(a) < rank(b) : a < b; });
  return order;
}

QList<int> PendingChanges::setColumns(int slot) const {
  QList<int> columns = setColumns_.value(slot).values();
  std::sort(columns.begin(), columns.end());
  return columns;
}

void PendingChanges::setState(int slot, SlotState state) {
  states_[size_t(slot)] = state;
  // Unchanged and Gone slots leave pending_; every other state puts the slot in it.
  if (state == SlotState::Unchanged || state == SlotState::Gone)
    pending_.remove(slot);
  else
    pending_.insert(slot);
}

void PendingChanges::insert(ColumnStore& columns, int slot, const QHash<int, QVariant>& values) {
  setState(slot, SlotState::Inserted);
  QSet<int>& set = setColumns_[slot];
  for (auto it = values.cbegin(); it != values.cend(); ++it) {
    columns.set(slot, it.key(), it.value());
    set.insert(it.key());
  }
}

bool PendingChanges::edit(ColumnStore& columns, int slot, int column, const QVariant& value) {
  // Setting a value the cell already holds changes nothing and returns false.
  if (columns.holds(slot, column, value)) return false;
  // An inserted slot has no stored row to compare with, so only the columns set are noted.
  if (state(slot) == SlotState::Inserted) {
    columns.set(slot, column, value);
    setColumns_[slot].insert(column);
    return true;
  }
  QHash<int, QVariant>& originals = originals_[slot];
  if (!originals.contains(column)) originals.insert(column, columns.value(slot, column));
  columns.set(slot, column, value);
  // Editing back to the saved value drops that original: A to B and back to A leaves no originals,
  // so the slot returns to Unchanged.
  if (columns.holds(slot, column, originals.value(column))) originals.remove(column);
  if (originals.isEmpty()) {
    originals_.remove(slot);
    setState(slot, SlotState::Unchanged);
  } else {
    setState(slot, SlotState::Modified);
  }
  return true;
}

void PendingChanges::hold(ColumnStore& columns, int slot, int column) {
  // Marks a column to be written without changing its value; inserted, deleted and gone slots are
  // left as they are.
  if (state(slot) != SlotState::Unchanged && state(slot) != SlotState::Modified) return;
  QHash<int, QVariant>& originals = originals_[slot];
  if (!originals.contains(column)) originals.insert(column, columns.value(slot, column));
  setState(slot, SlotState::Modified);
}

void PendingChanges::remove(int slot) {
  // A slot inserted and never saved has nothing to delete, so it goes straight to Gone.
  if (state(slot) == SlotState::Inserted) {
    setColumns_.remove(slot);
    setState(slot, SlotState::Gone);
  } else {
    setState(slot, SlotState::Deleted);
  }
}

void PendingChanges::forget(int slot) {
  originals_.remove(slot);
  setColumns_.remove(slot);
  setState(slot, SlotState::Gone);
}

void PendingChanges::takeAsStored(int slot) {
  originals_.remove(slot);
  setColumns_.remove(slot);
  setState(slot, SlotState::Unchanged);
}

void PendingChanges::cancel(ColumnStore& columns) {
  for (int slot : std::as_const(pending_)) {
    // Inserted slots become Gone; every other pending slot, deleted ones included, gets its
    // originals back and becomes Unchanged.
    if (states_[size_t(slot)] == SlotState::Inserted) {
      states_[size_t(slot)] = SlotState::Gone;
      continue;
    }
    const QHash<int, QVariant> originals = originals_.value(slot);
    for (auto it = originals.cbegin(); it != originals.cend(); ++it) columns.set(slot, it.key(), it.value());
    states_[size_t(slot)] = SlotState::Unchanged;
  }
  pending_.clear();
  originals_.clear();
  setColumns_.clear();
}

void PendingChanges::accept(ColumnStore& columns, const std::vector<WrittenRow>& written) {
  for (const WrittenRow& row : written) {
    const int slot = row.slot;
    switch (row.state) {
      case SlotState::Deleted:
        originals_.remove(slot);
        setState(slot, SlotState::Gone);
        break;
      case SlotState::Modified: {
        QHash<int, QVariant>& originals = originals_[slot];
        for (auto it = row.values.cbegin(); it != row.values.cend(); ++it) {
          // A column still holding the written value counts as saved; one edited again since then
          // keeps the written value as its new original.
          if (columns.holds(slot, it.key(), it.value()))
            originals.remove(it.key());
          else
            originals.insert(it.key(), it.value());
        }
        // Columns of other tables (a joined name) are shown, never written: saved as they are.
        originals.removeIf([&columns](const auto& original) { return !columns.isWritten(original.key()); });
        if (originals.isEmpty()) {
          originals_.remove(slot);
          setState(slot, SlotState::Unchanged);
        }
        break;
      }
      case SlotState::Inserted:
        // The values given back for an inserted row are set into the store before the slot counts
        // as stored.
        for (auto it = row.values.cbegin(); it != row.values.cend(); ++it)
          columns.set(slot, it.key(), it.value());
        setColumns_.remove(slot);
        setState(slot, SlotState::Unchanged);
        break;
      default:
        break;
    }
  }
}

}  // namespace platform

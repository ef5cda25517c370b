#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QVariant>
#include <vector>

namespace platform {

class ColumnStore;

// Where a slot stands with regard to the database. A deleted slot is not shown and waits to
// be deleted; a gone slot (a new row deleted again, a saved deletion) is nothing any more.
enum class SlotState : quint8 { Unchanged, Inserted, Modified, Deleted, Gone };

// What a save wrote for one pending slot: the columns written (updates) or read back (the key
// and defaults of inserts).
struct WrittenRow {
  int slot = -1;
  SlotState state = SlotState::Unchanged;
  QHash<int, QVariant> values;
};

// The pending edits, inserts and deletes of a batch table's slots: each slot's state, the
// original values of the columns edited in loaded rows, and the columns set in new rows.
class PendingChanges {
 public:
  // `count` slots as loaded, nothing pending.
  void reset(size_t count);
  int appendSlot();
  size_t slotCount() const { return states_.size(); }

  SlotState state(int slot) const { return states_[size_t(slot)]; }
  // Neither deleted nor gone.
  bool isShowable(int slot) const;
  bool isEmpty() const { return pending_.isEmpty(); }
  // Pending slots in the order a save writes them: deletions first (so a new row may take a
  // deleted row's unique code), then edits, then new rows; by slot within each.
  std::vector<int> inWritingOrder() const;
  // Columns edited in a loaded row, with their values as loaded (or as last saved).
  QHash<int, QVariant> originals(int slot) const { return originals_.value(slot); }
  // Columns given a value in a new row, in column order.
  QList<int> setColumns(int slot) const;

  // A new row holding `values`.
  void insert(ColumnStore& columns, int slot, const QHash<int, QVariant>& values);
  // Changes a value and keeps track of it. Typing a loaded value back makes the column (and
  // maybe the row) unchanged again. False when the cell already holds the value.
  bool edit(ColumnStore& columns, int slot, int column, const QVariant& value);
  // Keeps a column of a loaded row pending at the value it holds: the save writes it and finds
  // the row only while the database still holds that value. Nothing for a new row.
  void hold(ColumnStore& columns, int slot, int column);
  void remove(int slot);
  // A loaded row the database no longer holds: not shown, nothing to write.
  void forget(int slot);
  // A row read again as stored: nothing of it pending any more.
  void takeAsStored(int slot);
  // Back to the loaded rows: edits undone, new rows gone, deleted rows back.
  void cancel(ColumnStore& columns);
  // After the commit of a save: what was written is no longer pending; a row edited again
  // since it was written stays pending against what was written.
  void accept(ColumnStore& columns, const std::vector<WrittenRow>& written);

 private:
  void setState(int slot, SlotState state);

  std::vector<SlotState> states_;
  QHash<int, QHash<int, QVariant>> originals_;  // slot → column → value as loaded
  QHash<int, QSet<int>> setColumns_;            // new slot → columns given a value
  QSet<int> pending_;
};

}  // namespace platform

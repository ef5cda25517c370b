/*
 * Stores sheet cells sparsely. Each non-empty cell is a Cell record holding its row, its column
 * and a reference to its text. That text is either packed as UTF-8 in 1 MiB blocks or taken from
 * the workbook's shared table. Readers add cells through readCell and readSharedCell in any order,
 * then call finishReading, which sorts the cells by row and then column and keeps the last
 * duplicate. Lookups binary-search that order. The store is held through a shared_ptr, so copies
 * of a sheet share it, while the operator's corrections sit in a hash per sheet under the same
 * keys and are laid over the stored cells on every read.
 */
#include "platform/sheet/Workbook.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

constexpr qsizetype kBlockBytes = qsizetype(1) << 20;
// A place packs three fields as block<<37 | offset<<17 | length: 20 offset bits span a 1 MiB
// block, and 17 length bits hold up to 131071 bytes.
constexpr int kOffsetBits = 20;
constexpr int kLengthBits = 17;
// A cell's text in UTF-8 never exceeds three bytes per UTF-16 unit.
static_assert(3 * WorkbookSheet::kMaximumTextLength < (1 << kLengthBits));

}  // namespace

quint64 PackedTexts::add(QStringView text) {
  // Cutting to the cell maximum before encoding keeps the length within its 17 bits, as the
  // assertion above guarantees.
  const QByteArray utf8 = text.left(WorkbookSheet::kMaximumTextLength).toUtf8();
  const qsizetype length = utf8.size();
  // A text that does not fit in the rest of the current block starts a new one, so no text spans
  // two blocks and the old block's tail stays unused.
  if (blocks_.empty() || blockUsed_ + length > kBlockBytes) {
    blocks_.push_back(std::make_unique<char[]>(size_t(kBlockBytes)));
    blockUsed_ = 0;
  }
  std::memcpy(blocks_.back().get() + blockUsed_, utf8.constData(), size_t(length));
  const quint64 block = quint64(blocks_.size() - 1);
  // For example, block 2 at offset 100 with 5 bytes gives (2<<37) | (100<<17) | 5.
  const quint64 place =
      block << (kOffsetBits + kLengthBits) | quint64(blockUsed_) << kLengthBits | quint64(length);
  blockUsed_ += length;
  return place;
}

QString PackedTexts::at(quint64 place) const {
  const quint64 block = place >> (kOffsetBits + kLengthBits);
  const quint64 offset = (place >> kLengthBits) & ((quint64(1) << kOffsetBits) - 1);
  const quint64 length = place & ((quint64(1) << kLengthBits) - 1);
  // A place naming a block that is not held gives an empty text instead of reading outside the
  // blocks.
  if (block >= blocks_.size()) return {};
  return QString::fromUtf8(blocks_[size_t(block)].get() + offset, qsizetype(length));
}

qsizetype PackedTexts::bytesAt(quint64 place) {
  return qsizetype(place & ((quint64(1) << kLengthBits) - 1));
}

qsizetype SharedTexts::bytesAt(qsizetype index) const {
  // An index outside the table counts as 0 bytes, which readSharedCell treats as an empty cell.
  return index >= 0 && index < size() ? PackedTexts::bytesAt(places_[size_t(index)]) : 0;
}

QString SharedTexts::at(qsizetype index) const {
  return index >= 0 && index < size() ? texts_.at(places_[size_t(index)]) : QString();
}

WorkbookSheet::WorkbookSheet(QString sheetName, const QList<QStringList>& rows) : name(std::move(sheetName)) {
  for (int row = 0; row < rows.size(); ++row)
    for (int column = 0; column < rows.at(row).size(); ++column)
      readCell(column, row, rows.at(row).at(column));
  // The given rows go through the same path as a file's cells and are then sorted, so the sheet is
  // ready for lookups.
  finishReading();
}

WorkbookSheet::Store& WorkbookSheet::writable() {
  // The store is created on the first write; the const accessors treat a missing store as an empty
  // sheet.
  if (!store_) store_ = std::make_shared<Store>();
  return *store_;
}

bool WorkbookSheet::storeCell(int column, int row, bool shared, quint64 text) {
  Store& store = writable();
  if (!store.cells.empty()) {
    const Cell& last = store.cells.back();
    // A cell that is not strictly after the previous one in row-then-column order marks the cells
    // for sorting; for example, (row 2, column 5) followed by (row 1, column 9), or by (row 2,
    // column 5) again.
    if (keyOf(column, row) <= keyOf(int(last.column), int(last.row))) store.inOrder = false;
  }
  store.cells.push_back(Cell{quint32(row), quint32(column), shared ? 1u : 0u, text});
  store.columns = std::max(store.columns, column + 1);
  return true;
}

bool WorkbookSheet::readCell(int column, int row, QStringView text) {
  if (column < 0 || column >= kMaximumColumns || row < 0 || row >= kMaximumRows) return false;
  if (text.size() > kMaximumTextLength) return false;
  // An empty text is accepted but not stored, so an empty cell costs nothing.
  if (text.isEmpty()) return true;
  return storeCell(column, row, false, writable().texts.add(text));
}

bool WorkbookSheet::readSharedCell(int column, int row, qsizetype sharedIndex) {
  if (column < 0 || column >= kMaximumColumns || row < 0 || row >= kMaximumRows) return false;
  Store& store = writable();
  // A shared cell needs setSharedTexts to have been called first; with no table, or with an index
  // outside it, the cell is refused.
  if (!store.shared || sharedIndex < 0 || sharedIndex >= store.shared->size()) return false;
  const qsizetype bytes = store.shared->bytesAt(sharedIndex);
  if (bytes == 0) return true;
  // Each shared cell adds its text's bytes, so one text shown by many cells is charged once per
  // cell.
  store.sharedTextBytes += bytes;
  return storeCell(column, row, true, quint64(sharedIndex));
}

void WorkbookSheet::setSharedTexts(std::shared_ptr<const SharedTexts> shared) {
  writable().shared = std::move(shared);
}

void WorkbookSheet::finishReading() {
  // Returns at once when there is no store or the cells came in order, so calling this again on a
  // sorted sheet does nothing.
  if (!store_ || store_->inOrder) return;
  std::vector<Cell>& cells = store_->cells;
  // A later cell in the same place wins, as the last one written.
  std::stable_sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) {
    return keyOf(int(a.column), int(a.row)) < keyOf(int(b.column), int(b.row));
  });
  std::vector<Cell> unique;
  unique.reserve(cells.size());
  for (const Cell& cell : cells) {
    // The stable sort keeps cells with equal keys in reading order, so overwriting with each later
    // one leaves the last one written.
    if (!unique.empty() && unique.back().row == cell.row && unique.back().column == cell.column)
      unique.back() = cell;
    else
      unique.push_back(cell);
  }
  cells.swap(unique);
  store_->inOrder = true;
}

qint64 WorkbookSheet::storedBytes() const {
  if (!store_) return 0;
  // Counts the capacity of the cell vector, the whole 1 MiB blocks of the sheet's own texts and
  // the shared bytes charged per cell; the shared table itself is not added here.
  return qint64(store_->cells.capacity() * sizeof(Cell)) + store_->texts.bytes() + store_->sharedTextBytes;
}

const WorkbookSheet::Cell* WorkbookSheet::storedCell(int column, int row) const {
  if (!store_) return nullptr;
  const std::vector<Cell>& cells = store_->cells;
  const quint64 key = keyOf(column, row);
  // The binary search relies on the row-then-column order that finishReading leaves.
  const auto found = std::lower_bound(cells.begin(), cells.end(), key, [](const Cell& cell, quint64 wanted) {
    return keyOf(int(cell.column), int(cell.row)) < wanted;
  });
  if (found == cells.end() || keyOf(int(found->column), int(found->row)) != key) return nullptr;
  return &*found;
}

QString WorkbookSheet::textOf(const Cell& cell) const {
  // Only called for a stored cell, so store_ exists; a shared cell's text field holds the table
  // index, not a place.
  return cell.shared ? store_->shared->at(qsizetype(cell.text)) : store_->texts.at(cell.text);
}

QString WorkbookSheet::cell(int column, int row) const {
  if (column < 0 || column >= kMaximumColumns || row < 0 || row >= kMaximumRows) return {};
  if (!edits_.isEmpty()) {
    // A correction, even an empty one, hides the stored cell in its place.
    const auto edit = edits_.constFind(keyOf(column, row));
    if (edit != edits_.constEnd()) return *edit;
  }
  const Cell* stored = storedCell(column, row);
  return stored ? textOf(*stored) : QString();
}

void WorkbookSheet::setCell(int column, int row, const QString& text) {
  if (column < 0 || column >= kMaximumColumns || row < 0 || row >= kMaximumRows) return;
  // An empty text is kept as an edit rather than removed, so that it can clear a stored cell.
  edits_.insert(keyOf(column, row), text.left(kMaximumTextLength));
}

int WorkbookSheet::usedRowCount() const {
  // The last stored row, unless the operator emptied it, or a later row the operator filled.
  int row = -1;
  if (store_ && !store_->cells.empty()) row = int(store_->cells.back().row);
  for (auto edit = edits_.cbegin(); edit != edits_.cend(); ++edit)
    if (!edit->isEmpty()) row = std::max(row, int(edit.key() / kMaximumColumns));
  // Walks down from the highest candidate row until rowTexts finds a row with text. If the
  // operator emptied every cell of the last stored row, the search moves to the next lower row
  // that holds a stored cell or a non-empty edit.
  while (row >= 0) {
    if (!rowTexts(row).isEmpty()) return row + 1;
    // The next lower row holding anything.
    int below = -1;
    if (store_) {
      const std::vector<Cell>& cells = store_->cells;
      // Cells are sorted by row first, so the cell just before this row's first cell belongs to
      // the highest lower row.
      const auto first = std::lower_bound(cells.begin(), cells.end(), quint32(row),
                                          [](const Cell& cell, quint32 wanted) { return cell.row < wanted; });
      if (first != cells.begin()) below = int(std::prev(first)->row);
    }
    for (auto edit = edits_.cbegin(); edit != edits_.cend(); ++edit) {
      const int editRow = int(edit.key() / kMaximumColumns);
      if (!edit->isEmpty() && editRow < row) below = std::max(below, editRow);
    }
    row = below;
  }
  return 0;
}

int WorkbookSheet::columnCount() const {
  // Edits that empty cells never lower the stored count; only non-empty edits can raise it.
  int columns = store_ ? store_->columns : 0;
  for (auto edit = edits_.cbegin(); edit != edits_.cend(); ++edit)
    if (!edit->isEmpty()) columns = std::max(columns, int(edit.key() % kMaximumColumns) + 1);
  return columns;
}

QStringList WorkbookSheet::rowTexts(int row) const {
  QStringList texts;
  forEachCellOfRows(row, row + 1, [&](int, int column, const QString& text) {
    while (texts.size() < column) texts.append(QString());
    texts.append(text);
  });
  return texts;
}

void WorkbookSheet::forEachCell(
    const std::function<void(int row, int column, const QString& text)>& visit) const {
  forEachCellOfRows(0, kMaximumRows, visit);
}

void WorkbookSheet::forEachCellOfRows(
    int firstRow, int endRow,
    const std::function<void(int row, int column, const QString& text)>& visit) const {
  // The edits in the range are sorted by key so that they can be merged with the sorted stored
  // cells in one pass.
  std::vector<quint64> editKeys;
  for (auto edit = edits_.cbegin(); edit != edits_.cend(); ++edit) {
    const int row = int(edit.key() / kMaximumColumns);
    if (row >= firstRow && row < endRow) editKeys.push_back(edit.key());
  }
  std::sort(editKeys.begin(), editKeys.end());
  auto nextEdit = editKeys.cbegin();
  const auto visitEditsBefore = [&](quint64 key) {
    for (; nextEdit != editKeys.cend() && *nextEdit < key; ++nextEdit) {
      // Empty edits are not visited: they only hide the stored cell in the same place.
      const QString& text = edits_.value(*nextEdit);
      if (!text.isEmpty()) visit(int(*nextEdit / kMaximumColumns), int(*nextEdit % kMaximumColumns), text);
    }
  };
  if (store_) {
    const std::vector<Cell>& cells = store_->cells;
    auto cell = std::lower_bound(cells.begin(), cells.end(), quint32(firstRow),
                                 [](const Cell& stored, quint32 wanted) { return stored.row < wanted; });
    for (; cell != cells.end() && int(cell->row) < endRow; ++cell) {
      const quint64 key = keyOf(int(cell->column), int(cell->row));
      visitEditsBefore(key);
      if (nextEdit != editKeys.cend() && *nextEdit == key) continue;  // the correction comes next
      visit(int(cell->row), int(cell->column), textOf(*cell));
    }
  }
  // keyOf(0, kMaximumRows) lies past every cell, so this visits the edits left after the last
  // stored cell.
  visitEditsBefore(keyOf(0, kMaximumRows));
}

}  // namespace platform

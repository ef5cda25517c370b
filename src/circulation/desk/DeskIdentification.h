#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

#include "circulation/desk/DeskPrompts.h"
#include "circulation/desk/DeskRows.h"
#include "circulation/desk/LendingDeskKind.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

namespace circulation {

// What a desk says when a reader look-up finds more than it should or less than it did.
struct ReaderLookupTexts {
  QString duplicateBarCode;
  // A reader chosen in the picker but deleted since: with a text, it is shown and the reader
  // identified before stays; without one, the reader is dropped silently.
  QString vanished;
};

// The reader and the item a desk has identified, as the librarian typed or picked them: the
// reader refused for a state above 0, the item with its counts as read. Look-ups throw
// db::DbError and leave what was identified before.
class DeskIdentification {
 public:
  // `prompts` (not owned, never null) shows the look-ups' messages.
  DeskIdentification(const db::Database& database, const LendingDeskKind& kind, DeskPrompts* prompts,
                     ReaderLookupTexts readerTexts);

  // Called whenever a reader is taken or dropped.
  void setReaderChanged(std::function<void()> handler) { readerChanged_ = std::move(handler); }

  // Leaving "读者条码" / "读者编号" with `typed` in it, and a reader chosen in the picker.
  void findReaderByBarCode(const QString& typed);
  void findReaderByCode(const QString& typed);
  void chooseReader(int readerId);

  bool hasReader() const { return reader_.has_value(); }
  const ReaderRow& reader() const { return *reader_; }
  QString readerBarCodeBox() const { return readerBarCodeBox_; }
  QString readerCodeBox() const { return readerCodeBox_; }

  // Leaving "…条码" / "…编号", and an item chosen in the picker.
  void findItemByBarCode(const QString& typed);
  void findItemByCode(const QString& typed);
  void chooseItem(int itemId);
  const ItemPanel& item() const { return item_; }
  // The identified item's counts read again (the item kept when it is gone).
  void refreshItemCounts();
  void setItemCounts(int copiesHeld, int copiesLent, int copiesReserved);

 private:
  enum class TypedBox { BarCode, Code };
  void identifyReader(const QString& column, const QString& typed, TypedBox box,
                      const QString& duplicateMessage);
  static ReaderRow readerRow(db::Query& query);
  // Shows the message of a reader's state above 0; true when the state refuses the reader.
  bool refusedForState(const ReaderRow& row);
  void takeReader(const ReaderRow& row);
  void clearReader(TypedBox typedBox);
  void dropReader();
  void identifyItem(const QString& column, const QString& typed, TypedBox box);
  std::optional<ItemPanel> readItem(const QString& column, const QVariant& value) const;

  db::Database database_;
  const LendingDeskKind& kind_;
  DeskPrompts* prompts_;
  ReaderLookupTexts readerTexts_;
  std::function<void()> readerChanged_;

  std::optional<ReaderRow> reader_;
  QString readerBarCodeBox_;
  QString readerCodeBox_;
  ItemPanel item_;
};

}  // namespace circulation

#pragma once

#include <QString>
#include <functional>

#include "platform/db/Database.h"

class QGridLayout;
class QLineEdit;
class QWidget;

namespace platform {
class ButtonLineEdit;
}

namespace circulation {

class DeskIdentification;
class DeskLookups;
class PickerForm;

// The boxes a desk window identifies its item with, named as both windows name them:
// "…条码" and "…编号" typed in, "…名称" with its "…" picker, the issue of a periodical and the
// counts. They look the item up in the desk's identification and show what it found.
class DeskItemBoxes {
 public:
  QLineEdit* TSBarCodeTextEdit = nullptr;
  QLineEdit* TSCodeTextEdit = nullptr;
  platform::ButtonLineEdit* TsNameButtonEdit = nullptr;
  QLineEdit* QKNDTextEdit = nullptr;  // periodical issues only
  QLineEdit* QKQHTextEdit = nullptr;
  QLineEdit* TSKCZLTextEdit = nullptr;
  QLineEdit* TSJYSLTextEdit = nullptr;
  QLineEdit* TSYYSLTextEdit = nullptr;
  QLineEdit* TSSYSLTextEdit = nullptr;  // "剩余数量", where the window adds it

 protected:
  // Where the boxes look up and pick, and where they show a failure.
  struct ItemSource {
    QWidget* window = nullptr;
    db::Database database;
    DeskIdentification* identification = nullptr;
    std::function<PickerForm&(const db::Database& database, QWidget* caller)> picker;
    DeskLookups* lookups = nullptr;
  };

  // Adds the boxes to `form` from its first row, two to a row, with "期刊年度" and "期刊期号"
  // when `issues`; returns the row of "预约数量", whose second place is the window's.
  int addItemBoxes(QGridLayout* form, const QString& itemWord, bool issues, const ItemSource& source);
  void showItem();
  void showItemCounts();
  // After an operation, done or refused: the focus in the item's barcode box, its panel shown
  // and its text selected, so the next scan replaces it and neither a second Enter nor that
  // scan can reach the operation's button again.
  void awaitNextScan();

 private:
  void lookUpItem(void (DeskIdentification::*find)(const QString&), const QLineEdit* box);
  void pickItem();

  ItemSource source_;
};

}  // namespace circulation

#pragma once

#include <QList>
#include <QPair>
#include <functional>

#include "circulation/pickers/PickerForm.h"

namespace platform {
class CurrentRowEditors;
}  // namespace platform

namespace documents {

// The picker of an order a voucher is filled from ("选择图书订单", "选择期刊订单"): the orders
// not yet complete, read once when the picker is made and kept for the run (orders received or
// terminated later keep what they had then), and beside the list the whole current order in
// its window's panel, read-only, to be read before choosing.
class OrderPicker : public circulation::PickerForm {
  Q_OBJECT

 public:
  // The order panel over the picker's current row.
  using PanelMaker = std::function<QWidget*(platform::CurrentRowEditors& editors, QWidget* parent)>;

  OrderPicker(const db::Database& database, circulation::PickerListing listing, circulation::PickerLook look,
              const PanelMaker& panel, QWidget* parent = nullptr);
  ~OrderPicker() override;

  // The listing of `statement` over the order table `table` with its list's columns (field and
  // title).
  static circulation::PickerListing listing(const QString& table, const QString& statement,
                                            const QStringList& dateColumns,
                                            const QList<QPair<QString, QString>>& columns);

 private:
  platform::CurrentRowEditors* editors_;
};

}  // namespace documents

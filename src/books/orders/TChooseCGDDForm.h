#pragma once

#include "documents/OrderPicker.h"

namespace books {

// "选择图书订单": the book orders not yet complete, from which an accession voucher is filled.
class TChooseCGDDForm : public documents::OrderPicker {
  Q_OBJECT

 public:
  explicit TChooseCGDDForm(const db::Database& database, QWidget* parent = nullptr);

  // The program's one order picker, made on the calling window's connection the first time;
  // `caller` is any widget of that window.
  static TChooseCGDDForm& instance(const db::Database& database, QWidget* caller);
};

}  // namespace books

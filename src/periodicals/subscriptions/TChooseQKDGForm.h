#pragma once

#include "documents/OrderPicker.h"

namespace periodicals {

// "选择期刊订单": the subscriptions not yet complete, from which a check-in voucher is filled.
class TChooseQKDGForm : public documents::OrderPicker {
  Q_OBJECT

 public:
  explicit TChooseQKDGForm(const db::Database& database, QWidget* parent = nullptr);

  // The program's one subscription picker, made on the calling window's connection the first
  // time; `caller` is any widget of that window.
  static TChooseQKDGForm& instance(const db::Database& database, QWidget* caller);
};

}  // namespace periodicals

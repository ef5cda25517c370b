#pragma once

#include "circulation/pickers/PickerForm.h"

namespace platform {
class CurrentRowEditors;
}  // namespace platform

namespace books {

// "选择图书订单": the book orders not yet complete, from which an accession voucher is filled.
// Read once when the picker is made and kept for the run: orders received or terminated later
// keep the state and received copies they had then.
class TChooseCGDDForm : public circulation::PickerForm {
  Q_OBJECT

 public:
  explicit TChooseCGDDForm(const db::Database& database, QWidget* parent = nullptr);
  ~TChooseCGDDForm() override;

  // The program's one order picker, made on the calling window's connection the first time;
  // `caller` is any widget of that window.
  static TChooseCGDDForm& instance(const db::Database& database, QWidget* caller);

 private:
  platform::CurrentRowEditors* editors_;
};

}  // namespace books

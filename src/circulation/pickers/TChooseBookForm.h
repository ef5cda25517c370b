#pragma once

#include "circulation/pickers/PickerForm.h"

namespace circulation {

// "选择图书": every book, for the book desk, the book reservations and the book withdrawal.
// Callers read "id" from the chosen row and read the book again for its present counters.
class TChooseBookForm : public PickerForm {
  Q_OBJECT

 public:
  explicit TChooseBookForm(const db::Database& database, QWidget* parent = nullptr);

  // The program's one book picker, made on the calling window's connection the first time;
  // `caller` is any widget of that window.
  static TChooseBookForm& instance(const db::Database& database, QWidget* caller);
};

}  // namespace circulation

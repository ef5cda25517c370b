#pragma once

#include "circulation/pickers/PickerForm.h"

namespace circulation {

// "选择读者": every reader, coloured by state, for the lending desks and the reservation
// windows. Callers read "id" and "State" from the chosen row; the state is the one read when
// the picker was made, so a caller that acts on it reads the reader again by id.
class TChooseReaderForm : public PickerForm {
  Q_OBJECT

 public:
  explicit TChooseReaderForm(const db::Database& database, QWidget* parent = nullptr);

  // The program's one reader picker, made on the calling window's connection the first time;
  // `caller` is any widget of that window.
  static TChooseReaderForm& instance(const db::Database& database, QWidget* caller);
};

}  // namespace circulation

#pragma once

#include "circulation/pickers/PickerForm.h"

namespace circulation {

// "选择期刊": every periodical issue, for the periodical desk, the periodical reservations,
// the periodical withdrawal and the binding. Callers read "id" from the chosen row.
class TChooseQKForm : public PickerForm {
  Q_OBJECT

 public:
  explicit TChooseQKForm(const db::Database& database, QWidget* parent = nullptr);

  // The program's one periodical picker, made on the calling window's connection the first time;
  // `caller` is any widget of that window.
  static TChooseQKForm& instance(const db::Database& database, QWidget* caller);
};

}  // namespace circulation

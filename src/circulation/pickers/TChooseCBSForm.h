#pragma once

#include <QString>
#include <QVariantHash>
#include <optional>

#include "circulation/pickers/PickerForm.h"

namespace circulation {

// "选择出版社": the publishers, by ISBN prefix, for the book and periodical windows. The list is
// read when the picker is made; publishers added afterwards show after the program restarts.
class TChooseCBSForm : public PickerForm {
  Q_OBJECT

 public:
  // What takes the chosen publisher: a book takes its name and its ISBN prefix, a periodical
  // its name only.
  enum class Taker { Book, Periodical };

  explicit TChooseCBSForm(const db::Database& database, QWidget* parent = nullptr);

  // The program's one publisher picker, made on the calling window's connection the first
  // time; `caller` is any widget of that window.
  static TChooseCBSForm& instance(const db::Database& database, QWidget* caller);

  // Shows the picker; when the operator confirms a publisher, the fields the taker's row
  // sets from it (field → value): CBSMC, and for a book ISBN, which replaces what was typed
  // there. Nothing after "放弃", the close box or on an empty list.
  static std::optional<QVariantHash> chooseFor(Taker taker, const db::Database& database, QWidget* caller);

  // The fields the taker's row sets from the chosen publisher; none when no row was chosen.
  std::optional<QVariantHash> chosenFieldsFor(Taker taker) const;
};

}  // namespace circulation

/*
 * Builds the reader picker over the shared readers listing. Each row is coloured by its State
 * through ReaderStates, and a legend shows the same colours.
 */
#include "circulation/pickers/TChooseReaderForm.h"

#include "circulation/pickers/PickerKeeper.h"
#include "circulation/pickers/ReaderStates.h"

namespace circulation {

namespace {

PickerLook readerLook() {
  PickerLook look;
  look.objectName = QStringLiteral("ChooseReaderForm");
  look.caption = QStringLiteral("选择读者");
  look.gridName = QStringLiteral("dzdaDBGridEh");
  look.frozenColumns = 2;
  // Each row's colour is looked up from that row's State value in the list's model.
  look.rowColour = [](const PickerList& list, int row) {
    return ReaderStates::colour(list.model()->value(row, QStringLiteral("State")));
  };
  // One legend entry for each state from 0 through 4, with the same name and colour the rows use.
  for (int state = 0; state <= 4; ++state)
    look.legend.append({ReaderStates::name(state), ReaderStates::colour(state)});
  return look;
}

}  // namespace

TChooseReaderForm::TChooseReaderForm(const db::Database& database, QWidget* parent)
    : PickerForm(database, PickerListing::readers(), readerLook(), parent) {}

TChooseReaderForm& TChooseReaderForm::instance(const db::Database& database, QWidget* caller) {
  return keptPicker<TChooseReaderForm>(database, caller);
}

}  // namespace circulation

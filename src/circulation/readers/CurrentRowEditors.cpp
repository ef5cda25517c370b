/*
 * Keeps a set of widgets in step with the current row of a BatchTable. refresh reloads every
 * editor from that row and remembers the row's id. Each editor's own signal calls write, which
 * finds the remembered row again and sets the value there as a pending change. The constructor
 * ties refresh to changes of current row, to resets and to data changes that cover the current
 * row.
 */
#include "circulation/readers/CurrentRowEditors.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "platform/batch/BatchTable.h"
#include "platform/prompt/Prompt.h"
#include "platform/widgets/FocusExitFilter.h"

namespace circulation {

CurrentRowEditors::CurrentRowEditors(platform::BatchTable& table, QWidget* owner)
    : QObject(owner), table_(table), owner_(owner) {
  connect(&table_, &platform::DataSetModel::currentRowChanged, this, &CurrentRowEditors::refresh);
  connect(&table_, &QAbstractItemModel::modelReset, this, &CurrentRowEditors::refresh);
  connect(&table_, &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex& from, const QModelIndex& to) {
            const int row = table_.currentRow();
            // Changes to other rows leave the editors alone, so text being typed is not
            // overwritten.
            if (row >= from.row() && row <= to.row()) refresh();
          });
}

void CurrentRowEditors::addText(QLineEdit* editor, const QString& field) {
  const Binding binding{editor, field};
  bindings_.append(binding);
  connect(editor, &QLineEdit::editingFinished, this,
          [this, binding, editor] { write(binding, editor->text()); });
}

void CurrentRowEditors::addChoice(QComboBox* editor, const QString& field) {
  const Binding binding{editor, field};
  bindings_.append(binding);
  // activated fires only on a user's choice, so the setCurrentIndex in show does not write back.
  connect(editor, &QComboBox::activated, this,
          [this, binding, editor](int index) { write(binding, editor->itemData(index)); });
}

void CurrentRowEditors::addPickList(QComboBox* editor, const QString& field) {
  const Binding binding{editor, field};
  bindings_.append(binding);
  editor->setEditable(true);
  // NoInsert keeps typed text out of the list's items.
  editor->setInsertPolicy(QComboBox::NoInsert);
  connect(editor->lineEdit(), &QLineEdit::editingFinished, this,
          [this, binding, editor] { write(binding, editor->currentText()); });
  // Both signals may fire for one edit; the second finds the text unchanged in write and stops
  // there.
  connect(editor, &QComboBox::textActivated, this,
          [this, binding](const QString& text) { write(binding, text); });
}

void CurrentRowEditors::addMemo(QPlainTextEdit* editor, const QString& field) {
  const Binding binding{editor, field};
  bindings_.append(binding);
  platform::FocusExitFilter::watch(editor, owner_,
                                   [this, binding, editor] { write(binding, editor->toPlainText()); });
}

void CurrentRowEditors::setEnabled(bool enabled) {
  for (const Binding& binding : bindings_) binding.editor->setEnabled(enabled);
}

void CurrentRowEditors::refresh() {
  const int row = table_.currentRow();
  // write finds the row again by this id, so an edit finished after another row became current
  // still goes to the row it was typed for.
  shownRowId_ = row < 0 ? -1 : table_.rowId(row);
  for (const Binding& binding : bindings_) show(binding, row);
}

void CurrentRowEditors::show(const Binding& binding, int row) {
  const int column = table_.columnOf(binding.field);
  const QString shown = row < 0 ? QString() : table_.displayText(row, column);
  if (auto* text = qobject_cast<QLineEdit*>(binding.editor)) {
    if (text->text() != shown) text->setText(shown);
  } else if (auto* memo = qobject_cast<QPlainTextEdit*>(binding.editor)) {
    if (memo->toPlainText() != shown) memo->setPlainText(shown);
  } else if (auto* pickList = qobject_cast<QComboBox*>(binding.editor); pickList && pickList->isEditable()) {
    if (pickList->currentText() != shown) pickList->setEditText(shown);
  } else if (auto* choice = qobject_cast<QComboBox*>(binding.editor)) {
    // A value that no item carries gives index -1, an empty box.
    choice->setCurrentIndex(row < 0 ? -1 : choice->findData(table_.value(row, column)));
  }
}

void CurrentRowEditors::write(const Binding& binding, const QVariant& value) {
  // The row the editor showed, though another may have become current meanwhile.
  const int row = table_.rowOf(shownRowId_);
  if (row < 0) return;
  const int column = table_.columnOf(binding.field);
  // Unchanged text is no edit (leaving a box, picking the item shown).
  if (value.typeId() == QMetaType::QString && value.toString() == table_.displayText(row, column)) return;
  if (!table_.setValue(row, column, value)) {
    platform::Prompt::message(table_.lastError(), owner_);
    // The editor is refilled from the current row, undoing the refused text.
    show(binding, table_.currentRow());
  }
}

}  // namespace circulation

/*
 * Keeps a set of editors in step with the current row of a BatchTable. Table signals call refresh,
 * which records the shown row's id and fills every binding through show. Each add method appends a
 * Binding and hooks the editor's finishing signal to write; for a memo the hook is its focus-out.
 * write finds the row again by the recorded id, skips unchanged text, and hands the value to
 * setValue along with the editor's label. A refused value shows the table's last error and puts
 * the current row's value back.
 */
#include "platform/widgets/CurrentRowEditors.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "platform/batch/BatchTable.h"
#include "platform/prompt/Prompt.h"

namespace platform {

CurrentRowEditors::CurrentRowEditors(platform::BatchTable& table, QWidget* owner)
    : QObject(owner), table_(table), owner_(owner) {
  connect(&table_, &platform::DataSetModel::currentRowChanged, this, &CurrentRowEditors::refresh);
  connect(&table_, &QAbstractItemModel::modelReset, this, &CurrentRowEditors::refresh);
  // Only a change range that covers the current row refreshes: with rows 3 to 5 changed, a current
  // row of 4 refreshes and a current row of 7 does not.
  connect(&table_, &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex& from, const QModelIndex& to) {
            const int row = table_.currentRow();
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
  // activated comes only from the operator, so setting the index in show writes nothing back.
  connect(editor, &QComboBox::activated, this,
          [this, binding, editor](int index) { write(binding, editor->itemData(index)); });
}

void CurrentRowEditors::addEditableChoice(QComboBox* editor, const QString& field) {
  // The box is made editable first, because the lineEdit() used below exists only for an editable
  // box.
  editor->setEditable(true);
  const Binding binding{editor, field};
  bindings_.append(binding);
  connect(editor, &QComboBox::activated, this,
          [this, binding, editor] { write(binding, editor->currentText()); });
  connect(editor->lineEdit(), &QLineEdit::editingFinished, this,
          [this, binding, editor] { write(binding, editor->currentText()); });
}

void CurrentRowEditors::addMemo(QPlainTextEdit* editor, const QString& field) {
  // A plain text edit has no editingFinished, so its focus-out, caught in eventFilter, writes it.
  bindings_.append(Binding{editor, field});
  editor->installEventFilter(this);
}

bool CurrentRowEditors::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut)
    for (const Binding& binding : bindings_)
      if (binding.editor == watched) write(binding, textOf(binding.editor));
  // The event is passed on, so the memo still handles its own focus-out.
  return QObject::eventFilter(watched, event);
}

bool CurrentRowEditors::commitEdits() {
  bool taken = true;
  // Fixed lists are skipped because their text is not their stored value and activated already
  // wrote each choice; every other editor is tried even after one is refused.
  for (const Binding& binding : bindings_)
    if (auto* choice = qobject_cast<QComboBox*>(binding.editor); !choice || choice->isEditable())
      if (!write(binding, textOf(binding.editor))) taken = false;
  return taken;
}

QString CurrentRowEditors::textOf(const QWidget* editor) {
  if (const auto* text = qobject_cast<const QLineEdit*>(editor)) return text->text();
  if (const auto* memo = qobject_cast<const QPlainTextEdit*>(editor)) return memo->toPlainText();
  if (const auto* choice = qobject_cast<const QComboBox*>(editor)) return choice->currentText();
  return {};
}

void CurrentRowEditors::setEnabled(bool enabled) {
  for (const Binding& binding : bindings_) binding.editor->setEnabled(enabled);
}

void CurrentRowEditors::refresh() {
  const int row = table_.currentRow();
  // The id is kept rather than the row number, so a later write finds the same row whatever its
  // position by then.
  shownRowId_ = row < 0 ? -1 : table_.rowId(row);
  for (const Binding& binding : bindings_) show(binding, row);
}

void CurrentRowEditors::show(const Binding& binding, int row) {
  const int column = table_.columnOf(binding.field);
  if (auto* text = qobject_cast<QLineEdit*>(binding.editor)) {
    const QString shown = row < 0 ? QString() : table_.displayText(row, column);
    // Setting only a different text leaves an unchanged box's cursor and selection alone.
    if (text->text() != shown) text->setText(shown);
  } else if (auto* memo = qobject_cast<QPlainTextEdit*>(binding.editor)) {
    const QString shown = row < 0 ? QString() : table_.displayText(row, column);
    if (memo->toPlainText() != shown) memo->setPlainText(shown);
  } else if (auto* choice = qobject_cast<QComboBox*>(binding.editor); choice && choice->isEditable()) {
    const QString shown = row < 0 ? QString() : table_.displayText(row, column);
    if (choice->currentText() != shown) choice->setEditText(shown);
  } else if (choice) {
    // findData gives -1 when no item carries the stored value, which leaves the list blank.
    choice->setCurrentIndex(row < 0 ? -1 : choice->findData(table_.value(row, column)));
  }
}

QString CurrentRowEditors::labelOf(const QWidget* editor) const {
  if (!owner_) return {};
  for (const QLabel* label : owner_->findChildren<QLabel*>())
    if (label->buddy() == editor) {
      // Drops the mnemonic ampersands and then any trailing colons, so "&Name:" becomes "Name".
      QString text = label->text().remove(QLatin1Char('&')).trimmed();
      while (text.endsWith(QChar(0xFF1A)) || text.endsWith(QLatin1Char(':'))) text.chop(1);
      return text.trimmed();
    }
  return {};
}

bool CurrentRowEditors::write(const Binding& binding, const QVariant& value) {
  // The message about a refused value takes the focus from the box, which then finishes its
  // edit a second time.
  if (writing_) return false;
  // The row the editor showed, though another may have become current meanwhile.
  const int row = table_.rowOf(shownRowId_);
  // With no shown row, or one that no longer exists, there is nothing to write and nothing
  // refused.
  if (row < 0) return true;
  const int column = table_.columnOf(binding.field);
  const auto* choice = qobject_cast<const QComboBox*>(binding.editor);
  // Text equal to the cell's display text makes no pending change; a fixed list always goes
  // through, its value being the item data.
  if ((!choice || choice->isEditable()) && textOf(binding.editor) == table_.displayText(row, column))
    return true;
  if (table_.setValue(row, column, value, labelOf(binding.editor))) return true;
  writing_ = true;
  platform::Prompt::message(table_.lastError(), owner_);
  writing_ = false;
  // The editor takes the value of the row current now, dropping the refused text.
  show(binding, table_.currentRow());
  return false;
}

}  // namespace platform

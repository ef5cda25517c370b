#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace platform {
class BatchTable;
}

namespace platform {

// Editors bound to the fields of a list's current row: they show its values whenever another
// row becomes current or the row changes, and a finished edit goes into the list as a pending
// change of the row it was typed for. A value that does not fit is refused with its message
// and the editor shows the row's value again.
class CurrentRowEditors : public QObject {
  Q_OBJECT

 public:
  explicit CurrentRowEditors(platform::BatchTable& table, QWidget* owner);

  // A text box (a date box too): shows the cell's text, writes the typed text.
  void addText(QLineEdit* editor, const QString& field);
  // A fixed list whose items carry the stored value as their data.
  void addChoice(QComboBox* editor, const QString& field);
  // A list to choose from or type into: the row keeps the text.
  void addEditableChoice(QComboBox* editor, const QString& field);
  // A memo of several lines: its text goes in when it loses the focus.
  void addMemo(QPlainTextEdit* editor, const QString& field);

  // Writes what the editors hold and the row does not yet, for an action that does not take
  // the focus (a key, a toolbar button): as if the focused editor had been left. False when the
  // row refused a value (the operator has been told why).
  bool commitEdits();

  void setEnabled(bool enabled);
  // Shows the current row's values (empty without one).
  void refresh();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Binding {
    QWidget* editor;
    QString field;
  };
  void show(const Binding& binding, int row);
  static QString textOf(const QWidget* editor);
  // The text of the label beside the editor (its buddy), without the colon; empty for none.
  QString labelOf(const QWidget* editor) const;
  bool write(const Binding& binding, const QVariant& value);

  platform::BatchTable& table_;
  QWidget* owner_;
  QList<Binding> bindings_;
  int shownRowId_ = -1;
  bool writing_ = false;
};

}  // namespace platform

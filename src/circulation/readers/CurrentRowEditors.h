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

namespace circulation {

// Editors bound to the fields of a list's current row: they show its values whenever another
// row becomes current or the row changes, and a finished edit goes into the list as a pending
// change of the row it was typed for (or picked from a list). A value that does not fit is refused with its
// message and the editor shows the row's value again.
class CurrentRowEditors : public QObject {
  Q_OBJECT

 public:
  explicit CurrentRowEditors(platform::BatchTable& table, QWidget* owner);

  // A text box (a date box too): shows the cell's text, writes the typed text.
  void addText(QLineEdit* editor, const QString& field);
  // A fixed list whose items carry the stored value as their data.
  void addChoice(QComboBox* editor, const QString& field);
  // An editable list of usual texts: the text typed or picked is written.
  void addPickList(QComboBox* editor, const QString& field);
  // A text of several lines, written when the focus leaves it.
  void addMemo(QPlainTextEdit* editor, const QString& field);

  void setEnabled(bool enabled);
  // Shows the current row's values (empty without one).
  void refresh();

 private:
  struct Binding {
    QWidget* editor;
    QString field;
  };
  void show(const Binding& binding, int row);
  void write(const Binding& binding, const QVariant& value);

  platform::BatchTable& table_;
  QWidget* owner_;
  QList<Binding> bindings_;
  int shownRowId_ = -1;
};

}  // namespace circulation

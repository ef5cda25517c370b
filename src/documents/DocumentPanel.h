#pragma once

#include <QHash>
#include <QList>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QGridLayout;
class QLineEdit;

namespace platform {
class ButtonLineEdit;
class CurrentRowEditors;
}  // namespace platform

namespace documents {

// One editor of a document's panel: its label, its field and how it edits.
struct PanelField {
  enum class Kind {
    Text,
    Date,
    Choice,      // a drop-down of the field's items that may be typed into
    Picker,      // text with an ellipsis
    PickerOnly,  // chosen through its ellipsis, never typed
    Memo,        // several lines, on a row of its own at the end of its box; the box grows
    Shown,       // shown in every state, never typed (a look-up of the chosen item)
  };
  QString label;
  QString field;
  Kind kind = Kind::Text;
};

// A titled box of label and editor pairs, `perRow` pairs on a row, in reading order.
struct PanelBox {
  QString title;
  QList<PanelField> fields;
  int perRow = 2;
};

// The editors of a document, bound to the current document: the boxes its description names,
// one below the other. Tab and Enter go through them in reading order. A window and its query
// twin show the same panel.
class DocumentPanel : public QWidget {
  Q_OBJECT

 public:
  // `choices`: the drop-down items of each Choice field.
  DocumentPanel(platform::CurrentRowEditors& editors, const QList<PanelBox>& boxes,
                const QHash<QString, QStringList>& choices, QWidget* parent = nullptr);

  // The editor of a field ("DGBH" → its text box); null for a field the panel does not show.
  QWidget* editorOf(const QString& field) const { return editors_.value(field.toUpper()); }
  platform::ButtonLineEdit* pickerOf(const QString& field) const;

 private:
  QWidget* box(const PanelBox& box, const QHash<QString, QStringList>& choices);
  QWidget* editor(const PanelField& field, const QHash<QString, QStringList>& choices);
  void addMemo(QGridLayout* grid, const PanelField& field, int columns);
  QLineEdit* text(const QString& field);
  QLineEdit* date(const QString& field);
  QComboBox* choice(const QString& field, const QStringList& items);
  platform::ButtonLineEdit* withButton(const QString& field);
  QWidget* remember(const QString& field, QWidget* editor);

  platform::CurrentRowEditors& bound_;
  QHash<QString, QWidget*> editors_;
};

}  // namespace documents

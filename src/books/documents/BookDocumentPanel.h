#pragma once

#include <QHash>
#include <QList>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace platform {
class CurrentRowEditors;
class ButtonLineEdit;
}  // namespace platform

namespace books {

// One editor of a book document's panel: its label, its field and how it edits.
struct PanelField {
  enum class Kind {
    Text,
    Date,
    Choice,      // a drop-down of the field's items that may be typed into
    Picker,      // text with an ellipsis
    PickerOnly,  // chosen through its ellipsis, never typed
  };
  QString label;
  QString field;
  Kind kind = Kind::Text;
};

// The editors of a book document (an order, an accession voucher): the document's own box
// above, "图书信息" below with the summary (TSZY) "图书摘要" last, bound to the current
// document. A window and its query twin show the same panel.
class BookDocumentPanel : public QWidget {
  Q_OBJECT

 public:
  struct Box {
    QString title;
    QList<PanelField> fields;
    int perRow = 2;
  };
  // `choices`: the drop-down items of each Choice field.
  BookDocumentPanel(platform::CurrentRowEditors& editors, const Box& document, const Box& book,
                    const QHash<QString, QStringList>& choices, QWidget* parent = nullptr);

  // The editor of a field ("DGBH" → its text box).
  QWidget* editorOf(const QString& field) const { return editors_.value(field.toUpper()); }
  platform::ButtonLineEdit* pickerOf(const QString& field) const;

  QPlainTextEdit* TSZYDBMemo;

 private:
  QWidget* box(const Box& box, const QHash<QString, QStringList>& choices);
  QWidget* editor(const PanelField& field, const QHash<QString, QStringList>& choices);
  QLineEdit* text(const QString& field);
  QLineEdit* date(const QString& field);
  QComboBox* choice(const QString& field, const QStringList& items);
  platform::ButtonLineEdit* withButton(const QString& field);
  void addSummary(QWidget* bookBox);
  QWidget* remember(const QString& field, QWidget* editor);

  platform::CurrentRowEditors& bound_;
  QHash<QString, QWidget*> editors_;
};

}  // namespace books

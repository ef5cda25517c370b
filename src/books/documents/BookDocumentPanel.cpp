#include "books/documents/BookDocumentPanel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "platform/widgets/ButtonLineEdit.h"
#include "platform/widgets/CurrentRowEditors.h"
#include "platform/widgets/NullableDateEdit.h"

namespace books {

BookDocumentPanel::BookDocumentPanel(platform::CurrentRowEditors& editors, const Box& document,
                                     const Box& book, const QHash<QString, QStringList>& choices,
                                     QWidget* parent)
    : QWidget(parent), bound_(editors) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(box(document, choices));
  QWidget* bookBox = box(book, choices);
  addSummary(bookBox);
  layout->addWidget(bookBox, 1);
}

platform::ButtonLineEdit* BookDocumentPanel::pickerOf(const QString& field) const {
  return qobject_cast<platform::ButtonLineEdit*>(editorOf(field));
}

// Label and editor pairs, `perRow` pairs on a row.
QWidget* BookDocumentPanel::box(const Box& box, const QHash<QString, QStringList>& choices) {
  auto* group = new QGroupBox(box.title, this);
  auto* grid = new QGridLayout(group);
  for (int i = 0; i < box.fields.size(); ++i) {
    const int row = i / box.perRow;
    const int column = (i % box.perRow) * 2;
    grid->addWidget(new QLabel(box.fields.at(i).label, group), row, column);
    grid->addWidget(editor(box.fields.at(i), choices), row, column + 1);
  }
  return group;
}

QWidget* BookDocumentPanel::editor(const PanelField& field, const QHash<QString, QStringList>& choices) {
  switch (field.kind) {
    case PanelField::Kind::Text:
      return text(field.field);
    case PanelField::Kind::Date:
      return date(field.field);
    case PanelField::Kind::Choice:
      return choice(field.field, choices.value(field.field));
    case PanelField::Kind::Picker:
      return withButton(field.field);
    case PanelField::Kind::PickerOnly: {
      platform::ButtonLineEdit* picked = withButton(field.field);
      picked->setReadOnly(true);
      return picked;
    }
  }
  return text(field.field);
}

void BookDocumentPanel::addSummary(QWidget* bookBox) {
  TSZYDBMemo = new QPlainTextEdit(this);
  TSZYDBMemo->setObjectName(QStringLiteral("TSZYDBMemo"));
  bound_.addMemo(TSZYDBMemo, QStringLiteral("TSZY"));
  remember(QStringLiteral("TSZY"), TSZYDBMemo);
  auto* grid = static_cast<QGridLayout*>(bookBox->layout());
  const int row = grid->rowCount();
  grid->addWidget(new QLabel(QStringLiteral("图书摘要"), bookBox), row, 0, Qt::AlignTop);
  grid->addWidget(TSZYDBMemo, row, 1, 1, 3);
  grid->setRowStretch(row, 1);
}

QWidget* BookDocumentPanel::remember(const QString& field, QWidget* editor) {
  editors_.insert(field.toUpper(), editor);
  return editor;
}

QLineEdit* BookDocumentPanel::text(const QString& field) {
  auto* editor = new QLineEdit(this);
  editor->setObjectName(field + QStringLiteral("DBTextEdit"));
  bound_.addText(editor, field);
  remember(field, editor);
  return editor;
}

QLineEdit* BookDocumentPanel::date(const QString& field) {
  auto* editor = new platform::NullableDateEdit(this);
  editor->setObjectName(field + QStringLiteral("DBDateEdit"));
  bound_.addText(editor, field);
  remember(field, editor);
  return editor;
}

QComboBox* BookDocumentPanel::choice(const QString& field, const QStringList& items) {
  auto* editor = new QComboBox(this);
  editor->setObjectName(field + QStringLiteral("DBComboBox"));
  editor->addItems(items);
  bound_.addEditableChoice(editor, field);
  remember(field, editor);
  return editor;
}

platform::ButtonLineEdit* BookDocumentPanel::withButton(const QString& field) {
  auto* editor = new platform::ButtonLineEdit(this);
  editor->setObjectName(field + QStringLiteral("DBButtonEdit"));
  bound_.addText(editor, field);
  remember(field, editor);
  return editor;
}

}  // namespace books

/*
 * Builds a document's editor panel as one group box per PanelBox, stacked vertically. Each box is
 * a grid of label and editor pairs, with memo fields on full-width rows below them. Every editor
 * is registered with the shared CurrentRowEditors, so it shows and writes the current row. Each is
 * also remembered under its upper-cased field name, so editorOf and pickerOf find it whatever the
 * case of the name asked for. Editors are created in box and field order, and that order is the
 * focus chain Tab and Enter follow.
 */
#include "documents/DocumentPanel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/widgets/ButtonLineEdit.h"
#include "platform/widgets/CurrentRowEditors.h"
#include "platform/widgets/NullableDateEdit.h"

namespace documents {

namespace {

// A box holding a memo gets stretch factor 1 in the panel layout, so it takes the spare height.
bool hasMemo(const PanelBox& box) {
  return std::any_of(box.fields.cbegin(), box.fields.cend(),
                     [](const PanelField& field) { return field.kind == PanelField::Kind::Memo; });
}

}  // namespace

DocumentPanel::DocumentPanel(platform::CurrentRowEditors& editors, const QList<PanelBox>& boxes,
                             const QHash<QString, QStringList>& choices, QWidget* parent)
    : QWidget(parent), bound_(editors) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // If no box stretches, the trailing stretch keeps the boxes packed at the top instead of spread
  // over the height.
  bool grows = false;
  for (const PanelBox& each : boxes) {
    layout->addWidget(box(each, choices), hasMemo(each) ? 1 : 0);
    grows = grows || hasMemo(each);
  }
  if (!grows) layout->addStretch();
}

// Returns null both for an unknown field and for an editor that is not a ButtonLineEdit, since
// qobject_cast yields null on a type mismatch.
platform::ButtonLineEdit* DocumentPanel::pickerOf(const QString& field) const {
  return qobject_cast<platform::ButtonLineEdit*>(editorOf(field));
}

// The editors are made in reading order, which is the order Tab and Enter follow.
QWidget* DocumentPanel::box(const PanelBox& box, const QHash<QString, QStringList>& choices) {
  auto* group = new QGroupBox(box.title, this);
  auto* grid = new QGridLayout(group);
  int position = 0;
  for (const PanelField& field : box.fields) {
    if (field.kind == PanelField::Kind::Memo) {
      addMemo(grid, field, box.perRow * 2);
      continue;
    }
    // Memos take no position, so the pairs stay packed. With perRow 2, the fourth pair (position
    // 3) lands on row 1, in grid columns 2 and 3.
    const int row = position / box.perRow;
    const int column = (position % box.perRow) * 2;
    auto* label = new QLabel(field.label, group);
    QWidget* typedIn = editor(field, choices);
    label->setBuddy(typedIn);
    grid->addWidget(label, row, column);
    grid->addWidget(typedIn, row, column + 1);
    ++position;
  }
  return group;
}

void DocumentPanel::addMemo(QGridLayout* grid, const PanelField& field, int columns) {
  auto* memo = new QPlainTextEdit(this);
  memo->setObjectName(field.field + QStringLiteral("DBMemo"));
  memo->setTabChangesFocus(true);
  bound_.addMemo(memo, field.field);
  remember(field.field, memo);
  // rowCount is the next free row, so each memo goes below every pair and every earlier memo. The
  // label takes column 0 and the memo spans the remaining columns - 1 (3 when perRow is 2).
  const int row = grid->rowCount();
  auto* label = new QLabel(field.label, this);
  label->setBuddy(memo);
  grid->addWidget(label, row, 0, Qt::AlignTop);
  grid->addWidget(memo, row, 1, 1, columns - 1);
  grid->setRowStretch(row, 1);
}

QWidget* DocumentPanel::editor(const PanelField& field, const QHash<QString, QStringList>& choices) {
  switch (field.kind) {
    case PanelField::Kind::Date:
      return date(field.field);
    case PanelField::Kind::Choice:
      // A Choice field with no entry in choices gets an empty drop-down, because QHash::value
      // returns an empty list.
      return choice(field.field, choices.value(field.field));
    case PanelField::Kind::Picker:
      return withButton(field.field);
    case PanelField::Kind::PickerOnly: {
      platform::ButtonLineEdit* picked = withButton(field.field);
      picked->setReadOnly(true);
      return picked;
    }
    case PanelField::Kind::Shown: {
      QLineEdit* shown = text(field.field);
      shown->setReadOnly(true);
      // ClickFocus keeps this read-only editor out of the Tab and Enter chain.
      shown->setFocusPolicy(Qt::ClickFocus);
      return shown;
    }
    case PanelField::Kind::Text:
    // box hands memos to addMemo before this point is reached; here Memo falls through to a plain
    // line edit, like Text.
    case PanelField::Kind::Memo:
      break;
  }
  return text(field.field);
}

QWidget* DocumentPanel::remember(const QString& field, QWidget* editor) {
  editors_.insert(field.toUpper(), editor);
  return editor;
}

QLineEdit* DocumentPanel::text(const QString& field) {
  auto* editor = new QLineEdit(this);
  editor->setObjectName(field + QStringLiteral("DBTextEdit"));
  bound_.addText(editor, field);
  remember(field, editor);
  return editor;
}

QLineEdit* DocumentPanel::date(const QString& field) {
  auto* editor = new platform::NullableDateEdit(this);
  editor->setObjectName(field + QStringLiteral("DBDateEdit"));
  bound_.addText(editor, field);
  remember(field, editor);
  return editor;
}

QComboBox* DocumentPanel::choice(const QString& field, const QStringList& items) {
  auto* editor = new QComboBox(this);
  editor->setObjectName(field + QStringLiteral("DBComboBox"));
  editor->addItems(items);
  bound_.addEditableChoice(editor, field);
  remember(field, editor);
  return editor;
}

platform::ButtonLineEdit* DocumentPanel::withButton(const QString& field) {
  auto* editor = new platform::ButtonLineEdit(this);
  editor->setObjectName(field + QStringLiteral("DBButtonEdit"));
  bound_.addText(editor, field);
  remember(field, editor);
  return editor;
}

}  // namespace documents

/*
 * Free functions that make the widgets each desk window is built from, plus two helpers for
 * running desk steps: one shows a picker modally and returns the chosen id, the other runs a step
 * and turns a database error into a prompt over the window.
 */
#include "circulation/deskwindow/DeskWidgets.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>

#include "circulation/pickers/PickerForm.h"
#include "platform/db/DbError.h"
#include "platform/prompt/Prompt.h"

namespace circulation::deskWidgets {

QToolBar* titleToolBar(QWidget* window, const QString& caption, QAction** closeAction) {
  auto* toolBar = new QToolBar(window);
  toolBar->setObjectName(QStringLiteral("ToolBar"));
  toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  auto* title = new QLabel(caption, toolBar);
  title->setObjectName(QStringLiteral("TitleLabel"));
  QFont big = title->font();
  big.setBold(true);
  big.setPointSize(big.pointSize() + 4);
  title->setFont(big);
  toolBar->addWidget(title);
  auto* spacer = new QWidget(toolBar);
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  toolBar->addWidget(spacer);
  auto* close = new QAction(QStringLiteral("返回"), window);
  close->setObjectName(QStringLiteral("CloseBtn"));
  close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  // The shortcut fires only while the focus is inside a widget the action belongs to, so with
  // several desks open only the one holding the focus closes.
  close->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  toolBar->addAction(close);
  // Adding the action to the window as well as the toolbar lets Ctrl+Q work from any box of the
  // window, not only from the toolbar.
  window->addAction(close);
  QObject::connect(close, &QAction::triggered, window, &QWidget::close);
  *closeAction = close;
  return toolBar;
}

QLineEdit* readOnlyBox() {
  auto* box = new QLineEdit;
  box->setReadOnly(true);
  // Enter and Tab pass over what cannot be typed in.
  box->setFocusPolicy(Qt::ClickFocus);
  QPalette shaded = box->palette();
  // The editable base takes the window colour, so the box looks shaded rather than like a field to
  // fill.
  shaded.setColor(QPalette::Base, shaded.color(QPalette::Window));
  box->setPalette(shaded);
  // A long value shows its start, as it is read, not its end where setting the text leaves it.
  QObject::connect(box, &QLineEdit::textChanged, box, [box] { box->setCursorPosition(0); });
  return box;
}

QLineEdit* addBox(QGridLayout* form, int row, int pair, const QString& caption, QLineEdit* box,
                  const QString& name) {
  box->setObjectName(name);
  auto* label = new QLabel(caption);
  label->setBuddy(box);
  // Each pair takes two grid columns: the label right-aligned in column pair*2 and the box in
  // pair*2+1, so pair 1 fills columns 2 and 3.
  form->addWidget(label, row, pair * 2, Qt::AlignRight);
  form->addWidget(box, row, pair * 2 + 1);
  return box;
}

QPushButton* operationButton(const QString& name, const QString& caption) {
  auto* button = new QPushButton(caption);
  button->setObjectName(name);
  button->setMinimumWidth(110);
  return button;
}

QLabel* panelTitle(const QString& text) {
  auto* title = new QLabel(text);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  title->setAlignment(Qt::AlignCenter);
  title->setFrameStyle(QFrame::Panel | QFrame::Raised);
  title->setMargin(3);
  return title;
}

std::optional<int> chosenId(PickerForm& picker) {
  // Chosen is set to 0 before each showing; the id comes from the "id" column of the row the
  // picker reports as chosen.
  picker.Chosen = 0;
  picker.exec();
  if (!picker.hasChosenRow()) return std::nullopt;
  return picker.chosenValue(QStringLiteral("id")).toInt();
}

bool runShowingFailure(QWidget* window, const std::function<void()>& step) {
  try {
    step();
    return true;
  } catch (const db::DbError& error) {
    platform::Prompt::message(error.text(), window);
    return false;
  }
}

}  // namespace circulation::deskWidgets

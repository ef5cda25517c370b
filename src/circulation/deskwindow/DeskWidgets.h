#pragma once

#include <QString>
#include <functional>
#include <optional>

class QAction;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
class QWidget;

namespace circulation {
class PickerForm;
}

// The parts the desk windows are built of, alike on every desk.
namespace circulation::deskWidgets {

// The toolbar of a desk: its caption large and bold at the left and "返回" (Ctrl+Q) at the
// right, which closes `window`; `closeAction` receives that action.
QToolBar* titleToolBar(QWidget* window, const QString& caption, QAction** closeAction);
// A box that shows and is never typed in; Enter and Tab pass over it.
QLineEdit* readOnlyBox();
// Puts `box`, named `name`, with its caption into `form`, two boxes to a row (`pair` 0 or 1).
QLineEdit* addBox(QGridLayout* form, int row, int pair, const QString& caption, QLineEdit* box,
                  const QString& name);
QPushButton* operationButton(const QString& name, const QString& caption);
// A raised bold title over a part of a desk.
QLabel* panelTitle(const QString& text);
// Shows `picker` afresh; the id of the row the operator chose, none when nothing was chosen.
std::optional<int> chosenId(PickerForm& picker);
// Runs a step of a desk; a database failure is shown over `window`. False when it failed.
bool runShowingFailure(QWidget* window, const std::function<void()>& step);

}  // namespace circulation::deskWidgets

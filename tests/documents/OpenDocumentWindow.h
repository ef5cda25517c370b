#pragma once

#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolBar>

#include "platform/Clock.h"
#include "platform/grid/DataGrid.h"
#include "platform/prompt/Prompt.h"
#include "shell/ProgramValues.h"
#include "support/GridUser.h"

namespace documentstest {

// A document window as the operator has it: today fixed (`today`), an operator signed in.
// Closing it frees it, as in the main window.
template <class Window>
class OpenWindow {
 public:
  OpenWindow(const db::Database& database, const QDate& today) {
    platform::setWorkstationTodayForTesting(today);
    values_.database = database;
    values_.OperatorName = QStringLiteral("张三");
    window = new Window(values_);
    window->resize(1400, 800);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.data())) qWarning("the window was not shown");
  }
  ~OpenWindow() { delete window.data(); }

  void click(QAction* action) const {
    QWidget* button = window->ActionBar->widgetForAction(action);
    if (!button) button = window->QueryBar->widgetForAction(action);
    QTest::mouseClick(button, Qt::LeftButton);
  }
  // As drawn once the toolbar has laid itself out again.
  bool shows(QAction* action) const {
    QCoreApplication::processEvents();
    QWidget* button = window->ActionBar->widgetForAction(action);
    return button && button->isVisible();
  }
  QLineEdit* editor(const QString& field) const {
    return qobject_cast<QLineEdit*>(window->Panel->editorOf(field));
  }
  void choose(const QString& number) const {
    const platform::DataSetModel* model = window->Grid->model();
    const QString numberColumn = window->documents().kind().numberColumn;
    for (int row = 0; row < model->rowCount(); ++row)
      if (model->value(row, numberColumn).toString() == number) {
        testsupport::GridUser(window->Grid).clickCell(row, numberColumn);
        return;
      }
    qWarning("no document %s", qPrintable(number));
  }
  // Lets a window that closed go.
  bool isClosed() const {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return window.isNull() || !window->isVisible();
  }

  QPointer<Window> window;

 private:
  shell::ProgramValues values_;
};

// The texts of the prompts shown since the last call.
QStringList promptsShown();

}  // namespace documentstest

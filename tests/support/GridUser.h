#pragma once

#include <QString>
#include <QStringList>
#include <Qt>

class QHeaderView;
class QLineEdit;
class QPoint;
class QTableView;
class QWidget;

namespace platform {
class DataGrid;
}

namespace testsupport {

// Types text into a widget as a person does: ASCII as key presses, other characters (Chinese)
// committed the way an input method hands them over.
void typeText(QWidget* widget, const QString& text);

// Works a grid as a person does: mouse clicks on titles and cells, keys on the grid and on the
// editor that opened. It never calls the view's own edit or sort entry points.
class GridUser {
 public:
  explicit GridUser(platform::DataGrid* grid) : grid_(grid) {}

  void clickTitle(int position) const;
  void clickTitle(const QString& field) const;

  // A cell out of sight is scrolled to first, as with the scroll bar.
  void clickCell(int row, const QString& field) const;
  void doubleClickCell(int row, const QString& field) const;

  // A key pressed in the grid: into its open editor, if any, as the focus lies there.
  void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const;
  // Typed into the grid: into its open editor, or into the current cell, which opens one.
  void type(const QString& text) const;

  // Typed into the open editor and the cells right of it, Tab between them and Enter after
  // the last.
  void typeAcross(const QStringList& texts) const;

  // The cell editor open in the grid; null when none is.
  QLineEdit* editor() const;

  // The sort arrow drawn in a column's title: 'v' pointing down, '^' pointing up, '-' none.
  QChar arrowDrawn(int position) const;
  // The arrows of every column in order, such as "-v--".
  QString arrowsDrawn() const;
  // The title text as drawn.
  QString titleShown(int position) const;

 private:
  QHeaderView* headerOf(int position) const;
  QTableView* rowsOf(int position) const;
  QPoint cellCentre(int row, const QString& field) const;

  platform::DataGrid* grid_;
};

}  // namespace testsupport

#include "support/GridUser.h"

#include <QApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <functional>

#include "platform/grid/DataGrid.h"
#include "platform/grid/GridHeader.h"
#include "platform/grid/GridTableView.h"

namespace testsupport {

namespace {

bool isAscii(QChar character) {
  return character.unicode() < 0x80;
}

// Each piece of the text goes to the widget `target` names at that moment, so typing into a
// grid reaches the editor the first key opened.
void typeInto(const std::function<QWidget*()>& target, const QString& text) {
  for (qsizetype at = 0; at < text.size();) {
    if (isAscii(text[at])) {
      QTest::keyClick(target(), text[at].toLatin1());
      ++at;
      continue;
    }
    qsizetype end = at;
    while (end < text.size() && !isAscii(text[end])) ++end;
    // The platform hands input-method text only to widgets that take it.
    QWidget* widget = target();
    if (widget->testAttribute(Qt::WA_InputMethodEnabled)) {
      QInputMethodEvent commit;
      commit.setCommitString(text.mid(at, end - at));
      QApplication::sendEvent(widget, &commit);
    }
    at = end;
  }
}

bool inked(QRgb pixel, QRgb background) {
  return qAbs(qGray(pixel) - qGray(background)) > 24;
}

}  // namespace

void typeText(QWidget* widget, const QString& text) {
  typeInto([widget] { return widget; }, text);
}

void GridUser::clickTitle(int position) const {
  QHeaderView* header = headerOf(position);
  const int column = grid_->modelColumnOf(position);
  const QPoint centre(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, 5);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
}

void GridUser::clickTitle(const QString& field) const {
  clickTitle(grid_->positionOf(field));
}

QPoint GridUser::cellCentre(int row, const QString& field) const {
  const int position = grid_->positionOf(field);
  QTableView* rows = rowsOf(position);
  const QModelIndex index = rows->model()->index(row, grid_->modelColumnOf(position));
  if (!rows->viewport()->rect().contains(rows->visualRect(index)))
    grid_->view()->verticalScrollBar()->setValue(row);  // the grid scrolls by whole rows
  return rows->visualRect(index).center();
}

void GridUser::clickCell(int row, const QString& field) const {
  const QPoint centre = cellCentre(row, field);
  QTest::mouseClick(rowsOf(grid_->positionOf(field))->viewport(), Qt::LeftButton, {}, centre);
}

void GridUser::doubleClickCell(int row, const QString& field) const {
  const QPoint centre = cellCentre(row, field);
  // QTest's double click on a widget sends the double-click event alone; a hand's double click
  // presses and releases first, which is what makes the row current.
  QWidget* viewport = rowsOf(grid_->positionOf(field))->viewport();
  QTest::mouseClick(viewport, Qt::LeftButton, {}, centre);
  QTest::mouseDClick(viewport, Qt::LeftButton, {}, centre);
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, centre);
}

void GridUser::pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers) const {
  QLineEdit* open = editor();
  QTest::keyClick(open ? static_cast<QWidget*>(open) : grid_->view(), key, modifiers);
  QCoreApplication::processEvents();  // an editor commits once the key is handled
}

void GridUser::type(const QString& text) const {
  typeInto(
      [this]() -> QWidget* {
        QLineEdit* open = editor();
        return open ? static_cast<QWidget*>(open) : grid_->view();
      },
      text);
}

void GridUser::typeAcross(const QStringList& texts) const {
  for (qsizetype at = 0; at < texts.size(); ++at) {
    type(texts[at]);
    pressKey(at + 1 < texts.size() ? Qt::Key_Tab : Qt::Key_Return);
  }
}

QLineEdit* GridUser::editor() const {
  for (QTableView* rows : {static_cast<QTableView*>(grid_->view()), grid_->view()->frozenView()})
    for (QLineEdit* line : rows->viewport()->findChildren<QLineEdit*>())
      if (line->isVisible()) return line;
  return nullptr;
}

QChar GridUser::arrowDrawn(int position) const {
  const int column = grid_->modelColumnOf(position);
  auto* header = static_cast<platform::GridHeader*>(headerOf(position));
  const QImage image = header->viewport()->grab().toImage();
  const QLineEdit* filter = header->filterEditor(column);
  const int bottom = filter && filter->isVisible() ? filter->y() : image.height();
  const int left = header->sectionViewportPosition(column);
  const int width = header->sectionSize(column);
  // The arrow sits at the right end of the title, clear of a short centred caption and of the
  // line between titles; its rows are counted against the title's background at its left end.
  QList<int> rowWidths;
  for (int y = 1; y < bottom - 1; ++y) {
    const QRgb background = image.pixel(left + 3, y);
    int count = 0;
    for (int x = left + width * 3 / 4; x < left + width - 3; ++x)
      if (inked(image.pixel(x, y), background)) ++count;
    if (count > 0) rowWidths.append(count);
  }
  if (rowWidths.size() < 2 || rowWidths.first() == rowWidths.last()) return QLatin1Char('-');
  return rowWidths.first() > rowWidths.last() ? QLatin1Char('v') : QLatin1Char('^');
}

QString GridUser::arrowsDrawn() const {
  QString arrows;
  for (int position = 0; position < grid_->columnCount(); ++position) arrows += arrowDrawn(position);
  return arrows;
}

QString GridUser::titleShown(int position) const {
  QHeaderView* header = headerOf(position);
  return header->model()->headerData(grid_->modelColumnOf(position), Qt::Horizontal).toString();
}

QHeaderView* GridUser::headerOf(int position) const {
  return rowsOf(position)->horizontalHeader();
}

QTableView* GridUser::rowsOf(int position) const {
  platform::GridTableView* view = grid_->view();
  return view->frozenColumns().contains(grid_->modelColumnOf(position)) ? view->frozenView() : view;
}

}  // namespace testsupport

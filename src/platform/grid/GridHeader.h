#pragma once

#include <QHeaderView>
#include <QList>
#include <QSet>

class QLineEdit;

namespace platform {

// The title row of a grid, with the filter row under the titles when it is switched on: one
// text box per shown column, moving with the column.
class GridHeader : public QHeaderView {
  Q_OBJECT

 public:
  explicit GridHeader(QWidget* parent = nullptr);

  void setFilterRowShown(bool shown);
  bool filterRowShown() const { return filterShown_; }
  // Sets a column's filter text without reporting it as edited.
  void setFilterText(int logical, const QString& text);
  QString filterText(int logical) const;
  QLineEdit* filterEditor(int logical) const;
  // Columns that another view shows over this one (frozen columns) get no text box here.
  void setCoveredSections(const QSet<int>& sections);

  // The title arrow of a single-column sort, pointing down while descending; -1: none.
  void setSortArrow(int logical, Qt::SortOrder order);

  QSize sizeHint() const override;

 signals:
  void filterEdited(int logical, const QString& text);

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logical) const override;
  void initStyleOptionForIndex(QStyleOptionHeader* option, int logical) const override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  int filterHeight() const;
  void paintSortArrow(QPainter* painter, const QRect& title) const;
  void createEditors();
  void placeEditors();

  bool filterShown_ = false;
  QList<QLineEdit*> editors_;  // by logical column
  QSet<int> covered_;
  int arrowSection_ = -1;
  Qt::SortOrder arrowOrder_ = Qt::DescendingOrder;
};

}  // namespace platform

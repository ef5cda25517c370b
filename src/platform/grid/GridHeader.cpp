/*
 * A horizontal header that can reserve a strip under its titles for one filter line edit per
 * section, and that draws its own sort arrow in place of the style's. Editors are created lazily
 * as sections appear, indexed by logical section and never removed, so a lower section count only
 * hides the extra ones. They are moved to the sections' viewport positions on every resize, move,
 * resize of a section and geometry change. Texts go out only through filterEdited, which fires on
 * the operator's edits and not on setFilterText.
 */
#include "platform/grid/GridHeader.h"

#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionHeader>

namespace platform {

GridHeader::GridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  setSectionsClickable(true);
  setHighlightSections(false);
  // Starts with no section marked.
  setSortIndicator(-1, Qt::DescendingOrder);
  connect(this, &QHeaderView::sectionCountChanged, this, [this] {
    createEditors();
    placeEditors();
  });
  connect(this, &QHeaderView::sectionResized, this, &GridHeader::placeEditors);
  connect(this, &QHeaderView::sectionMoved, this, &GridHeader::placeEditors);
  connect(this, &QHeaderView::geometriesChanged, this, &GridHeader::placeEditors);
}

int GridHeader::filterHeight() const {
  // Measured once per program from a default line edit, so a later font change leaves the strip's
  // height as it was.
  static const int height = QLineEdit().sizeHint().height();
  return height;
}

QSize GridHeader::sizeHint() const {
  QSize size = QHeaderView::sizeHint();
  // The strip is added on top of the title height, so titles keep their size with the filter row
  // on.
  if (filterShown_) size.rheight() += filterHeight();
  return size;
}

void GridHeader::setFilterRowShown(bool shown) {
  if (filterShown_ == shown) return;
  filterShown_ = shown;
  createEditors();
  updateGeometry();
  // Lets the owning view lay itself out again for the taller or shorter header.
  emit geometriesChanged();
  placeEditors();
  viewport()->update();
}

void GridHeader::createEditors() {
  while (editors_.size() < count()) {
    // The list index is the logical section, captured by value so each editor always reports the
    // same section.
    const int logical = int(editors_.size());
    auto* editor = new QLineEdit(viewport());
    editor->setObjectName(QStringLiteral("filter%1").arg(logical));
    editor->hide();
    connect(editor, &QLineEdit::textEdited, this,
            [this, logical](const QString& text) { emit filterEdited(logical, text); });
    editors_.append(editor);
  }
}

void GridHeader::placeEditors() {
  // Editors sit in the bottom strip, so this relies on height() already including it.
  const int top = height() - filterHeight();
  for (int logical = 0; logical < editors_.size(); ++logical) {
    QLineEdit* editor = editors_[logical];
    const bool shown =
        filterShown_ && logical < count() && !isSectionHidden(logical) && !covered_.contains(logical);
    if (shown)
      editor->setGeometry(sectionViewportPosition(logical), top, sectionSize(logical), filterHeight());
    editor->setVisible(shown);
  }
}

void GridHeader::setFilterText(int logical, const QString& text) {
  createEditors();
  // Setting only a changed text keeps the caret where it is; setText does not emit textEdited, so
  // no filterEdited goes out.
  if (logical >= 0 && logical < editors_.size() && editors_[logical]->text() != text)
    editors_[logical]->setText(text);
}

QString GridHeader::filterText(int logical) const {
  return logical >= 0 && logical < editors_.size() ? editors_[logical]->text() : QString();
}

QLineEdit* GridHeader::filterEditor(int logical) const {
  return logical >= 0 && logical < editors_.size() ? editors_[logical] : nullptr;
}

void GridHeader::setCoveredSections(const QSet<int>& sections) {
  covered_ = sections;
  placeEditors();
}

void GridHeader::setSortArrow(int logical, Qt::SortOrder order) {
  arrowSection_ = logical;
  arrowOrder_ = order;
  // Keeps the header's sortIndicatorChanged from firing for a mark the grid sets itself.
  const QSignalBlocker blocker(this);
  setSortIndicator(logical, order);
  viewport()->update();
}

void GridHeader::paintSection(QPainter* painter, const QRect& rect, int logical) const {
  QRect title = rect;
  // Titles paint in the top part only, leaving the strip to the editors.
  if (filterShown_) title.setHeight(rect.height() - filterHeight());
  QHeaderView::paintSection(painter, title, logical);
  // An arrow section of -1 matches no section, so no arrow is drawn.
  if (logical == arrowSection_) paintSortArrow(painter, title);
}

void GridHeader::initStyleOptionForIndex(QStyleOptionHeader* option, int logical) const {
  QHeaderView::initStyleOptionForIndex(option, logical);
  // Styles disagree on which way an arrow points for which order; the grid draws its own.
  option->sortIndicator = QStyleOptionHeader::None;
}

void GridHeader::paintSortArrow(QPainter* painter, const QRect& title) const {
  // The arrow is a third of the text height, at least 3 pixels, and twice as wide; with a text
  // height of 15 it is 5 high and 10 wide, right-aligned inside the header margin.
  const int height = qMax(3, fontMetrics().height() / 3);
  const int width = 2 * height;
  const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
  const int left = title.right() - margin - width;
  const int top = title.center().y() - height / 2;
  const int tip = left + width / 2;
  const QPolygon arrow =
      arrowOrder_ == Qt::DescendingOrder
          ? QPolygon({QPoint(left, top), QPoint(left + width, top), QPoint(tip, top + height)})
          : QPolygon({QPoint(left, top + height), QPoint(left + width, top + height), QPoint(tip, top)});
  painter->save();
  painter->setClipRect(title);  // the title's painting leaves no clip of use behind
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(Qt::NoPen);
  painter->setBrush(palette().windowText());
  painter->drawPolygon(arrow);
  painter->restore();
}

void GridHeader::mouseReleaseEvent(QMouseEvent* event) {
  QHeaderView::mouseReleaseEvent(event);
  // The arrows follow the grid's sort, not the header's own flipping on a click.
  setSortArrow(arrowSection_, arrowOrder_);
}

void GridHeader::resizeEvent(QResizeEvent* event) {
  QHeaderView::resizeEvent(event);
  // A new height moves the strip's top, so the editors are placed again.
  placeEditors();
}

}  // namespace platform

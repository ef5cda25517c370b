/*
 * Edits a report template in a dialog. The dialog shows a tree of the page, its bands and their
 * objects, a form for the selected item, and an image of the first page as it would print. Every
 * change goes through editor_, which holds the template, its path and whether it was modified.
 * selection_ holds the band kind as an int (−1 for the page) and an object index (−1 for the band
 * itself). Structural edits call select(), which rebuilds the tree, form and preview; form edits
 * redraw only the preview, so the widget being edited stays in place.
 */
#include "platform/report/TemplateDesigner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/prompt/Prompt.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportRenderer.h"
#include "platform/widgets/ScreenFit.h"

namespace report {

namespace {

// At 72 dpi one millimetre is 72 / 25.4 ≈ 2.83 pixels, so an A4 preview is about 595 by 842
// pixels.
constexpr int kPreviewDotsPerInch = 72;
const QList<BandKind> kBandKinds = {BandKind::Title,  BandKind::PageHeader, BandKind::ColumnHeader,
                                    BandKind::Detail, BandKind::Summary,    BandKind::PageFooter};
const QList<QPageSize::PageSizeId> kPageSizes = {QPageSize::A3, QPageSize::A4,     QPageSize::A5,
                                                 QPageSize::B5, QPageSize::Letter, QPageSize::Custom};

// Spans from the minimum (0 unless given) to 2000 mm, with one decimal.
QDoubleSpinBox* lengthBox(double value, double minimum = 0) {
  auto* box = new QDoubleSpinBox;
  box->setRange(minimum, 2000);
  box->setDecimals(1);
  box->setSuffix(QStringLiteral(" mm"));
  box->setValue(value);
  return box;
}

// The kind's caption, followed by at most the first 30 characters of the text when there is any.
QString objectLabel(const ReportObject& object) {
  const QString caption = objectCaption(object.kind);
  return object.text.isEmpty() ? caption : QStringLiteral("%1：%2").arg(caption, object.text.left(30));
}

}  // namespace

TemplateDesigner::TemplateDesigner(TemplateEditor editor, const platform::DataSetModel* model,
                                   VariableProvider variables, QWidget* parent)
    : QDialog(parent), editor_(std::move(editor)), model_(model), variables_(std::move(variables)) {
  setWindowTitle(QStringLiteral("报表设计 - %1").arg(QFileInfo(editor_.path()).fileName()));
  // The layout must exist before buildToolBar adds the toolbar to it. The toolbar is added first,
  // so it sits above the splitter.
  auto* layout = new QVBoxLayout(this);
  buildToolBar();
  auto* splitter = new QSplitter(this);
  tree_ = new QTreeWidget(splitter);
  tree_->setObjectName(QStringLiteral("TemplateTree"));
  tree_->setHeaderHidden(true);
  auto* scroll = new QScrollArea(splitter);
  previewLabel_ = new QLabel;
  previewLabel_->setObjectName(QStringLiteral("PreviewLabel"));
  scroll->setWidget(previewLabel_);
  scroll->setBackgroundRole(QPalette::Dark);
  panel_ = new QWidget(splitter);
  form_ = new QFormLayout(panel_);
  // Only the preview area grows with the dialog.
  splitter->setStretchFactor(1, 1);
  layout->addWidget(splitter);
  connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    // Ignored while rebuildTree clears and refills the tree; otherwise this would fire for every
    // passing current item.
    if (rebuilding_ || !item) return;
    // Reads back the band kind and object index that rebuildTree stored in the item's two data
    // roles.
    selection_ = {item->data(0, Qt::UserRole).toInt(), item->data(0, Qt::UserRole + 1).toInt()};
    rebuildPanel();
    updatePreview();
  });
  resize(1100, 720);
  platform::fitToScreen(*this);
  // refresh() selects the page item unless selection_ matches a band or object in the template.
  refresh();
}

void TemplateDesigner::buildToolBar() {
  auto* bar = new QToolBar(this);
  auto* bands = new QToolButton(bar);
  bands->setText(QStringLiteral("添加带区"));
  bands->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(bands);
  for (BandKind kind : kBandKinds)
    menu->addAction(bandCaption(kind), this, [this, kind] {
      // Nothing is selected when addBand reports that it added nothing; otherwise the new band is
      // selected.
      if (editor_.addBand(kind)) select(static_cast<int>(kind), -1);
    });
  bands->setMenu(menu);
  bar->addWidget(bands);
  for (ObjectKind kind :
       {ObjectKind::Text, ObjectKind::Line, ObjectKind::Rect, ObjectKind::Barcode, ObjectKind::Picture})
    bar->addAction(QStringLiteral("添加") + objectCaption(kind), this, [this, kind] { addObject(kind); });
  bar->addSeparator();
  bar->addAction(QStringLiteral("删除"), this, [this] { removeSelected(); });
  bar->addAction(QStringLiteral("保存"), this, [this] { save(); })
      ->setObjectName(QStringLiteral("SaveAction"));
  bar->addAction(QStringLiteral("关闭"), this, [this] { reject(); });
  // layout() is the QVBoxLayout that the constructor made before calling this.
  layout()->addWidget(bar);
}

// The selection may name something that no longer exists; rebuildTree corrects it.
void TemplateDesigner::select(int band, int index) {
  selection_ = {band, index};
  refresh();
}

void TemplateDesigner::refresh() {
  rebuildTree();
  rebuildPanel();
  updatePreview();
}

void TemplateDesigner::rebuildTree() {
  // Keeps the currentItemChanged handler from acting on the items created and removed below.
  rebuilding_ = true;
  tree_->clear();
  auto* page = new QTreeWidgetItem(tree_, {QStringLiteral("页面")});
  page->setData(0, Qt::UserRole, -1);
  page->setData(0, Qt::UserRole + 1, -1);
  // Falls back to the page item when selection_ names nothing left in the template, for example
  // after its band was removed.
  QTreeWidgetItem* current = page;
  for (const Band& band : editor_.reportTemplate().bands) {
    auto* bandItem = new QTreeWidgetItem(tree_, {QStringLiteral("带区：") + bandCaption(band.kind)});
    bandItem->setData(0, Qt::UserRole, static_cast<int>(band.kind));
    bandItem->setData(0, Qt::UserRole + 1, -1);
    if (selection_.band == static_cast<int>(band.kind) && selection_.index < 0) current = bandItem;
    for (int index = 0; index < band.objects.size(); ++index) {
      auto* item = new QTreeWidgetItem(bandItem, {objectLabel(band.objects.at(index))});
      item->setData(0, Qt::UserRole, static_cast<int>(band.kind));
      item->setData(0, Qt::UserRole + 1, index);
      if (selection_.band == static_cast<int>(band.kind) && selection_.index == index) current = item;
    }
  }
  tree_->expandAll();
  tree_->setCurrentItem(current);
  // Read back from the chosen item, so selection_ names something that exists before the panel and
  // preview use it.
  selection_ = {current->data(0, Qt::UserRole).toInt(), current->data(0, Qt::UserRole + 1).toInt()};
  rebuilding_ = false;
}

void TemplateDesigner::rebuildPanel() {
  while (form_->rowCount() > 0) form_->removeRow(0);
  if (selection_.band < 0)
    pagePanel();
  else if (selection_.index < 0)
    bandPanel(static_cast<BandKind>(selection_.band));
  else
    objectPanel(static_cast<BandKind>(selection_.band), selection_.index);
}

void TemplateDesigner::pagePanel() {
  const ReportTemplate& report = editor_.reportTemplate();
  auto* size = new QComboBox;
  for (QPageSize::PageSizeId id : kPageSizes)
    size->addItem(id == QPageSize::Custom ? QStringLiteral("自定义") : QPageSize::name(id),
                  static_cast<int>(id));
  // A size not in kPageSizes shows the first entry rather than none.
  size->setCurrentIndex(std::max(0, static_cast<int>(kPageSizes.indexOf(report.pageSize))));
  // For a standard size, the custom boxes start at that paper's size (210 × 297 for A4), so
  // choosing custom starts from it.
  const QSizeF custom = report.pageSize == QPageSize::Custom
                            ? report.customSize
                            : report.pageLayout().pageSize().size(QPageSize::Millimeter);
  auto* width = lengthBox(custom.width(), 10);
  auto* height = lengthBox(custom.height(), 10);
  auto* orientation = new QComboBox;
  orientation->addItems({QStringLiteral("纵向"), QStringLiteral("横向")});
  orientation->setCurrentIndex(report.orientation == QPageLayout::Landscape ? 1 : 0);
  auto* left = lengthBox(report.margins.left());
  auto* top = lengthBox(report.margins.top());
  auto* right = lengthBox(report.margins.right());
  auto* bottom = lengthBox(report.margins.bottom());
  // Each change reads all eight widgets again and sets the whole page at once.
  auto applyPage = [=, this] {
    const auto id = static_cast<QPageSize::PageSizeId>(size->currentData().toInt());
    editor_.setPage(id, QSizeF(width->value(), height->value()),
                    orientation->currentIndex() == 1 ? QPageLayout::Landscape : QPageLayout::Portrait,
                    QMarginsF(left->value(), top->value(), right->value(), bottom->value()));
    changed();
  };
  form_->addRow(QStringLiteral("纸张"), size);
  form_->addRow(QStringLiteral("自定义宽"), width);
  form_->addRow(QStringLiteral("自定义高"), height);
  form_->addRow(QStringLiteral("方向"), orientation);
  form_->addRow(QStringLiteral("左边距"), left);
  form_->addRow(QStringLiteral("上边距"), top);
  form_->addRow(QStringLiteral("右边距"), right);
  form_->addRow(QStringLiteral("下边距"), bottom);
  connect(size, &QComboBox::currentIndexChanged, this, applyPage);
  connect(orientation, &QComboBox::currentIndexChanged, this, applyPage);
  for (QDoubleSpinBox* box : {width, height, left, top, right, bottom})
    connect(box, &QDoubleSpinBox::valueChanged, this, applyPage);

  auto* labels = new QCheckBox(QStringLiteral("按标签排列（每行数据一个标签）"));
  labels->setChecked(report.labels);
  auto* across = new QSpinBox;
  auto* down = new QSpinBox;
  across->setRange(1, 50);
  down->setRange(1, 50);
  across->setValue(report.label.across);
  down->setValue(report.label.down);
  auto* labelWidth = lengthBox(report.label.width, 1);
  auto* labelHeight = lengthBox(report.label.height, 1);
  auto* horizontalGap = lengthBox(report.label.horizontalGap);
  auto* verticalGap = lengthBox(report.label.verticalGap);
  // As with the page, any one change writes the whole label grid from every widget.
  auto applyLabels = [=, this] {
    editor_.setLabels(labels->isChecked(),
                      LabelLayout{across->value(), down->value(), labelWidth->value(), labelHeight->value(),
                                  horizontalGap->value(), verticalGap->value()});
    changed();
  };
  form_->addRow(labels);
  form_->addRow(QStringLiteral("横向个数"), across);
  form_->addRow(QStringLiteral("纵向个数"), down);
  form_->addRow(QStringLiteral("标签宽"), labelWidth);
  form_->addRow(QStringLiteral("标签高"), labelHeight);
  form_->addRow(QStringLiteral("横向间距"), horizontalGap);
  form_->addRow(QStringLiteral("纵向间距"), verticalGap);
  connect(labels, &QCheckBox::toggled, this, applyLabels);
  for (QSpinBox* box : {across, down}) connect(box, &QSpinBox::valueChanged, this, applyLabels);
  for (QDoubleSpinBox* box : {labelWidth, labelHeight, horizontalGap, verticalGap})
    connect(box, &QDoubleSpinBox::valueChanged, this, applyLabels);
}

void TemplateDesigner::bandPanel(BandKind kind) {
  const Band* band = editor_.reportTemplate().band(kind);
  if (!band) return;
  // A band must be at least 1 mm high.
  auto* height = lengthBox(band->height, 1);
  height->setObjectName(QStringLiteral("BandHeight"));
  form_->addRow(QStringLiteral("带区高度"), height);
  connect(height, &QDoubleSpinBox::valueChanged, this, [this, kind](double value) {
    editor_.setBandHeight(kind, value);
    changed();
  });
}

void TemplateDesigner::objectPanel(BandKind kind, int index) {
  const ReportObject* current = editor_.object(kind, index);
  if (!current) return;
  const ReportObject object = *current;
  // Reads the object fresh from the editor on every call, so edits from different widgets build on
  // each other rather than on the copy taken when the form was built. The tree item's label is
  // updated in place.
  auto update = [this, kind, index](auto change) {
    ReportObject edited = *editor_.object(kind, index);
    change(edited);
    editor_.setObject(kind, index, edited);
    if (QTreeWidgetItem* item = tree_->currentItem()) item->setText(0, objectLabel(edited));
    changed();
  };
  form_->addRow(QStringLiteral("类型"), new QLabel(objectCaption(object.kind)));
  // Pointers to members let one loop build the four length boxes.
  const std::pair<const char*, double ReportObject::*> lengths[] = {{"左", &ReportObject::x},
                                                                    {"上", &ReportObject::y},
                                                                    {"宽", &ReportObject::width},
                                                                    {"高", &ReportObject::height}};
  for (const auto& [caption, member] : lengths) {
    // A line may have a negative width or height, which draws it up or to the left of its start
    // point; other objects start at 0.
    auto* box = lengthBox(object.*member, object.kind == ObjectKind::Line ? -2000 : 0);
    form_->addRow(QString::fromUtf8(caption), box);
    connect(box, &QDoubleSpinBox::valueChanged, this,
            [update, member](double value) { update([&](ReportObject& o) { o.*member = value; }); });
  }
  // Lines and rectangles have no content or font settings.
  if (object.kind == ObjectKind::Line || object.kind == ObjectKind::Rect) return;
  const QString contentCaption = object.kind == ObjectKind::Picture   ? QStringLiteral("图片字段")
                                 : object.kind == ObjectKind::Barcode ? QStringLiteral("条码内容")
                                                                      : QStringLiteral("内容");
  auto* content = new QLineEdit(object.text);
  content->setObjectName(QStringLiteral("ContentEdit"));
  content->setToolTip(QStringLiteral("[字段名]、[dwmc]、[cxrq]、[PAGE]、[PAGES]、[DATE]、[SUM(字段名)]"));
  form_->addRow(contentCaption, content);
  // textEdited fires only when the user types, not when the box's text is set from code.
  connect(content, &QLineEdit::textEdited, this,
          [update](const QString& text) { update([&](ReportObject& o) { o.text = text; }); });
  // Pictures have no font.
  if (object.kind == ObjectKind::Picture) return;
  auto* size = new QDoubleSpinBox;
  size->setRange(4, 72);
  size->setValue(object.font.pointSize);
  form_->addRow(QStringLiteral("字号"), size);
  connect(size, &QDoubleSpinBox::valueChanged, this,
          [update](double value) { update([&](ReportObject& o) { o.font.pointSize = value; }); });
  if (object.kind == ObjectKind::Barcode) {
    auto* symbology = new QComboBox;
    symbology->addItems({QStringLiteral("Code 128"), QStringLiteral("Code 39")});
    symbology->setCurrentIndex(object.symbology == Symbology::Code39 ? 1 : 0);
    auto* showText = new QCheckBox(QStringLiteral("条码下显示文字"));
    showText->setChecked(object.showBarcodeText);
    form_->addRow(QStringLiteral("条码类型"), symbology);
    form_->addRow(showText);
    connect(symbology, &QComboBox::currentIndexChanged, this, [update](int value) {
      update([&](ReportObject& o) { o.symbology = value == 1 ? Symbology::Code39 : Symbology::Code128; });
    });
    connect(showText, &QCheckBox::toggled, this,
            [update](bool value) { update([&](ReportObject& o) { o.showBarcodeText = value; }); });
    return;
  }
  auto* bold = new QCheckBox(QStringLiteral("粗体"));
  bold->setChecked(object.font.bold);
  auto* frame = new QCheckBox(QStringLiteral("边框"));
  frame->setChecked(object.frame);
  auto* wrap = new QCheckBox(QStringLiteral("自动换行"));
  wrap->setChecked(object.wordWrap);
  auto* align = new QComboBox;
  align->addItems({QStringLiteral("左对齐"), QStringLiteral("居中"), QStringLiteral("右对齐")});
  // Centre is tested first, then right; anything else shows as left.
  align->setCurrentIndex(object.alignment & Qt::AlignHCenter ? 1 : object.alignment & Qt::AlignRight ? 2 : 0);
  form_->addRow(bold);
  form_->addRow(frame);
  form_->addRow(wrap);
  form_->addRow(QStringLiteral("对齐"), align);
  connect(bold, &QCheckBox::toggled, this,
          [update](bool value) { update([&](ReportObject& o) { o.font.bold = value; }); });
  connect(frame, &QCheckBox::toggled, this,
          [update](bool value) { update([&](ReportObject& o) { o.frame = value; }); });
  connect(wrap, &QCheckBox::toggled, this,
          [update](bool value) { update([&](ReportObject& o) { o.wordWrap = value; }); });
  connect(align, &QComboBox::currentIndexChanged, this, [update](int value) {
    const Qt::Alignment horizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    update(
        [&](ReportObject& o) { o.alignment = (o.alignment & Qt::AlignVertical_Mask) | horizontal[value]; });
  });
}

void TemplateDesigner::updatePreview() {
  // Builds a fresh renderer over the current template and every shown model row; only page 0 is
  // kept, as an image.
  ReportRenderer renderer(editor_.reportTemplate(), model_, variables_);
  preview_ = renderer.renderPage(0, kPreviewDotsPerInch);
  // The selected object is outlined where its band first appears on the page.
  const ReportObject* selected =
      selection_.band >= 0 ? editor_.object(static_cast<BandKind>(selection_.band), selection_.index)
                           : nullptr;
  // Only the first placement of the selected band kind is outlined, hence the break.
  for (const auto& placed : renderer.page(0)) {
    if (static_cast<int>(placed.band->kind) != selection_.band) continue;
    QPainter painter(&preview_);
    painter.setPen(QPen(Qt::red, 1, Qt::DashLine));
    const double scale = kPreviewDotsPerInch / 25.4;
    // With an object selected, its rect is offset by the band's origin; otherwise the whole band
    // is outlined. Millimetres are scaled to preview pixels by 72 / 25.4.
    const QRectF area = selected ? QRectF(placed.origin.x() + selected->x, placed.origin.y() + selected->y,
                                          selected->width, selected->height)
                                 : QRectF(placed.origin, placed.size);
    painter.drawRect(QRectF(area.x() * scale, area.y() * scale, area.width() * scale, area.height() * scale));
    break;
  }
  previewLabel_->setPixmap(QPixmap::fromImage(preview_));
  previewLabel_->resize(preview_.size());
}

void TemplateDesigner::addObject(ObjectKind kind) {
  // Objects belong to a band, so with the page selected the user is asked to pick a band first.
  if (selection_.band < 0) {
    platform::Prompt::inform(QStringLiteral("请先选定一个带区！"), QStringLiteral("提示"),
                             platform::PromptIcon::Information, this);
    return;
  }
  const int index = editor_.addObject(static_cast<BandKind>(selection_.band), kind);
  select(selection_.band, index);
}

void TemplateDesigner::removeSelected() {
  if (selection_.band < 0) return;
  const auto kind = static_cast<BandKind>(selection_.band);
  if (selection_.index >= 0) {
    // After an object is removed its band stays selected; after a band is removed, the page is
    // selected.
    editor_.removeObject(kind, selection_.index);
    select(selection_.band, -1);
  } else {
    editor_.removeBand(kind);
    select(-1, -1);
  }
}

// A form edit redraws only the preview, because rebuilding the form would delete the widget that
// is sending the change.
void TemplateDesigner::changed() {
  updatePreview();
}

// A failed save shows the error text and returns false, which done() uses to keep the dialog open.
bool TemplateDesigner::save() {
  try {
    editor_.save();
    return true;
  } catch (const ReportError& error) {
    platform::Prompt::inform(error.text(), QStringLiteral("提示"), platform::PromptIcon::Warning, this);
    return false;
  }
}

// accept() and reject() both end here. Yes saves, and the dialog stays open if saving fails;
// Cancel keeps it open; No closes it without saving.
void TemplateDesigner::done(int result) {
  if (editor_.isModified()) {
    switch (platform::Prompt::ask(QStringLiteral("报表模板已经修改，需要保存吗？"),
                                  QStringLiteral("提示信息"), platform::PromptButtons::YesNoCancel,
                                  platform::PromptIcon::Question, this)) {
      case platform::PromptAnswer::Yes:
        if (!save()) return;
        break;
      case platform::PromptAnswer::Cancel:
        return;
      default:
        break;
    }
  }
  QDialog::done(result);
}

}  // namespace report

/*
 * Builds the item boxes into a grid and ties them to the desk's identification. Leaving the
 * barcode box or the code box runs the matching find through DeskLookups, and the name box's
 * button opens a picker; either way the panel the identification now holds is then shown.
 * addItemBoxes must run first, because every other method uses the boxes and the source_ it sets.
 */
#include "circulation/deskwindow/DeskItemBoxes.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include "circulation/desk/DeskIdentification.h"
#include "circulation/deskwindow/DeskLookups.h"
#include "circulation/deskwindow/DeskWidgets.h"
#include "circulation/pickers/PickerForm.h"
#include "platform/widgets/ButtonLineEdit.h"

namespace circulation {

using deskWidgets::addBox;
using deskWidgets::readOnlyBox;

int DeskItemBoxes::addItemBoxes(QGridLayout* form, const QString& itemWord, bool issues,
                                const ItemSource& source) {
  source_ = source;
  // Barcode and code take row 0, and the name box spans three columns of row 1. With issues, the
  // counts sit on rows 3 and 4 and 4 is returned; without them, they sit on rows 2 and 3 and 3 is
  // returned.
  TSBarCodeTextEdit = addBox(form, 0, 0, itemWord + QStringLiteral("条码"), new QLineEdit,
                             QStringLiteral("TSBarCodeTextEdit"));
  TSCodeTextEdit =
      addBox(form, 0, 1, itemWord + QStringLiteral("编号"), new QLineEdit, QStringLiteral("TSCodeTextEdit"));
  TsNameButtonEdit = new platform::ButtonLineEdit;
  TsNameButtonEdit->setReadOnly(true);
  // The name box is read-only and takes the focus only by a click, so tabbing on from the code box
  // does not stop on it.
  TsNameButtonEdit->setFocusPolicy(Qt::ClickFocus);
  TsNameButtonEdit->setObjectName(QStringLiteral("TsNameButtonEdit"));
  form->addWidget(new QLabel(itemWord + QStringLiteral("名称")), 1, 0, Qt::AlignRight);
  form->addWidget(TsNameButtonEdit, 1, 1, 1, 3);
  int row = 2;
  if (issues) {
    QKNDTextEdit =
        addBox(form, row, 0, QStringLiteral("期刊年度"), readOnlyBox(), QStringLiteral("QKNDTextEdit"));
    QKQHTextEdit =
        addBox(form, row, 1, QStringLiteral("期刊期号"), readOnlyBox(), QStringLiteral("QKQHTextEdit"));
    ++row;
  }
  TSKCZLTextEdit =
      addBox(form, row, 0, QStringLiteral("馆藏总量"), readOnlyBox(), QStringLiteral("TSKCZLTextEdit"));
  TSJYSLTextEdit =
      addBox(form, row, 1, QStringLiteral("借出数量"), readOnlyBox(), QStringLiteral("TSJYSLTextEdit"));
  ++row;
  TSYYSLTextEdit =
      addBox(form, row, 0, QStringLiteral("预约数量"), readOnlyBox(), QStringLiteral("TSYYSLTextEdit"));

  // The look-ups are registered with DeskLookups, and showItem reports what they found through
  // showFound, so runPending can tell whether a box was edited since.
  source_.lookups->watch(TSBarCodeTextEdit,
                         [this] { lookUpItem(&DeskIdentification::findItemByBarCode, TSBarCodeTextEdit); });
  source_.lookups->watch(TSCodeTextEdit,
                         [this] { lookUpItem(&DeskIdentification::findItemByCode, TSCodeTextEdit); });
  QObject::connect(TsNameButtonEdit, &platform::ButtonLineEdit::buttonClicked, TsNameButtonEdit,
                   [this] { pickItem(); });
  return row;
}

void DeskItemBoxes::showItem() {
  const ItemPanel& item = source_.identification->item();
  source_.lookups->showFound(TSBarCodeTextEdit, item.barCode);
  source_.lookups->showFound(TSCodeTextEdit, item.code);
  TsNameButtonEdit->setText(item.name);
  if (QKNDTextEdit) QKNDTextEdit->setText(item.issueYear);
  if (QKQHTextEdit) QKQHTextEdit->setText(item.issueNumber);
  showItemCounts();
}

void DeskItemBoxes::showItemCounts() {
  const ItemPanel& item = source_.identification->item();
  // While the panel marks its counts as not shown, the boxes are blank rather than 0. The
  // remaining box, where the window added one, shows held minus lent: 5 held and 2 lent show 3.
  const auto count = [&](int value) { return item.countsShown ? QString::number(value) : QString(); };
  TSKCZLTextEdit->setText(count(item.copiesHeld));
  TSJYSLTextEdit->setText(count(item.copiesLent));
  TSYYSLTextEdit->setText(count(item.copiesReserved));
  if (TSSYSLTextEdit) TSSYSLTextEdit->setText(count(item.copiesHeld - item.copiesLent));
}

void DeskItemBoxes::awaitNextScan() {
  // Walks up from the barcode box to the window and switches each tab widget on the way to the
  // page containing the box. This lets the focus land on the box even when it sits on a hidden
  // tab.
  for (QWidget* up = TSBarCodeTextEdit->parentWidget(); up && up != source_.window; up = up->parentWidget()) {
    auto* tabs = qobject_cast<QTabWidget*>(up);
    if (!tabs) continue;
    for (int index = 0; index < tabs->count(); ++index)
      if (tabs->widget(index)->isAncestorOf(TSBarCodeTextEdit)) tabs->setCurrentIndex(index);
  }
  TSBarCodeTextEdit->setFocus(Qt::OtherFocusReason);
  TSBarCodeTextEdit->selectAll();
}

void DeskItemBoxes::lookUpItem(void (DeskIdentification::*find)(const QString&), const QLineEdit* box) {
  // The panel is shown after the look-up whatever it left in the identification, so a failed
  // look-up still redraws the boxes from it.
  deskWidgets::runShowingFailure(source_.window, [&] { (source_.identification->*find)(box->text()); });
  showItem();
}

void DeskItemBoxes::pickItem() {
  const std::optional<int> itemId = deskWidgets::chosenId(source_.picker(source_.database, source_.window));
  // A cancelled picker gives no id, and nothing changes.
  if (!itemId) return;
  deskWidgets::runShowingFailure(source_.window, [&] { source_.identification->chooseItem(*itemId); });
  // The panel is redrawn only when the identification actually took the chosen id. A choice that
  // failed leaves the boxes as they were.
  if (source_.identification->item().selectedId == *itemId) showItem();
}

}  // namespace circulation

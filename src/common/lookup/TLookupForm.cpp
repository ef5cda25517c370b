/*
 * Builds the modal find dialog and passes each press of its confirm button to a LookupSearch.
 * Execute is the entry point: it makes the dialog on the stack, hands it the data set and cursor
 * through SetDataSet, and runs it. The search and the cursor live as long as the dialog, so each
 * press continues from wherever the previous one left the cursor.
 */
#include "common/lookup/TLookupForm.h"
#include "platform/widgets/ButtonRow.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace common {

namespace {

// Gives the widget its object name and returns it, so it can be built inside the member
// initializer list.
template <typename Widget>
Widget* named(Widget* widget, const char* name) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}

}  // namespace

TLookupForm::TLookupForm(QWidget* parent)
    : QDialog(parent),
      xmComboBox(named(new QComboBox(this), "xmComboBox")),
      NRTextEdit(named(new QLineEdit(this), "NRTextEdit")),
      MSComboBox(named(new QComboBox(this), "MSComboBox")),
      FXComboBox(named(new QComboBox(this), "FXComboBox")),
      OKBtn(named(new QPushButton(QStringLiteral("确认"), this), "OKBtn")),
      CencelBtn(named(new QPushButton(QStringLiteral("返回"), this), "CencelBtn")) {
  setObjectName(QStringLiteral("LookupForm"));
  setWindowTitle(QStringLiteral("查找"));
  setModal(true);
  // The item order must follow the enums, index 0 being PinyinInitials and Down and 1 being
  // Contains and Up, because OKBtnClick casts the index directly.
  MSComboBox->addItems({QStringLiteral("按拼音声母查找"), QStringLiteral("按包含内容查找")});
  FXComboBox->addItems({QStringLiteral("向下"), QStringLiteral("向上")});
  OKBtn->setDefault(true);

  auto* fields = new QFormLayout;
  fields->addRow(QStringLiteral("查找项目"), xmComboBox);
  fields->addRow(QStringLiteral("查找内容"), NRTextEdit);
  fields->addRow(QStringLiteral("查找模式"), MSComboBox);
  fields->addRow(QStringLiteral("查找方向"), FXComboBox);
  QHBoxLayout* buttons = platform::rightAlignedButtons({OKBtn, CencelBtn});
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(buttons);

  connect(OKBtn, &QPushButton::clicked, this, &TLookupForm::OKBtnClick);
  connect(CencelBtn, &QPushButton::clicked, this, &TLookupForm::CencelBtnClick);
}

void TLookupForm::SetDataSet(platform::DataSetModel* model, LookupCursor cursor) {
  search_.setDataSet(model);
  cursor_ = std::move(cursor);
  xmComboBox->clear();
  xmComboBox->addItems(search_.items());
  // No item is preselected, so the item text stays empty until the operator picks one.
  xmComboBox->setCurrentIndex(-1);
  NRTextEdit->clear();
}

void TLookupForm::Execute(QWidget* parent, platform::DataSetModel* model, LookupCursor cursor) {
  if (!model) return;
  // A data set that is empty but can still fetch rows opens the dialog, because step fetches them.
  if (model->rowCount() == 0 && !model->canFetchMore(QModelIndex())) return;
  TLookupForm form(parent);
  form.SetDataSet(model, std::move(cursor));
  form.exec();
}

void TLookupForm::OKBtnClick() {
  // The pattern goes in untrimmed; findNext trims it before searching.
  search_.findNext({xmComboBox->currentText(), NRTextEdit->text(), LookupMode(MSComboBox->currentIndex()),
                    LookupDirection(FXComboBox->currentIndex())},
                   cursor_, this);
}

void TLookupForm::CencelBtnClick() {
  reject();
}

}  // namespace common

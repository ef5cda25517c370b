/*
 * Dialog that gathers a field title, a content text and a mode, and runs a BatchModification
 * against TargetQuery. Execute builds it on the stack, fills the field list from the table, sets
 * TargetQuery and shows it modally. Each 确认 click runs a fresh batch and keeps the dialog open. On
 * failure only the fixed 修改失败！ prompt appears, not the batch's own reason. Only 返回 closes the
 * dialog.
 */
#include "archivetools/columns/TDABatchModifForm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "archivetools/columns/BatchModification.h"
#include "common/TextRoutines.h"
#include "platform/batch/BatchTable.h"
#include "platform/prompt/Prompt.h"
#include "platform/widgets/ButtonRow.h"

namespace archivetools {

TDABatchModifForm::TDABatchModifForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("批量修改"));
  // With no close-button hint, the title bar offers no close box.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  xmComboBox = new QComboBox(this);
  NRTextEdit = new QLineEdit(this);
  MSComboBox = new QComboBox(this);
  // In the order of BatchMode.
  MSComboBox->addItems({QStringLiteral("替换"), QStringLiteral("加"), QStringLiteral("减"),
                        QStringLiteral("乘"), QStringLiteral("除")});
  OKBtn = new QPushButton(QStringLiteral("确认"), this);
  CencelBtn = new QPushButton(QStringLiteral("返回"), this);
  // Neither button is auto-default, so Enter in the content box presses neither.
  OKBtn->setAutoDefault(false);
  CencelBtn->setAutoDefault(false);

  auto* fields = new QFormLayout;
  fields->addRow(QStringLiteral("项目名称"), xmComboBox);
  fields->addRow(QStringLiteral("修改内容"), NRTextEdit);
  fields->addRow(QStringLiteral("修改模式"), MSComboBox);
  auto* explanation = new QGroupBox(QStringLiteral("说明"), this);
  auto* explanationLayout = new QVBoxLayout(explanation);
  explanationLayout->addWidget(new QLabel(QStringLiteral("本操作将对当前所有可见的记录进行\n"
                                                         "修改。默认为替换操作，只有数值型字段\n"
                                                         "才能进行四则运算。"),
                                          explanation));
  QHBoxLayout* buttons = platform::rightAlignedButtons({OKBtn, CencelBtn});
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addWidget(explanation);
  layout->addLayout(buttons);

  connect(OKBtn, &QPushButton::clicked, this, &TDABatchModifForm::OKBtnClick);
  connect(CencelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

// Lists only data fields whose title contains double-byte characters, in column order. Index -1
// leaves nothing chosen: an empty title then fails in apply as no such column. The content box is
// emptied for each load.
void TDABatchModifForm::LoadFields(const platform::DataSetModel& fields) {
  xmComboBox->clear();
  for (int column = 0; column < fields.columnCount(); ++column)
    if (fields.isDataField(column) && common::HasDoubleByteChars(fields.displayLabel(column)))
      xmComboBox->addItem(fields.displayLabel(column));
  xmComboBox->setCurrentIndex(-1);
  NRTextEdit->clear();
}

void TDABatchModifForm::OKBtnClick() {
  // With no mode chosen (index -1) the batch replaces; otherwise indexes 0–4 map to Replace
  // through Divide.
  const BatchMode mode = MSComboBox->currentIndex() < 0 ? BatchMode::Replace
                                                        : static_cast<BatchMode>(MSComboBox->currentIndex());
  // A new BatchModification per click, so no error from an earlier run carries over; a null
  // TargetQuery also shows the failure prompt.
  if (!TargetQuery ||
      !BatchModification(*TargetQuery).apply(xmComboBox->currentText(), mode, NRTextEdit->text()))
    platform::Prompt::message(QStringLiteral("修改失败！"), this);
}

void TDABatchModifForm::Execute(platform::BatchTable& table, QWidget* parent) {
  // An empty table opens no dialog at all.
  if (table.rowCount() == 0) return;
  TDABatchModifForm form(parent);
  form.LoadFields(table);
  // Set after LoadFields and before exec; the form lives only for this call, so the pointer never
  // outlives the table reference.
  form.TargetQuery = &table;
  form.exec();
}

}  // namespace archivetools

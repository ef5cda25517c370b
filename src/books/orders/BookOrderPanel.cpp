#include "books/orders/BookOrderPanel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "circulation/readers/CurrentRowEditors.h"
#include "platform/widgets/ButtonLineEdit.h"
#include "platform/widgets/NullableDateEdit.h"

namespace books {

namespace {

using Labelled = QList<QPair<QString, QWidget*>>;

// Label and editor pairs, `perRow` pairs on a row.
QGroupBox* box(const QString& title, const Labelled& editors, int perRow) {
  auto* group = new QGroupBox(title);
  auto* grid = new QGridLayout(group);
  for (int i = 0; i < editors.size(); ++i) {
    const int row = i / perRow;
    const int column = (i % perRow) * 2;
    grid->addWidget(new QLabel(editors.at(i).first, group), row, column);
    grid->addWidget(editors.at(i).second, row, column + 1);
  }
  return group;
}

}  // namespace

BookOrderPanel::BookOrderPanel(circulation::CurrentRowEditors& editors,
                               const QHash<QString, QStringList>& choices, QWidget* parent)
    : QWidget(parent), bound_(editors) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(orderBox());
  layout->addWidget(bookBox(choices), 1);
}

QWidget* BookOrderPanel::orderBox() {
  return box(QStringLiteral("订单信息"),
             {{QStringLiteral("订单编号"), text(QStringLiteral("DGBH"))},
              {QStringLiteral("订购日期"), date(QStringLiteral("DGRQ"))},
              {QStringLiteral("经办人员"), text(QStringLiteral("DGRY"))},
              {QStringLiteral("供应厂商"), text(QStringLiteral("LXRM"))},
              {QStringLiteral("订购数量"), text(QStringLiteral("DGSL"))},
              {QStringLiteral("联系方式"), text(QStringLiteral("LXFS"))}},
             3);
}

QWidget* BookOrderPanel::bookBox(const QHash<QString, QStringList>& choices) {
  TypeNameDBButtonEdit = withButton(QStringLiteral("TypeName"));
  // The class is chosen, never typed: the editor shows its name.
  TypeNameDBButtonEdit->setReadOnly(true);
  CBSMCDBButtonEdit = withButton(QStringLiteral("CBSMC"));
  const auto listed = [this, &choices](const QString& field) { return choice(field, choices.value(field)); };
  QGroupBox* group = box(QStringLiteral("图书信息"),
                         {{QStringLiteral("图书名称"), text(QStringLiteral("Name"))},
                          {QStringLiteral("图书分类"), TypeNameDBButtonEdit},
                          {QStringLiteral("图书编号"), text(QStringLiteral("Code"))},
                          {QStringLiteral("条型编码"), text(QStringLiteral("BarCode"))},
                          {QStringLiteral("作者"), text(QStringLiteral("ZZMC"))},
                          {QStringLiteral("ISBN"), text(QStringLiteral("ISBN"))},
                          {QStringLiteral("译者"), text(QStringLiteral("YZMC"))},
                          {QStringLiteral("出版社名"), CBSMCDBButtonEdit},
                          {QStringLiteral("版次"), text(QStringLiteral("TSBC"))},
                          {QStringLiteral("原文名称"), text(QStringLiteral("YWMC"))},
                          {QStringLiteral("出版日期"), date(QStringLiteral("CBRQ"))},
                          {QStringLiteral("页数"), text(QStringLiteral("TSYS"))},
                          {QStringLiteral("开本"), listed(QStringLiteral("TSKB"))},
                          {QStringLiteral("图书定价"), text(QStringLiteral("TSJG"))},
                          {QStringLiteral("印刷"), listed(QStringLiteral("TSDJ"))},
                          {QStringLiteral("语种"), listed(QStringLiteral("TSYZ"))},
                          {QStringLiteral("成本价格"), text(QStringLiteral("TSCB"))},
                          {QStringLiteral("装订"), listed(QStringLiteral("TSZD"))},
                          {QStringLiteral("附件"), listed(QStringLiteral("TSFJ"))}},
                         2);
  TSZYDBMemo = new QPlainTextEdit(this);
  TSZYDBMemo->setObjectName(QStringLiteral("TSZYDBMemo"));
  bound_.addMemo(TSZYDBMemo, QStringLiteral("TSZY"));
  remember(QStringLiteral("TSZY"), TSZYDBMemo);
  auto* grid = static_cast<QGridLayout*>(group->layout());
  const int row = grid->rowCount();
  grid->addWidget(new QLabel(QStringLiteral("图书摘要"), group), row, 0, Qt::AlignTop);
  grid->addWidget(TSZYDBMemo, row, 1, 1, 3);
  grid->setRowStretch(row, 1);
  return group;
}

QWidget* BookOrderPanel::remember(const QString& field, QWidget* editor) {
  editors_.insert(field.toUpper(), editor);
  return editor;
}

QLineEdit* BookOrderPanel::text(const QString& field) {
  auto* editor = new QLineEdit(this);
  editor->setObjectName(field + QStringLiteral("DBTextEdit"));
  bound_.addText(editor, field);
  remember(field, editor);
  return editor;
}

QLineEdit* BookOrderPanel::date(const QString& field) {
  auto* editor = new platform::NullableDateEdit(this);
  editor->setObjectName(field + QStringLiteral("DBDateEdit"));
  bound_.addText(editor, field);
  remember(field, editor);
  return editor;
}

QComboBox* BookOrderPanel::choice(const QString& field, const QStringList& items) {
  auto* editor = new QComboBox(this);
  editor->setObjectName(field + QStringLiteral("DBComboBox"));
  editor->addItems(items);
  bound_.addEditableChoice(editor, field);
  remember(field, editor);
  return editor;
}

platform::ButtonLineEdit* BookOrderPanel::withButton(const QString& field) {
  auto* editor = new platform::ButtonLineEdit(this);
  editor->setObjectName(field + QStringLiteral("DBButtonEdit"));
  bound_.addText(editor, field);
  remember(field, editor);
  return editor;
}

}  // namespace books

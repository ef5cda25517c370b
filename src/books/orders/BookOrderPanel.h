#pragma once

#include <QHash>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace circulation {
class CurrentRowEditors;
}

namespace platform {
class ButtonLineEdit;
}

namespace books {

// The editors of a book order: "订单信息" above, "图书信息" below, bound to the current order.
// The order window and its query twin show the same panel.
class BookOrderPanel : public QWidget {
  Q_OBJECT

 public:
  // `choices`: the drop-down items of TSKB, TSDJ, TSYZ, TSZD and TSFJ.
  BookOrderPanel(circulation::CurrentRowEditors& editors, const QHash<QString, QStringList>& choices,
                 QWidget* parent = nullptr);

  // The editor of a field ("DGBH" → its text box).
  QWidget* editorOf(const QString& field) const { return editors_.value(field.toUpper()); }

  platform::ButtonLineEdit* TypeNameDBButtonEdit;
  platform::ButtonLineEdit* CBSMCDBButtonEdit;
  QPlainTextEdit* TSZYDBMemo;

 private:
  QWidget* orderBox();
  QWidget* bookBox(const QHash<QString, QStringList>& choices);
  QLineEdit* text(const QString& field);
  QLineEdit* date(const QString& field);
  QComboBox* choice(const QString& field, const QStringList& items);
  platform::ButtonLineEdit* withButton(const QString& field);
  QWidget* remember(const QString& field, QWidget* editor);

  circulation::CurrentRowEditors& bound_;
  QHash<QString, QWidget*> editors_;
};

}  // namespace books

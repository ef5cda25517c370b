#pragma once

#include <QDialog>
#include <QList>
#include <QVariantHash>
#include <optional>

#include "archivetools/query/ConditionQuery.h"
#include "archivetools/query/QueryItem.h"
#include "platform/db/Dialect.h"

class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace platform {
class BatchTable;
class DataGrid;
}  // namespace platform

namespace archivetools {

// "查询条件编辑器": the operator writes a condition over the caller's list, naming columns by
// their titles in square brackets, with items, functions and a keypad to insert from. One
// instance serves the whole program, so the formula written last is offered again.
class TCXGSBJQForm : public QDialog {
  Q_OBJECT

 public:
  // The program's editor, made on first use with the functions of the edition's engine.
  static TCXGSBJQForm& instance(db::Dialect dialect);

  // The items: the grid's shown data columns with a Chinese title, by their bare title.
  void LoadItems(const platform::DataGrid& grid);
  QList<QueryItem> items() const { return items_; }
  QString BuildCondition(const QString& prefix) const;

  // The caller's side: the editor over `grid`; the condition (maybe empty) when the operator
  // confirmed it, nothing after 放弃.
  static std::optional<QString> askCondition(const platform::DataGrid& grid, db::Dialect dialect,
                                             const QString& prefix);
  // How `window` waits for the rows a condition finds: after a moment, the dialog whose 停止
  // stops them. `stopped` then says whether the operator did.
  static ConditionWait waitIn(QWidget* window, bool& stopped);
  // Opens `table` with the condition between the caller's fixed texts, waiting in `parent`; on
  // any error says "查询条件错误！". The list stays closed then, and after 停止.
  static bool openWithCondition(platform::BatchTable& table, const QString& prefix, const QString& before,
                                const QString& condition, const QString& after,
                                const QVariantHash& parameters, QWidget* parent);

  int Confirmed = 0;

  QPlainTextEdit* gsMemo;
  QTableWidget* gzxmDBGridEh;
  QTableWidget* hslbDBGridEh;
  QList<QPushButton*> keypad;
  QPushButton* SaveBtn;
  QPushButton* CloseBtn;

 private:
  explicit TCXGSBJQForm(db::Dialect dialect);
  void fillFunctions();
  void insertIntoFormula(const QString& text);
  QWidget* buildKeypad();

  db::Dialect dialect_;
  QList<QueryItem> items_;
};

}  // namespace archivetools

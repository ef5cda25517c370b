#pragma once

#include <QHash>
#include <QString>

#include "platform/batch/BatchTable.h"
#include "platform/db/Database.h"

namespace admin {

// The operators and their rights as the administration window edits them. Both lists are
// batch tables: every change stays pending until save(), which writes the operators and then
// the rights in one transaction, or nothing. The rights list shows only the rights of the
// current operator, and follows it.
class OperatorRegister {
 public:
  explicit OperatorRegister(const db::Database& database);
  OperatorRegister(const OperatorRegister&) = delete;
  OperatorRegister& operator=(const OperatorRegister&) = delete;

  // Reads the functions, the rights and the operators, each unless already open. Throws
  // db::DbError.
  void open();
  // The operators and rights as stored, nothing pending. Throws db::DbError.
  void reload();

  // CZRYB by code: Id, Code, Pass, Name, GZGW.
  platform::BatchTable& operators() { return operators_; }
  const platform::BatchTable& operators() const { return operators_; }
  // CZRY_Fanction by function: Id, RyId, FId, CZQX, and FName, the function's name.
  platform::BatchTable& rights() { return rights_; }
  const platform::BatchTable& rights() const { return rights_; }
  QString functionName(int functionId) const { return functionNames_.value(functionId); }

  // The current operator's Id; -1 when there is none.
  int currentOperatorId() const;
  // Narrows the rights to the current operator's (none when there is no current operator).
  void showCurrentOperatorsRights();

  // A new operator, current, with an id drawn at once (never given back) and every function
  // refused, all pending; returns its row. Throws db::DbError when no id can be drawn.
  int append();
  // The current operator's rights and then the operator, pending until saved.
  void removeCurrent();

  bool hasPendingChanges() const;
  // False, with every row still pending and the database unchanged, when the save fails;
  // `error` then holds the engine's message. A new operator whose drawn id is stored already
  // (a server crash handed it out again) first draws another, its rights following it.
  bool save(QString* error = nullptr);

 private:
  void readFunctions();
  // Throws db::DbError.
  void redrawTakenIds();

  db::Database database_;
  QList<int> functionIds_;  // in Id order
  QHash<int, QString> functionNames_;
  bool functionsOpen_ = false;
  platform::BatchTable operators_;
  platform::BatchTable rights_;
};

}  // namespace admin

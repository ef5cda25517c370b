#pragma once

#include <QList>
#include <QString>

#include "platform/db/Database.h"

namespace admin {

// The operators and their rights as the administration window edits them: every change stays
// pending until save(), which writes all of them in one transaction or none.
class OperatorRegister {
 public:
  struct Function {
    int id = 0;
    QString name;
  };
  struct Operator {
    int id = 0;
    QString code;
    QString name;
    QString post;  // GZGW
    QString password;
  };
  struct Right {
    qlonglong id = 0;  // 0 until saved
    int operatorId = 0;
    int functionId = 0;
    int granted = 0;  // CZQX
  };
  enum class OperatorField { Code, Name, Post };

  explicit OperatorRegister(const db::Database& database);

  // Reads the functions, the operators by code and the rights by function; pending changes
  // are dropped. Throws db::DbError.
  void load();

  const QList<Function>& functions() const { return functions_; }
  QString functionName(int functionId) const;
  int operatorCount() const { return operators_.size(); }
  const Operator& operatorAt(int row) const { return operators_.at(row).current; }
  void setOperatorField(int row, OperatorField field, const QString& value);

  // The rows of rights() that belong to an operator, in function order.
  QList<int> rightsOf(int operatorId) const;
  const Right& rightAt(int index) const { return rights_.at(index).current; }
  void setGranted(int index, bool granted);

  // A new operator with an id drawn at once (never given back) and every function refused;
  // returns its row. Throws db::DbError when no id can be drawn.
  int append();
  // The operator of that row and its rights, pending until saved.
  void remove(int row);

  bool hasPendingChanges() const;
  // Writes every pending change, operators first, in one transaction; false (everything still
  // pending, the database unchanged) with the engine's message when it fails.
  bool save(QString* error = nullptr);

 private:
  enum class State { Stored, Added, Changed, Removed };
  template <typename Row>
  struct Pending {
    Row current;
    Row original;
    State state = State::Stored;
  };

  void writeOperators();
  void writeRights();

  db::Database database_;
  QList<Function> functions_;
  QList<Pending<Operator>> operators_;
  QList<Pending<Right>> rights_;
  QList<Pending<Operator>> removedOperators_;
  QList<Pending<Right>> removedRights_;
};

}  // namespace admin

#include "admin/OperatorRegister.h"

#include <algorithm>

#include "common/Counters.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace admin {

OperatorRegister::OperatorRegister(const db::Database& database) : database_(database) {}

void OperatorRegister::load() {
  QList<Function> functions;
  db::Query functionQuery(database_, QStringLiteral("SELECT Id, Name FROM FanctionList ORDER BY Id"));
  functionQuery.exec();
  while (functionQuery.next())
    functions << Function{functionQuery.integer(QStringLiteral("Id")),
                          functionQuery.text(QStringLiteral("Name"))};

  QList<Pending<Operator>> operators;
  db::Query operatorQuery(database_,
                          QStringLiteral("SELECT Id, Code, Name, GZGW, Pass FROM CZRYB ORDER BY Code, Id"));
  operatorQuery.exec();
  while (operatorQuery.next()) {
    const Operator row{operatorQuery.integer(QStringLiteral("Id")),
                       operatorQuery.text(QStringLiteral("Code")), operatorQuery.text(QStringLiteral("Name")),
                       operatorQuery.text(QStringLiteral("GZGW")),
                       operatorQuery.text(QStringLiteral("Pass"))};
    operators << Pending<Operator>{row, row, State::Stored};
  }

  QList<Pending<Right>> rights;
  db::Query rightQuery(database_,
                       QStringLiteral("SELECT Id, RyId, FId, CZQX FROM CZRY_Fanction ORDER BY FId, Id"));
  rightQuery.exec();
  while (rightQuery.next()) {
    const Right row{rightQuery.bigInteger(QStringLiteral("Id")), rightQuery.integer(QStringLiteral("RyId")),
                    rightQuery.integer(QStringLiteral("FId")), rightQuery.integer(QStringLiteral("CZQX"))};
    rights << Pending<Right>{row, row, State::Stored};
  }
  functions_ = functions;
  operators_ = operators;
  rights_ = rights;
  removedOperators_.clear();
  removedRights_.clear();
}

QString OperatorRegister::functionName(int functionId) const {
  for (const Function& function : functions_)
    if (function.id == functionId) return function.name;
  return {};
}

void OperatorRegister::setOperatorField(int row, OperatorField field, const QString& value) {
  Pending<Operator>& pending = operators_[row];
  QString& target = field == OperatorField::Code   ? pending.current.code
                    : field == OperatorField::Name ? pending.current.name
                                                   : pending.current.post;
  if (target == value) return;
  target = value;
  if (pending.state == State::Stored) pending.state = State::Changed;
}

QList<int> OperatorRegister::rightsOf(int operatorId) const {
  QList<int> indexes;
  for (int i = 0; i < rights_.size(); ++i)
    if (rights_.at(i).current.operatorId == operatorId) indexes << i;
  std::stable_sort(indexes.begin(), indexes.end(), [this](int a, int b) {
    return rights_.at(a).current.functionId < rights_.at(b).current.functionId;
  });
  return indexes;
}

void OperatorRegister::setGranted(int index, bool granted) {
  Pending<Right>& pending = rights_[index];
  if ((pending.current.granted > 0) == granted) return;
  pending.current.granted = granted ? 1 : 0;
  if (pending.state == State::Stored) pending.state = State::Changed;
}

int OperatorRegister::append() {
  const int id = common::NextRecordId(database_, QStringLiteral("CZRYB"));
  operators_ << Pending<Operator>{Operator{id, {}, {}, {}, {}}, {}, State::Added};
  for (const Function& function : functions_)
    rights_ << Pending<Right>{Right{0, id, function.id, 0}, {}, State::Added};
  return operators_.size() - 1;
}

void OperatorRegister::remove(int row) {
  const int operatorId = operators_.at(row).current.id;
  for (int i = rights_.size() - 1; i >= 0; --i) {
    if (rights_.at(i).current.operatorId != operatorId) continue;
    if (rights_.at(i).state != State::Added) removedRights_ << rights_.at(i);
    rights_.removeAt(i);
  }
  if (operators_.at(row).state != State::Added) removedOperators_ << operators_.at(row);
  operators_.removeAt(row);
}

bool OperatorRegister::hasPendingChanges() const {
  const auto pending = [](const auto& rows) {
    return std::any_of(rows.begin(), rows.end(), [](const auto& row) { return row.state != State::Stored; });
  };
  return !removedOperators_.isEmpty() || !removedRights_.isEmpty() || pending(operators_) || pending(rights_);
}

bool OperatorRegister::save(QString* error) {
  try {
    db::Transaction transaction(database_);
    writeOperators();
    writeRights();
    transaction.commit();
  } catch (const db::DbError& failure) {
    if (error) *error = failure.text();
    return false;
  }
  // The new rights' keys come from the database.
  load();
  return true;
}

void OperatorRegister::writeOperators() {
  for (const Pending<Operator>& removed : removedOperators_)
    db::Query(database_, QStringLiteral("DELETE FROM CZRYB WHERE Id = :id"))
        .bind(QStringLiteral(":id"), removed.original.id)
        .execExpecting(1);
  for (const Pending<Operator>& row : operators_) {
    if (row.state == State::Added) {
      db::Query(database_, QStringLiteral("INSERT INTO CZRYB (Id, Code, Name, GZGW, Pass) "
                                          "VALUES (:id, :code, :name, :post, :pass)"))
          .bind(QStringLiteral(":id"), row.current.id)
          .bind(QStringLiteral(":code"), row.current.code)
          .bind(QStringLiteral(":name"), row.current.name)
          .bind(QStringLiteral(":post"), row.current.post)
          .bind(QStringLiteral(":pass"), row.current.password)
          .exec();
    } else if (row.state == State::Changed) {
      // Changed meanwhile on another workstation: the whole save fails.
      db::Query(database_,
                QStringLiteral("UPDATE CZRYB SET Code = :code, Name = :name, GZGW = :post WHERE Id = :id "
                               "AND coalesce(Code, '') = :oldCode AND coalesce(Name, '') = :oldName "
                               "AND coalesce(GZGW, '') = :oldPost"))
          .bind(QStringLiteral(":code"), row.current.code)
          .bind(QStringLiteral(":name"), row.current.name)
          .bind(QStringLiteral(":post"), row.current.post)
          .bind(QStringLiteral(":id"), row.current.id)
          .bind(QStringLiteral(":oldCode"), row.original.code)
          .bind(QStringLiteral(":oldName"), row.original.name)
          .bind(QStringLiteral(":oldPost"), row.original.post)
          .execExpecting(1);
    }
  }
}

void OperatorRegister::writeRights() {
  for (const Pending<Right>& removed : removedRights_)
    db::Query(database_, QStringLiteral("DELETE FROM CZRY_Fanction WHERE Id = :id"))
        .bind(QStringLiteral(":id"), removed.original.id)
        .execExpecting(1);
  for (const Pending<Right>& row : rights_) {
    if (row.state == State::Added) {
      db::Query(database_, QStringLiteral("INSERT INTO CZRY_Fanction (RyId, FId, CZQX) VALUES (:ry, :f, :q)"))
          .bind(QStringLiteral(":ry"), row.current.operatorId)
          .bind(QStringLiteral(":f"), row.current.functionId)
          .bind(QStringLiteral(":q"), row.current.granted)
          .exec();
    } else if (row.state == State::Changed) {
      db::Query(database_, QStringLiteral("UPDATE CZRY_Fanction SET CZQX = :q WHERE Id = :id "
                                          "AND coalesce(CZQX, 0) = :old"))
          .bind(QStringLiteral(":q"), row.current.granted)
          .bind(QStringLiteral(":id"), row.current.id)
          .bind(QStringLiteral(":old"), row.original.granted)
          .execExpecting(1);
    }
  }
}

}  // namespace admin

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/db/Database.h"

namespace shell {

// One right of an operator: the menu entry and, where it has one, the large button it names.
struct OperatorRight {
  QString code;
  QString barCode;
  bool granted = false;
};

class OperatorRights {
 public:
  // The operator's rights in the order of their rows.
  static QList<OperatorRight> of(const db::Database& database, int operatorId);
  // Every entry and button name the function list holds: what a login resets before it applies
  // an operator's rights.
  static QStringList nameableComponents(const db::Database& database);
};

}  // namespace shell

#pragma once

#include <QList>
#include <QString>

#include "platform/db/Dialect.h"

namespace archivetools {

// A function template the condition editor offers: the text it inserts, with placeholder
// letters the operator overwrites (N number, L length or decimals, S text, A start, T test),
// and what it does.
struct ConditionFunction {
  QString code;
  QString name;
};

// The functions each engine really has, in the order the editor lists them.
QList<ConditionFunction> conditionFunctions(db::Dialect dialect);

}  // namespace archivetools

#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "platform/db/Dialect.h"

namespace archivetools {

// What an operator may write as a query condition, once the bracketed titles are replaced: an
// expression over the fields of the caller's statement (by name, or prefixed as the statement
// names its table), literals, the keypad's operators and the usual predicates, CASE, casts and
// a fixed list of harmless functions. The condition is read by this grammar and written again
// (every operation in parentheses, every name checked, every literal quoted anew), so nothing
// the operator typed reaches the engine as written.
class ConditionGrammar {
 public:
  // `fields`: the column names the caller's statement gives; `prefix`: "a." where the caller's
  // statement names its table a, else empty.
  ConditionGrammar(db::Dialect dialect, QStringList fields, QString prefix);

  // The condition as the engine is to read it; nothing when the grammar refuses it (also a
  // condition of blanks only).
  std::optional<QString> rewrite(const QString& condition) const;

 private:
  db::Dialect dialect_;
  QStringList fields_;
  QString prefix_;
};

}  // namespace archivetools

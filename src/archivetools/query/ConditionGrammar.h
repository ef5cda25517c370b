#pragma once

#include <QHash>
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
//
// The bounds keep what one row costs the engine small, so that a stop or the time limit takes
// effect within a moment: neither engine looks at a cancel inside one LIKE, one concatenation
// or one numeric product, nor while it compiles the statement. They lie far beyond what an
// operator writes with the editor (a few dozen terms, a pattern of a few words).
class ConditionGrammar {
 public:
  // Characters of the whole condition, once the titles are replaced.
  static constexpr int kLongestCondition = 4000;
  // Fields, literals and calls in one condition, the items of IN lists included.
  static constexpr int kMostTerms = 1000;
  // Characters of a quoted text; a LIKE pattern is one quoted text.
  static constexpr int kLongestText = 200;
  // Characters of a number, and digits of its exponent.
  static constexpr int kLongestNumber = 40;
  static constexpr int kLongestExponent = 2;
  // `||` in one condition: the only operator that makes a text longer than its operands.
  static constexpr int kMostJoins = 20;
  // The largest size a cast may name: the widest column of the schema (a book's summary).
  static constexpr int kLargestCastSize = 4000;

  // `fields`: the column names the caller's statement gives; `prefix`: "a." where the caller's
  // statement names its table a, else empty; `expressions`: what the fields the statement's
  // select list names itself stand for (by lower-case name), written in their place.
  ConditionGrammar(db::Dialect dialect, QStringList fields, QString prefix,
                   QHash<QString, QString> expressions = {});

  // The condition as the engine is to read it; nothing when the grammar refuses it (also a
  // condition of blanks only).
  std::optional<QString> rewrite(const QString& condition) const;

 private:
  db::Dialect dialect_;
  QStringList fields_;
  QString prefix_;
  QHash<QString, QString> expressions_;
};

}  // namespace archivetools

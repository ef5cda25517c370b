#pragma once

#include <QString>
#include <QStringList>

#include "platform/db/Database.h"

namespace statistics {

// What the holdings-location chooser of a statistics window holds: every location (its first
// item), one location of the list (that location's items only, not those of a location whose
// name merely contains it), or text typed in (every location whose name contains it).
struct LocationChoice {
  enum class Kind { Every, Listed, Typed };
  Kind kind = Kind::Every;
  QString text;

  // The chooser's first item.
  static QString everyLocationText() { return QStringLiteral("所有馆藏地"); }
  // The choice a chooser shows: `text` is its edit text, `listed` whether that text is an item.
  static LocationChoice fromChooser(const QString& text, bool listed);

  // The condition on `column` ("a.CFWZ"); empty for every location. Binds ":location".
  QString condition(const QString& column) const;
  QString parameter() const;
};

// The holdings locations a chooser lists after its first item, in the order they were entered.
// Throws db::DbError.
QStringList holdingsLocationNames(const db::Database& database);

// `text` as a LIKE pattern matches it literally (escape character "\").
QString escapedForLike(const QString& text);

}  // namespace statistics

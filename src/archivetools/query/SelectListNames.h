#pragma once

#include <QHash>
#include <QString>

namespace archivetools {

// The names a statement's select list gives to expressions of its own ("b.Name AS typeName",
// "t.Code"), by lower-case name, each with the text it stands for. WHERE cannot use such a
// name, so a condition over the list's columns writes the expression instead. Columns the
// list takes as they are (`*`, `a.*`, a bare column) are left out: their names need no help.
// `statement`: the program's own text from SELECT on, never what an operator typed.
QHash<QString, QString> selectListExpressions(const QString& statement);

}  // namespace archivetools

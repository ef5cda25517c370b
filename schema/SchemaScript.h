#pragma once

#include <QStringList>

#include "platform/db/Dialect.h"
#include "schema/SchemaDescription.h"

namespace schema {

// The statement that creates one table of the definition, under another name when one is given.
QString createTable(const Table& table, db::Dialect dialect, const QString& name = {});

// The statements that build the definition on one engine: extensions, tables, indexes.
QStringList tableStatements(const SchemaDescription& description, db::Dialect dialect);

// After the installation rows: moves PostgreSQL's identity sequences past the seeded keys.
QStringList identityResetStatements(const SchemaDescription& description, db::Dialect dialect);

// Everything, in order, to build a complete database on an empty one.
QStringList completeScript(db::Dialect dialect);

// The script as one text, one statement per paragraph, each ending in ";" (the network
// edition's "DBFile" script).
QString scriptText(const QStringList& statements);
// Splits such a text back into statements.
QStringList splitScript(const QString& text);

}  // namespace schema

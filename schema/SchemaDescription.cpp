/*
 * Parses the line-based table definition into a SchemaDescription and splits the seed SQL into
 * separate statements. parse reads the text one line at a time. A table line opens a new Table,
 * and the column lines after it are added to the latest table through parseColumn and kindNamed.
 * An index line is checked against the tables and columns already read, so a table must come
 * before its indexes. Each parse error throws std::runtime_error with the line number, and
 * installed parses the bundled resource once and keeps the result.
 */
#include "schema/SchemaDescription.h"

#include <QFile>
#include <QRegularExpression>
#include <stdexcept>

namespace schema {

namespace {

// Reads a Qt resource file as UTF-8; a missing resource throws instead of giving an empty schema.
QString readResource(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("missing schema resource");
  return QString::fromUtf8(file.readAll());
}

// Prefixes the message with tables.txt and the 1-based line number, e.g. "tables.txt:7: unknown
// column kind bigint".
[[noreturn]] void fail(int lineNumber, const QString& why) {
  throw std::runtime_error(QStringLiteral("tables.txt:%1: %2").arg(lineNumber).arg(why).toStdString());
}

// Matches the kind word exactly, with case counting; the list is built once, on first use.
ColumnKind kindNamed(const QString& word, int lineNumber) {
  static const QList<QPair<QString, ColumnKind>> kinds = {
      {QStringLiteral("identity"), ColumnKind::Identity},
      {QStringLiteral("int"), ColumnKind::Integer},
      {QStringLiteral("smallint"), ColumnKind::SmallInteger},
      {QStringLiteral("tinyint"), ColumnKind::TinyInteger},
      {QStringLiteral("float"), ColumnKind::Real},
      {QStringLiteral("datetime"), ColumnKind::DateTime},
      {QStringLiteral("text"), ColumnKind::Text},
      {QStringLiteral("digits"), ColumnKind::Digits},
      {QStringLiteral("blob"), ColumnKind::Blob}};
  for (const auto& [name, kind] : kinds)
    if (name == word) return kind;
  // fail is [[noreturn]], so no return statement is needed after the loop.
  fail(lineNumber, QStringLiteral("unknown column kind ") + word);
}

Column parseColumn(const QStringList& words, int lineNumber) {
  if (words.size() < 2) fail(lineNumber, QStringLiteral("a column needs a name and a kind"));
  Column column;
  column.name = words[0];
  column.kind = kindNamed(words[1], lineNumber);
  int next = 2;
  const bool hasWidth = column.kind == ColumnKind::Text || column.kind == ColumnKind::Digits;
  // Only text and digits columns take a width, and only when the third word starts with a digit:
  // "Code text 20" sets width 20, while "Code text key" leaves width 0 and reads key as a flag.
  if (hasWidth && next < words.size() && words[next].front().isDigit()) column.width = words[next++].toInt();
  while (next < words.size()) {
    const QString& word = words[next++];
    if (word == QLatin1String("key")) {
      column.primaryKey = true;
    } else if (word == QLatin1String("default") && next < words.size()) {
      column.defaultValue = words[next++];
    } else {
      fail(lineNumber, QStringLiteral("unexpected ") + word);
    }
  }
  return column;
}

}  // namespace

// A linear search that ignores case; it returns a pointer into columns, which stays valid only
// while the list is unchanged.
const Column* Table::column(const QString& wanted) const {
  for (const Column& candidate : columns)
    if (candidate.name.compare(wanted, Qt::CaseInsensitive) == 0) return &candidate;
  return nullptr;
}

// The same search over tables; parse uses it to find the table named on an index line.
const Table* SchemaDescription::table(const QString& wanted) const {
  for (const Table& candidate : tables)
    if (candidate.name.compare(wanted, Qt::CaseInsensitive) == 0) return &candidate;
  return nullptr;
}

// "include" and the columns an index carries beyond its key; "where" and the condition of the
// rows a partial index holds.
static void parseIndexClauses(Index& index, const QStringList& words, int lineNumber) {
  // Clauses come as keyword-value pairs, so words are read two at a time; include and where are
  // each accepted once, and a repeat fails.
  for (int i = 0; i < words.size(); i += 2) {
    if (i + 1 >= words.size()) fail(lineNumber, QStringLiteral("index clause without its value"));
    if (words[i] == QLatin1String("include") && index.keyColumns < 0) {
      // keyColumns records how many columns come before the included ones: key YHRQ,Id with
      // include Code,JYRQ gives four columns and keyColumns 2.
      index.keyColumns = int(index.columns.size());
      index.columns += words[i + 1].split(QLatin1Char(','));
    } else if (words[i] == QLatin1String("where") && index.condition.isEmpty()) {
      index.condition = words[i + 1];
    } else {
      fail(lineNumber, QStringLiteral("unexpected index clause ") + words[i]);
    }
  }
}

SchemaDescription SchemaDescription::parse(const QString& text) {
  SchemaDescription description;
  const QStringList lines = text.split(QLatin1Char('\n'));
  static const QRegularExpression spaces(QStringLiteral("\\s+"));
  for (int i = 0; i < lines.size(); ++i) {
    const int lineNumber = i + 1;
    const QString line = lines[i].trimmed();
    // Lines are trimmed first, so indented column lines and indented # comments are handled like
    // the rest.
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    QStringList words = line.split(spaces);
    // A leading unique is removed before the line is dispatched, so it is accepted only in front
    // of index; a unique table line or unique column line ends in the final failure.
    const bool unique = words.first() == QLatin1String("unique");
    if (unique) words.removeFirst();
    if (words.first() == QLatin1String("table") && !unique) {
      if (words.size() != 2) fail(lineNumber, QStringLiteral("table takes one name"));
      description.tables.append(Table{words[1], {}});
    } else if (words.first() == QLatin1String("index")) {
      if (words.size() < 3) fail(lineNumber, QStringLiteral("index takes a table and its columns"));
      const Table* indexed = description.table(words[1]);
      if (!indexed) fail(lineNumber, QStringLiteral("index on an unknown table"));
      // The index stores the table's name as declared, not as written on the index line.
      Index index{indexed->name, words[2].split(QLatin1Char(',')), unique};
      parseIndexClauses(index, words.mid(3), lineNumber);
      // Every column, key or included, must already exist in the table.
      for (const QString& column : index.columns)
        if (!indexed->column(column))
          fail(lineNumber, QStringLiteral("index on an unknown column ") + column);
      description.indexes.append(index);
    } else if (!unique && !description.tables.isEmpty()) {
      description.tables.last().columns.append(parseColumn(words, lineNumber));
    } else {
      fail(lineNumber, QStringLiteral("unexpected line"));
    }
  }
  return description;
}

const SchemaDescription& SchemaDescription::installed() {
  // A function-local static is initialized once, safely across threads, on the first call; if
  // parsing throws, the next call tries again.
  static const SchemaDescription description = parse(readResource(QStringLiteral(":/schema/tables.txt")));
  return description;
}

// Collects lines until one ends in a semicolon, drops that semicolon and joins the lines with
// newlines; lines starting with -- are skipped only between statements.
QStringList seedStatements() {
  QStringList statements;
  QString current;
  // One statement per line or spread over lines; each ends with ";" at the end of a line.
  for (const QString& rawLine : readResource(QStringLiteral(":/schema/seed.sql")).split(QLatin1Char('\n'))) {
    const QString line = rawLine.trimmed();
    // Inside a statement, blank lines and -- lines are kept as part of it.
    if (current.isEmpty() && (line.isEmpty() || line.startsWith(QLatin1String("--")))) continue;
    current += (current.isEmpty() ? QString() : QStringLiteral("\n")) + line;
    if (line.endsWith(QLatin1Char(';'))) {
      current.chop(1);
      statements.append(current);
      current.clear();
    }
  }
  // A last statement with no closing semicolon is still returned.
  if (!current.trimmed().isEmpty()) statements.append(current);
  return statements;
}

}  // namespace schema

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace schema {

// The kinds of column both engines share; each maps to one declared type per engine.
enum class ColumnKind {
  Identity,      // generated integer key, never reused
  Integer,       // 32-bit
  SmallInteger,  // 16-bit
  TinyInteger,   // 0..255: states, flags, small counts
  Real,          // money, fines, prices
  DateTime,      // a calendar date (with a time of day only where the column needs one)
  Text,          // width in characters; 0: no fixed width
  Digits,        // text of digits compared as written (level codes); width in characters
  Blob,          // pictures
};

struct Column {
  QString name;
  ColumnKind kind = ColumnKind::Text;
  int width = 0;            // Text only
  bool primaryKey = false;  // a key that is not an identity (drawn or natural)
  QString defaultValue;     // SQL literal, empty for none
};

struct Index {
  QString table;
  QStringList columns;  // the key's, then those it only carries
  bool unique = false;
  QString condition;    // a partial index: the rows it holds; empty for all
  int keyColumns = -1;  // how many of the columns form the key; -1: all
};

struct Table {
  QString name;
  QList<Column> columns;
  const Column* column(const QString& name) const;
};

// The definition read from the text file shipped with this library: one table after another,
//   table Readers
//     ID identity
//     Code text 20
//     State tinyint default 0
//     Id smallint key
//   index Readers BarCode
//   unique index AutoCode Name
//   index TSJYJL YHRQ,Id include Code,JYRQ where STATE<2
// Blank lines and lines starting with # are ignored.
struct SchemaDescription {
  QList<Table> tables;
  QList<Index> indexes;

  const Table* table(const QString& name) const;
  static SchemaDescription parse(const QString& text);  // throws std::runtime_error
  static const SchemaDescription& installed();          // the shipped definition
};

// The installation rows: INSERT statements valid on both engines.
QStringList seedStatements();

}  // namespace schema

/*
 * Defines the four import kinds as fixed tables and builds the SQL that merges a staging table
 * into its target. Small helpers fill StagingColumn by member order, and sameNamed builds "b.name"
 * expressions, with some replaced by look-up subqueries. forTable builds the list once and hands
 * out pointers into it. The other members work from one kind: emptyStagingStatement clears
 * staging. updateStatement rewrites target rows whose staged values differ. insertStatement adds
 * staged keys the target lacks.
 */
#include "archivetools/import/ImportKind.h"

#include <QHash>

namespace archivetools {

namespace {

using Type = CellValueType;

// Members fill in declaration order: name, default sheet column, type, width; the rest keep their
// defaults.
StagingColumn text(const QString& name, int sheetColumn, int width) {
  return {name, sheetColumn, Type::Text, width};
}
// The fifth member, trimmed, is set, so blanks around look-up and key texts never count.
StagingColumn lookUp(const QString& name, int sheetColumn, int width) {
  return {name, sheetColumn, Type::Text, width, true};
}
// Dates have no width, are not trimmed and stage NULL for an empty cell, carrying the check's
// message.
StagingColumn date(const QString& name, int sheetColumn, const QString& message) {
  return {name, sheetColumn, Type::Date, 0, false, true, message};
}
// Numbers keep width 0, no trimming and '' for an empty cell.
StagingColumn integer(const QString& name, int sheetColumn) {
  return {name, sheetColumn, Type::Integer};
}
StagingColumn real(const QString& name, int sheetColumn) {
  return {name, sheetColumn, Type::Real};
}

// Target columns taking the staged column of the same name.
QList<MergedColumn> sameNamed(const QStringList& names) {
  QList<MergedColumn> merged;
  // Each name maps to itself on the staged row: "Name" gives target Name, staged "b.Name".
  for (const QString& name : names) merged.append({name, QStringLiteral("b.") + name});
  return merged;
}

// The same, with the target columns of `looked` taking their expression instead.
QList<MergedColumn> sameNamed(const QStringList& names, const QHash<QString, QString>& looked) {
  QList<MergedColumn> merged = sameNamed(names);
  // value() keeps "b.<name>" for any target not in looked; e.g. State takes the CASE expression
  // instead.
  for (MergedColumn& column : merged) column.staged = looked.value(column.target, column.staged);
  return merged;
}

// A reader's state from its word; any other word, or none, is a card in order.
const QString kReaderState = QStringLiteral(
    "CASE b.StateName WHEN '正常' THEN 0 WHEN '挂失' THEN 1 WHEN '暂停' THEN 2 WHEN '过期' THEN 3 "
    "WHEN '注销' THEN 4 ELSE 0 END");
// The lowest-ID reader type whose Name equals the staged TypeName; with no match the subquery
// yields NULL.
const QString kReaderType =
    QStringLiteral("(SELECT c.ID FROM ReaderType AS c WHERE c.Name=b.TypeName ORDER BY c.ID LIMIT 1)");
// The class a book's class number names; its level code is what the book keeps.
const QString kBookClassId =
    QStringLiteral("(SELECT c.Id FROM BookTypeDetail AS c WHERE c.Code=b.TypeCode ORDER BY c.Id LIMIT 1)");
// Orders by Id like kBookClassId, so the level code and the id come from the same class row when
// codes repeat.
const QString kBookClassLevelCode = QStringLiteral(
    "(SELECT c.LvCode FROM BookTypeDetail AS c WHERE c.Code=b.TypeCode ORDER BY c.Id LIMIT 1)");

// Shared by books and periodicals, which both stage CBRQ and RKRQ.
const QString kPublicationDate = QStringLiteral("列效验失败！出版日期格式错误！");
const QString kCataloguingDate = QStringLiteral("列效验失败！编目日期格式错误！");

ImportKind bookClasses() {
  // ParentLvCode comes from sheet column 2 and is trimmed like a look-up.
  StagingColumn parent = lookUp(QStringLiteral("ParentLvCode"), 2, 20);
  // An empty parent is a top-level class, as in the class tree.
  parent.emptyIsNull = true;
  // The key LvCode is staged but not among the merged columns; insertStatement adds it itself and
  // updateStatement matches on it.
  return {QStringLiteral("BookTypeDetail"),
          QStringLiteral("BookTypeDetail_Temp"),
          QStringLiteral("LvCode"),
          {lookUp(QStringLiteral("LvCode"), 1, 20), parent, lookUp(QStringLiteral("Code"), 3, 20),
           text(QStringLiteral("Name"), 4, 80)},
          sameNamed({QStringLiteral("ParentLvCode"), QStringLiteral("Code"), QStringLiteral("Name")})};
}

ImportKind readers() {
  // StateName and TypeName are staged but not merged by name; State and TypeId are computed from
  // them in the merge, and mergedType treats both as whole numbers.
  return {QStringLiteral("Readers"),
          QStringLiteral("Readers_Temp"),
          QStringLiteral("Code"),
          {lookUp(QStringLiteral("Code"), 1, 20), text(QStringLiteral("Name"), 2, 20),
           text(QStringLiteral("Sex"), 3, 2),
           date(QStringLiteral("CSRQ"), 4, QStringLiteral("列效验失败！出生日期格式错误！")),
           lookUp(QStringLiteral("StateName"), 5, 20), lookUp(QStringLiteral("TypeName"), 6, 50),
           date(QStringLiteral("BZRQ"), 7, QStringLiteral("列效验失败！办证日期格式错误！")),
           date(QStringLiteral("EndRQ"), 8, QStringLiteral("列效验失败！到期日期格式错误！")),
           text(QStringLiteral("GZDW"), 9, 50), text(QStringLiteral("BarCode"), 10, 50),
           text(QStringLiteral("MobileTelNo"), 11, 30), text(QStringLiteral("OfficeTelNo"), 12, 30),
           text(QStringLiteral("IdCard"), 13, 20), text(QStringLiteral("Address"), 14, 50),
           text(QStringLiteral("Email"), 15, 50), real(QStringLiteral("YJJE"), 16)},
          sameNamed({QStringLiteral("Name"), QStringLiteral("Sex"), QStringLiteral("CSRQ"),
                     QStringLiteral("State"), QStringLiteral("TypeId"), QStringLiteral("BZRQ"),
                     QStringLiteral("EndRQ"), QStringLiteral("GZDW"), QStringLiteral("BarCode"),
                     QStringLiteral("MobileTelNo"), QStringLiteral("OfficeTelNo"), QStringLiteral("IdCard"),
                     QStringLiteral("Address"), QStringLiteral("Email"), QStringLiteral("YJJE")},
                    {{QStringLiteral("State"), kReaderState}, {QStringLiteral("TypeId"), kReaderType}})};
}

// TypeId is not staged, so its change test compares whole numbers. TypeCode is staged as text and
// merges as the looked-up level code.
ImportKind books() {
  // The staged TypeCode is the class number; the book keeps the class's level code.
  const QList<MergedColumn> merged = sameNamed(
      {QStringLiteral("Name"),  QStringLiteral("BarCode"), QStringLiteral("ISBN"),
       QStringLiteral("YWMC"),  QStringLiteral("ZZMC"),    QStringLiteral("YZMC"),
       QStringLiteral("CBSMC"), QStringLiteral("CBRQ"),    QStringLiteral("KCZL"),
       QStringLiteral("TSJG"),  QStringLiteral("TypeId"),  QStringLiteral("TypeCode"),
       QStringLiteral("TSYS"),  QStringLiteral("TSKB"),    QStringLiteral("TSDJ"),
       QStringLiteral("TSYZ"),  QStringLiteral("TSBC"),    QStringLiteral("TSZD"),
       QStringLiteral("TSFJ"),  QStringLiteral("CFWZ"),    QStringLiteral("TSCB"),
       QStringLiteral("RKRQ")},
      {{QStringLiteral("TypeId"), kBookClassId}, {QStringLiteral("TypeCode"), kBookClassLevelCode}});
  // Name comes from sheet column 1 and the key Code from column 2; no column of this kind reads
  // sheet column 13.
  return {QStringLiteral("TSDA"),
          QStringLiteral("TSDA_Temp"),
          QStringLiteral("Code"),
          {lookUp(QStringLiteral("Code"), 2, 20),
           text(QStringLiteral("Name"), 1, 50),
           text(QStringLiteral("BarCode"), 3, 20),
           text(QStringLiteral("ISBN"), 4, 20),
           text(QStringLiteral("YWMC"), 5, 50),
           text(QStringLiteral("ZZMC"), 6, 50),
           text(QStringLiteral("YZMC"), 7, 20),
           text(QStringLiteral("CBSMC"), 8, 50),
           date(QStringLiteral("CBRQ"), 9, kPublicationDate),
           integer(QStringLiteral("KCZL"), 10),
           real(QStringLiteral("TSJG"), 11),
           lookUp(QStringLiteral("TypeCode"), 12, 20),
           integer(QStringLiteral("TSYS"), 14),
           text(QStringLiteral("TSKB"), 15, 20),
           text(QStringLiteral("TSDJ"), 16, 20),
           text(QStringLiteral("TSYZ"), 17, 20),
           text(QStringLiteral("TSBC"), 18, 20),
           text(QStringLiteral("TSZD"), 19, 20),
           text(QStringLiteral("TSFJ"), 20, 20),
           text(QStringLiteral("CFWZ"), 21, 30),
           real(QStringLiteral("TSCB"), 22),
           date(QStringLiteral("RKRQ"), 23, kCataloguingDate)},
          merged};
}

ImportKind periodicals() {
  // Unlike readers, TypeName is merged as plain text with no look-up; its width is 92.
  return {QStringLiteral("QKDA"),
          QStringLiteral("QKDA_Temp"),
          QStringLiteral("Code"),
          {text(QStringLiteral("Name"), 1, 50),      lookUp(QStringLiteral("Code"), 2, 20),
           text(QStringLiteral("BarCode"), 3, 20),   text(QStringLiteral("ISSN"), 4, 20),
           text(QStringLiteral("TYKH"), 5, 20),      text(QStringLiteral("YFDH"), 6, 20),
           text(QStringLiteral("CBZQ"), 7, 20),      text(QStringLiteral("QKND"), 8, 10),
           text(QStringLiteral("QKQH"), 9, 10),      text(QStringLiteral("QKZQH"), 10, 10),
           text(QStringLiteral("CBSMC"), 11, 50),    date(QStringLiteral("CBRQ"), 12, kPublicationDate),
           integer(QStringLiteral("KCZL"), 13),      real(QStringLiteral("QKJG"), 14),
           text(QStringLiteral("TypeName"), 15, 92), integer(QStringLiteral("QKYS"), 16),
           text(QStringLiteral("QKKB"), 17, 20),     text(QStringLiteral("QKDJ"), 18, 20),
           text(QStringLiteral("QKYZ"), 19, 20),     text(QStringLiteral("QKZD"), 20, 20),
           text(QStringLiteral("QKFJ"), 21, 20),     text(QStringLiteral("CFWZ"), 22, 30),
           real(QStringLiteral("QKCB"), 23),         date(QStringLiteral("RKRQ"), 24, kCataloguingDate)},
          sameNamed({QStringLiteral("Name"),  QStringLiteral("BarCode"),  QStringLiteral("ISSN"),
                     QStringLiteral("TYKH"),  QStringLiteral("YFDH"),     QStringLiteral("CBZQ"),
                     QStringLiteral("QKND"),  QStringLiteral("QKQH"),     QStringLiteral("QKZQH"),
                     QStringLiteral("CBSMC"), QStringLiteral("CBRQ"),     QStringLiteral("KCZL"),
                     QStringLiteral("QKJG"),  QStringLiteral("TypeName"), QStringLiteral("QKYS"),
                     QStringLiteral("QKKB"),  QStringLiteral("QKDJ"),     QStringLiteral("QKYZ"),
                     QStringLiteral("QKZD"),  QStringLiteral("QKFJ"),     QStringLiteral("CFWZ"),
                     QStringLiteral("QKCB"),  QStringLiteral("RKRQ")})};
}

}  // namespace

const ImportKind* ImportKind::forTable(const QString& targetTable) {
  // A function-local static: built once on first call, and the list never changes, so the returned
  // pointers stay valid.
  static const QList<ImportKind> kinds{bookClasses(), readers(), books(), periodicals()};
  for (const ImportKind& kind : kinds)
    if (kind.targetTable == targetTable) return &kind;
  return nullptr;
}

const StagingColumn& ImportKind::keyStagingColumn() const {
  for (const StagingColumn& column : columns)
    if (column.name == keyColumn) return column;
  // In all four kinds the key is among the columns, so this fallback is not reached for them.
  return columns.first();
}

QList<StagingColumn> ImportKind::dateColumns() const {
  QList<StagingColumn> dates;
  for (const StagingColumn& column : columns)
    if (column.type == CellValueType::Date) dates.append(column);
  return dates;
}

QString ImportKind::emptyStagingStatement() const {
  return QStringLiteral("DELETE FROM ") + stagingTable;
}

QStringList ImportKind::stagingColumnNames() const {
  QStringList names;
  for (const StagingColumn& column : columns) names.append(column.name);
  return names;
}

CellValueType ImportKind::mergedType(const QString& target) const {
  // Integer for targets that have no staged column of their name, such as State and TypeId.
  for (const StagingColumn& staged : columns)
    if (staged.name == target) return staged.type;
  return CellValueType::Integer;
}

QString ImportKind::changeTest(db::Dialect dialect, const MergedColumn& column) const {
  const QString target = QStringLiteral("a.") + column.target;
  // Texts ignore letter case in both engines' comparisons, but a corrected case is a change.
  if (dialect == db::Dialect::Sqlite)
    return QStringLiteral("%1 IS NOT %2 COLLATE BINARY").arg(target, column.staged);
  // The other dialect compares texts as TEXT, reals by their bytes through PostgreSQL's
  // float8send, and dates and whole numbers as they are.
  QString form = QStringLiteral("%1");
  if (mergedType(column.target) == CellValueType::Text)
    form = QStringLiteral("CAST(%1 AS TEXT)");
  else if (mergedType(column.target) == CellValueType::Real)
    form = QStringLiteral("float8send(%1)");  // its bytes: 0 and -0 compare equal
  // IS DISTINCT FROM is NULL-aware: NULL against NULL is no change, NULL against 5 is one.
  return form.arg(target) + QStringLiteral(" IS DISTINCT FROM ") + form.arg(column.staged);
}

QString ImportKind::updateStatement(db::Dialect dialect) const {
  QStringList assignments;
  QStringList changes;
  for (const MergedColumn& column : mergedColumns) {
    // Each assignment sets the target to its staged expression, e.g. "State=CASE b.StateName …".
    assignments.append(column.target + QLatin1Char('=') + column.staged);
    changes.append(changeTest(dialect, column));
  }
  // Only target rows whose key is staged and where at least one OR-joined test holds are written.
  // For book classes this reads "UPDATE BookTypeDetail AS a SET ParentLvCode=b.ParentLvCode, …
  // FROM BookTypeDetail_Temp AS b WHERE a.LvCode=b.LvCode AND (…)".
  return QStringLiteral("UPDATE %1 AS a SET %2 FROM %3 AS b WHERE a.%4=b.%4 AND (%5)")
      .arg(targetTable, assignments.join(QStringLiteral(", ")), stagingTable, keyColumn,
           changes.join(QStringLiteral(" OR ")));
}

QString ImportKind::insertStatement() const {
  // The key comes first in both lists, so column names and selected expressions stay paired by
  // position.
  QStringList targets{keyColumn};
  QStringList staged{QStringLiteral("b.") + keyColumn};
  for (const MergedColumn& column : mergedColumns) {
    targets.append(column.target);
    staged.append(column.staged);
  }
  // The LEFT JOIN with "a.key IS NULL" keeps only staged rows whose key has no target row, so
  // rerunning it adds nothing new.
  return QStringLiteral(
             "INSERT INTO %1 (%2) SELECT %3 FROM %4 AS b LEFT JOIN %1 AS a ON a.%5=b.%5 WHERE a.%5 IS NULL")
      .arg(targetTable, targets.join(QLatin1Char(',')), staged.join(QLatin1Char(',')), stagingTable,
           keyColumn);
}

}  // namespace archivetools

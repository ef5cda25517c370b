#include "books/archive/BookArchiveKind.h"

namespace books {

namespace {

// The titles both windows give the book's own fields, with the copies held's title and the
// class's columns, which differ, between them.
QList<QPair<QString, QString>> titlesWith(const QString& copiesTitle,
                                          const QList<QPair<QString, QString>>& classColumns) {
  QList<QPair<QString, QString>> titles = {
      {"Name", "图书名称"}, {"Code", "图书编号"},  {"BarCode", "条型编码"}, {"ISBN", "ISBN"},
      {"YWMC", "原文名称"}, {"ZZMC", "作者名称"},  {"YZMC", "译者名称"},    {"CBSMC", "出版社"},
      {"CBRQ", "出版日期"}, {"KCZL", copiesTitle}, {"TSJG", "图书定价"}};
  titles.append(classColumns);
  titles.append({{"TSYS", "页数"},
                 {"TSKB", "开本"},
                 {"TSDJ", "印刷"},
                 {"TSYZ", "语种"},
                 {"TSBC", "版次"},
                 {"TSZD", "装订"},
                 {"TSFJ", "附件"},
                 {"CFWZ", "馆藏位置"},
                 {"TSCB", "成本价格"},
                 {"RKRQ", "入库日期"}});
  return titles;
}

}  // namespace

// The class and its subtree: the level codes that begin with the class's. Level codes are
// digits, so the range selects the same rows and lets either engine find them by the index on
// (TypeCode, BarCode) instead of reading every book.
QString BookArchiveKind::classCondition() const {
  return QStringLiteral(
             "%1TypeCode LIKE :typePrefix AND %1TypeCode >= :typeCode AND %1TypeCode < :typeCodeEnd")
      .arg(conditionPrefix);
}

QString BookArchiveKind::order() const {
  return QStringLiteral(" ORDER BY %1TypeCode, %1BarCode").arg(conditionPrefix);
}

QString BookArchiveKind::everyKeyInListOrder() {
  return QStringLiteral("SELECT ID FROM TSDA ORDER BY TypeCode, BarCode");
}

BookArchiveKind BookArchiveKind::archiveRegister() {
  return {
      .editable = true,
      .rows = QStringLiteral("SELECT * FROM TSDA"),
      .conditionPrefix = QString(),
      .titles = titlesWith(QStringLiteral("馆藏总量"), {{"TypeBM", "分类编码"}, {"TypeName", "图书分类"}})};
}

BookArchiveKind BookArchiveKind::archiveQuery() {
  return {.editable = false,
          .rows = QStringLiteral("SELECT a.*, '[' || b.Code || ']' || b.Name AS typeName FROM TSDA a "
                                 "LEFT JOIN BookTypeDetail b ON a.TypeId = b.Id"),
          .conditionPrefix = QStringLiteral("a."),
          .titles = titlesWith(QStringLiteral("库存总量"), {{"typeName", "分类名称"}})};
}

}  // namespace books

/*
 * Builds the three listings for the reader, book and periodical pickers. Each sets a list name,
 * its statements through readInOrder, and the columns shown. readInOrder makes the ordered
 * statement, the stored-order read and the ID list share one FROM and one ORDER BY, so the IDs
 * come in the order the statement shows. Books and periodicals end with the same five stock
 * columns; readers also get date columns and a state caption computed from each row.
 */
#include "circulation/pickers/PickerListing.h"

#include "circulation/pickers/ReaderStates.h"

namespace circulation {

namespace {

// The columns the book and periodical lists share after their own leading ones.
QList<PickerColumn> stockColumns() {
  // Each entry sets only field and title; the field names are spelled as in the select lists of
  // books() and periodicals().
  return {{QStringLiteral("barcode"), QStringLiteral("条形码")},
          {QStringLiteral("KCZL"), QStringLiteral("馆藏总量")},
          {QStringLiteral("JYSL"), QStringLiteral("借出数量")},
          {QStringLiteral("yysl"), QStringLiteral("预约数量")},
          {QStringLiteral("cbsmc"), QStringLiteral("出版社")}};
}

// `select` (the column list) FROM `from` ORDER BY `order`, the same rows as stored, and their
// `id`s in that order.
void readInOrder(PickerListing& listing, const QString& select, const QString& from, const QString& order,
                 const QString& id) {
  // For books() this gives rowsAsStored "select id,code,barcode,Name,cbsmc,KCZL,JYSL,yysl FROM
  // TSDA". The statement adds " ORDER BY TypeCode,BarCode", and keyOrder becomes "SELECT ID FROM
  // TSDA ORDER BY TypeCode,BarCode".
  listing.rowsAsStored = select + QStringLiteral(" FROM ") + from;
  listing.statement = listing.rowsAsStored + QStringLiteral(" ORDER BY ") + order;
  listing.keyOrder = QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(id, from, order);
}

}  // namespace

PickerListing PickerListing::readers() {
  PickerListing listing;
  listing.name = QStringLiteral("DZDAADOQuery");
  // The category's name comes with the rows: a reader without one (or with a category since
  // deleted) shows an empty name.
  readInOrder(
      listing,
      QStringLiteral("SELECT r.ID, r.Code, r.BarCode, r.TypeId, r.Name, r.Sex, r.CSRQ, r.IdCard, r.Address, "
                     "r.Email, r.GZDW, r.BZRQ, r.EndRQ, r.YJJE, r.BZRY, r.TSCS, r.QKCS, r.State, "
                     "r.MobileTelNo, r.OfficeTelNo, t.Name AS TypeName"),
      QStringLiteral("Readers r LEFT JOIN ReaderType t ON t.ID = r.TypeId"), QStringLiteral("r.Code"),
      QStringLiteral("r.ID"));
  // CSRQ, BZRQ and EndRQ are handed to the table as date columns.
  listing.dateColumns = {QStringLiteral("CSRQ"), QStringLiteral("BZRQ"), QStringLiteral("EndRQ")};
  // StateName is computed per row from State through ReaderStates::name; a null or out-of-range
  // State gives a null value rather than an empty string.
  listing.calculated = {
      {QStringLiteral("StateName"), QStringLiteral("状态"), [](const platform::RowValues& row) {
         const QString name = ReaderStates::name(row.value(QStringLiteral("State")));
         return name.isEmpty() ? QVariant() : QVariant(name);
       }}};
  listing.columns = {{QStringLiteral("Code"), QStringLiteral("编号")},
                     {QStringLiteral("Name"), QStringLiteral("姓名")},
                     {QStringLiteral("Sex"), QStringLiteral("性别"), Qt::AlignCenter},
                     {QStringLiteral("CSRQ"), QStringLiteral("出生日期")},
                     {QStringLiteral("StateName"), QStringLiteral("状态"), {}, {}, QStringLiteral("State")},
                     {QStringLiteral("TypeName"), QStringLiteral("读者分类")},
                     {QStringLiteral("BZRQ"), QStringLiteral("办证日期")},
                     {QStringLiteral("EndRQ"), QStringLiteral("到期日期")},
                     {QStringLiteral("GZDW"), QStringLiteral("单位")},
                     {QStringLiteral("BarCode"), QStringLiteral("条型编码")},
                     {QStringLiteral("MobileTelNo"), QStringLiteral("移动电话")},
                     {QStringLiteral("OfficeTelNo"), QStringLiteral("固定电话")},
                     {QStringLiteral("IdCard"), QStringLiteral("身份证号")},
                     {QStringLiteral("Address"), QStringLiteral("通讯地址")},
                     {QStringLiteral("Email"), QStringLiteral("Email")},
                     {QStringLiteral("YJJE"), QStringLiteral("押金"), {}, QStringLiteral("0.##")}};
  return listing;
}

PickerListing PickerListing::books() {
  PickerListing listing;
  listing.name = QStringLiteral("BookADOQuery");
  // TypeCode is used only for ordering and is not among the selected fields; the order is
  // TypeCode, then BarCode.
  readInOrder(listing, QStringLiteral("select id,code,barcode,Name,cbsmc,KCZL,JYSL,yysl"),
              QStringLiteral("TSDA"), QStringLiteral("TypeCode,BarCode"), QStringLiteral("ID"));
  listing.columns = {{QStringLiteral("code"), QStringLiteral("图书编号")},
                     {QStringLiteral("Name"), QStringLiteral("图书名称")}};
  listing.columns += stockColumns();
  return listing;
}

PickerListing PickerListing::periodicals() {
  PickerListing listing;
  listing.name = QStringLiteral("QKADOQuery");
  // Also selects the issue fields QKND, QKQH and QKZQH shown after the name, and orders by
  // barcode, then QKND, then QKQH.
  readInOrder(listing, QStringLiteral("select id,code,barcode,Name,cbsmc,QKND,QKQH,QKZQH,KCZL,JYSL,yysl"),
              QStringLiteral("QKDA"), QStringLiteral("BarCode,QKND,QKQH"), QStringLiteral("ID"));
  listing.columns = {{QStringLiteral("code"), QStringLiteral("期刊编号")},
                     {QStringLiteral("Name"), QStringLiteral("期刊名称")},
                     {QStringLiteral("QKND"), QStringLiteral("年度")},
                     {QStringLiteral("QKQH"), QStringLiteral("期号")},
                     {QStringLiteral("QKZQH"), QStringLiteral("总期号")}};
  listing.columns += stockColumns();
  return listing;
}

}  // namespace circulation

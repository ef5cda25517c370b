/*
 * Builds the QueryListing of each loan query list: its statement, date columns, calculated fields
 * and grid columns. The LoanQueryKind supplies the table and column names for books or
 * periodicals. Reader-side lists bind :id as a reader id, item-side lists bind it as an item id,
 * and the accessions bind :BarCode instead. Current and past loans come from one builder, split by
 * State. The before-condition and after-condition pieces let the advanced query put its condition
 * between a select and its order.
 */
#include "circulation/queries/LoanListings.h"

namespace circulation::loanListings {

namespace {

// The one format shared by every 押金 column.
const QString kMoney = QStringLiteral("0.##");

QueryColumn column(const char* field, const QString& title, const QString& format = {}) {
  // The last member stays empty; only stateColumn sets it.
  return {QLatin1String(field), title, format, {}};
}

// A state's caption, which sorts by the state.
QueryColumn stateColumn(const QString& title) {
  return {QStringLiteral("StateName"), title, {}, QStringLiteral("State")};
}

// Used by both loan builders: the lending, due, renewal and return dates.
const QStringList& loanDateColumns() {
  static const QStringList columns{QStringLiteral("JYRQ"), QStringLiteral("YHRQ"), QStringLiteral("YQRQ"),
                                   QStringLiteral("GHRQ")};
  return columns;
}

// The calculated StateName is the caption `name` gives for the row's State, or null when it gives
// none. For example, a loan with State 0 gets null, not an empty text.
QueryCalculatedField stateField(const QString& title, QString (*name)(const QVariant&)) {
  return {QStringLiteral("StateName"), title, [name](const platform::RowValues& row) {
            const QString caption = name(row.value(QStringLiteral("State")));
            return caption.isEmpty() ? QVariant() : QVariant(caption);
          }};
}

// A loan list closed by its State: returned, lost or found; the columns the return added.
void addHistory(QueryListing& listing) {
  listing.calculated.append(stateField(QStringLiteral("归还方式"), &loanStateName));
  // The caption column goes first; the return's columns go after the loan's own.
  listing.columns.prepend(stateColumn(QStringLiteral("归还方式")));
  listing.columns +=
      {column("GHRQ", QStringLiteral("归还日期")), column("SHPC", QStringLiteral("赔偿")),
       column("CQFK", QStringLiteral("超期罚款")), column("GHJBR", QStringLiteral("归还经办"))};
}

QString stateCondition(bool current) {
  // States 0 and 1 are current; 2 and up are closed, and those are the states loanStateName names.
  return current ? QStringLiteral("a.State < 2") : QStringLiteral("a.State > 1");
}

// The loans or reservations (table `a`) with the reader's (`b`) number, barcode and name.
QString withReader(const QString& table, const QString& condition, const QString& order) {
  // The LEFT JOIN keeps a loan whose reader row is missing, with empty reader columns.
  return QStringLiteral(
             "SELECT a.*, b.Code AS DZCode, b.BarCode AS DZBarCode, b.Name AS DZName FROM %1 a LEFT JOIN "
             "Readers b ON a.ReaderId = b.Id WHERE %2 ORDER BY %3")
      .arg(table, condition, order);
}

// The loans or reservations (table `a`) with the item's (`b`) columns.
QString withItem(const LoanQueryKind& kind, const QString& table, const QString& condition,
                 const QString& order) {
  // The arguments, in order: the kind's item fields, the table, the item table, the item column,
  // the condition and the order. The LEFT JOIN keeps rows whose item is missing.
  return QStringLiteral("SELECT a.*, %1 FROM %2 a LEFT JOIN %3 b ON a.%4 = b.Id WHERE %5 ORDER BY %6")
      .arg(kind.loanItemFields, table, kind.itemTable, kind.itemColumn, condition, order);
}

QList<QueryColumn> readerColumns() {
  return {column("DZName", QStringLiteral("读者姓名")), column("DZCode", QStringLiteral("读者编号")),
          column("DZBarCode", QStringLiteral("读者条码"))};
}

}  // namespace

QString loanStateName(const QVariant& state) {
  // A null state gives an empty caption, as any unlisted state does.
  if (state.isNull()) return {};
  switch (state.toInt()) {
    // States 2 and 4 both read as returned and 3 as lost; the current states 0 and 1 have no
    // caption.
    case 2:
    case 4:
      return QStringLiteral("归还");
    case 3:
      return QStringLiteral("丢失");
    default:
      return {};
  }
}

QString reservationStateName(const QVariant& state) {
  // 0 is not yet borrowed, 1 borrowed, 2 cancelled; any other state, or null, gives an empty
  // caption.
  if (state.isNull()) return {};
  switch (state.toInt()) {
    case 0:
      return QStringLiteral("未借阅");
    case 1:
      return QStringLiteral("已借阅");
    case 2:
      return QStringLiteral("已取消");
    default:
      return {};
  }
}

QueryListing overdueLoans(const LoanQueryKind& kind) {
  QueryListing listing;
  // Current loans due before :dayAfter, the latest due date first and, within one date, the
  // highest Id first, with the reader's contact columns.
  listing.name = QStringLiteral("ZJTSADOQuery");
  // Due before the day after today rather than on or before today: a due date stored with a
  // time of day is still due today. The loan's columns are those the covering index of current
  // loans holds, so the loans come from it in due order without a look at the table; the
  // columns a return fills are empty on a current loan anyway.
  listing.statement =
      QStringLiteral(
          "SELECT a.Id, a.Code, a.JYRQ, a.JYJBR, a.%4, a.ReaderId, a.JYYJ, a.YHRQ, a.YQCS, a.YQRQ, a.YQJBR, "
          "a.STATE, %1, b.CBSMC, c.Code AS DZCode, c.BarCode AS DZBarCode, c.Name AS DzName, c.Sex, c.CSRQ, "
          "c.GZDW, c.MobileTelNo, c.OfficeTelNo, c.Email FROM %2 a LEFT JOIN %3 b ON a.%4 = b.Id LEFT JOIN "
          "Readers c ON a.ReaderId = c.Id WHERE a.STATE < 2 AND a.YHRQ < :dayAfter ORDER BY a.YHRQ DESC, "
          "a.Id "
          "DESC")
          .arg(kind.loanItemFields, kind.loanTable, kind.itemTable, kind.itemColumn);
  // The reader columns come first, then the kind's item columns, then the loan's.
  listing.columns = {column("Code", QStringLiteral("记录编号")), column("DZCode", QStringLiteral("读者编号")),
                     column("DZBarCode", QStringLiteral("读者条码")),
                     column("DzName", QStringLiteral("读者姓名"))};
  listing.columns += kind.overdueItemColumns;
  listing.columns +=
      {column("JYRQ", QStringLiteral("借阅日期")),  column("JYYJ", QStringLiteral("押金"), kMoney),
       column("JYJBR", QStringLiteral("借阅经办")), column("YHRQ", QStringLiteral("应还日期")),
       column("YQCS", QStringLiteral("延期次数")),  column("YQRQ", QStringLiteral("延期日期")),
       column("YQJBR", QStringLiteral("延期经办"))};
  // The list shows its first rows before the rest are read.
  listing.firstRowsAtOnce = true;
  return listing;
}

namespace {

QString readersSelect() {
  // The reader's class name comes from a subquery, so a reader without a matching ReaderType row
  // still shows, with a null TypeName. Photo is left out and read one reader at a time by
  // readerPhoto().
  return QStringLiteral(
      "SELECT ID, Code, BarCode, TypeId, Name, Sex, CSRQ, IdCard, Address, Email, GZDW, BZRQ, EndRQ, YJJE, "
      "BZRY, "
      "TSCS, QKCS, State, MobileTelNo, OfficeTelNo, (SELECT t.Name FROM ReaderType t WHERE t.ID = "
      "Readers.TypeId) AS TypeName FROM Readers");
}

}  // namespace

QString readersBeforeCondition() {
  // The advanced query's condition goes after this WHERE and before readersAfterCondition().
  return readersSelect() + QStringLiteral(" WHERE ");
}

QString readersAfterCondition() {
  // ID orders readers that share a Code.
  return QStringLiteral(" ORDER BY Code, ID");
}

// The caller supplies how StateName is worked out from each row.
QueryListing readers(const platform::BatchTable::Calculation& stateName) {
  QueryListing listing;
  listing.name = QStringLiteral("DZDAADOQuery");
  // Unfiltered, the list uses the same select and order as with a condition.
  listing.statement = readersSelect() + readersAfterCondition();
  listing.dateColumns = {QStringLiteral("CSRQ"), QStringLiteral("BZRQ"), QStringLiteral("EndRQ")};
  listing.calculated = {{QStringLiteral("StateName"), QStringLiteral("状态"), stateName}};
  listing.columns = {column("Code", QStringLiteral("编号")),
                     column("Name", QStringLiteral("姓名")),
                     column("Sex", QStringLiteral("性别")),
                     column("CSRQ", QStringLiteral("出生日期")),
                     stateColumn(QStringLiteral("状态")),
                     column("TypeName", QStringLiteral("读者分类")),
                     column("BZRQ", QStringLiteral("办证日期")),
                     column("EndRQ", QStringLiteral("到期日期")),
                     column("GZDW", QStringLiteral("单位")),
                     column("BarCode", QStringLiteral("条型编码")),
                     column("MobileTelNo", QStringLiteral("移动电话")),
                     column("OfficeTelNo", QStringLiteral("固定电话")),
                     column("IdCard", QStringLiteral("身份证号")),
                     column("Address", QStringLiteral("通讯地址")),
                     column("Email", QStringLiteral("Email")),
                     column("YJJE", QStringLiteral("押金"), kMoney)};
  listing.firstRowsAtOnce = true;
  return listing;
}

QString readerPhoto() {
  return QStringLiteral("SELECT Photo FROM Readers WHERE ID = :id");
}

QueryListing readerLoans(const LoanQueryKind& kind, bool current) {
  QueryListing listing;
  // The suffix tells the current and the past lists of one loan table apart.
  listing.name = kind.loanTable + (current ? QStringLiteral("Current") : QStringLiteral("History"));
  listing.statement =
      withItem(kind, kind.loanTable, stateCondition(current) + QStringLiteral(" AND a.ReaderId = :id"),
               QStringLiteral("a.JYRQ, a.Id"));
  listing.dateColumns = loanDateColumns();
  listing.columns = {column("Code", QStringLiteral("记录编号")), column("JYRQ", QStringLiteral("借阅日期"))};
  listing.columns += kind.readerLoanItemColumns;
  // Only JYJBR's title comes from the kind; every other title is fixed here.
  listing.columns +=
      {column("JYYJ", QStringLiteral("押金"), kMoney), {QStringLiteral("JYJBR"), kind.lentByTitle, {}, {}},
       column("YHRQ", QStringLiteral("应还日期")),     column("YQCS", QStringLiteral("延期次数")),
       column("YQRQ", QStringLiteral("延期日期")),     column("YQJBR", QStringLiteral("延期经办"))};
  if (!current) addHistory(listing);
  return listing;
}

QueryListing readerReservations(const LoanQueryKind& kind) {
  QueryListing listing;
  listing.name = kind.reservationTable;
  listing.statement = withItem(kind, kind.reservationTable, QStringLiteral("a.ReaderId = :id"),
                               QStringLiteral("a.YYRQ, a.Id"));
  listing.dateColumns = {QStringLiteral("YYRQ"), QStringLiteral("JYRQ")};
  // The state caption column goes first, and only when the kind asks for it.
  if (kind.readerReservationShowsState) {
    listing.calculated.append(stateField(QStringLiteral("状态"), &reservationStateName));
    listing.columns.append(stateColumn(QStringLiteral("状态")));
  }
  listing.columns += {column("Code", QStringLiteral("记录编号")), column("YYRQ", QStringLiteral("预约日期"))};
  listing.columns += kind.readerReservationItemColumns;
  listing.columns +=
      {column("JYRQ", QStringLiteral("预借日期")), column("YYJBR", QStringLiteral("预约经办"))};
  return listing;
}

QString itemsBeforeCondition(const LoanQueryKind& kind) {
  // kind.itemSelect, then a WHERE for the condition to follow.
  return kind.itemSelect + QStringLiteral(" WHERE ");
}

QString itemsAfterCondition(const LoanQueryKind& kind) {
  return QStringLiteral(" ORDER BY ") + kind.itemOrder;
}

QueryListing items(const LoanQueryKind& kind) {
  QueryListing listing;
  listing.name = kind.itemTable;
  // The unfiltered statement, with the same order as the one after a condition.
  listing.statement = kind.itemSelect + itemsAfterCondition(kind);
  listing.rowsAsStored = kind.itemSelect;
  listing.keyOrder = kind.itemKeyOrder;
  listing.dateColumns = kind.itemDateColumns;
  listing.columns = kind.itemColumns;
  listing.firstRowsAtOnce = true;
  return listing;
}

QueryListing itemClasses(const LoanQueryKind& kind) {
  QueryListing listing;
  listing.name = kind.classTable;
  // Every column is read, so LvCode and ParentLvCode are there when the tree is built.
  listing.statement = QStringLiteral("SELECT * FROM %1 ORDER BY Code").arg(kind.classTable);
  listing.columns = {column("Code", QStringLiteral("编号")), column("Name", QStringLiteral("分类名称"))};
  return listing;
}

QueryListing itemAccessions(const LoanQueryKind& kind) {
  QueryListing listing;
  listing.name = kind.accessionTable;
  // Accessions match the item's barcode, not its id, and State > 0 keeps the posted vouchers only.
  listing.statement =
      QStringLiteral(
          "SELECT djbh, rksl, rkrq, jsrm, gycs, lxfs FROM %1 WHERE State > 0 AND BarCode = :BarCode "
          "ORDER BY djbh")
          .arg(kind.accessionTable);
  listing.dateColumns = {QStringLiteral("rkrq")};
  listing.columns = {column("djbh", QStringLiteral("单据编号")), column("rksl", QStringLiteral("入库数量")),
                     column("rkrq", QStringLiteral("入库日期")), column("jsrm", QStringLiteral("经手人")),
                     column("gycs", QStringLiteral("供应厂商")), column("lxfs", QStringLiteral("联系方式"))};
  return listing;
}

QueryListing itemLoans(const LoanQueryKind& kind, bool current) {
  QueryListing listing;
  listing.name = kind.loanTable + (current ? QStringLiteral("Current") : QStringLiteral("History"));
  // For example, past loans read "a.State > 1 AND a.<itemColumn> = :id".
  listing.statement = withReader(
      kind.loanTable, stateCondition(current) + QStringLiteral(" AND a.%1 = :id").arg(kind.itemColumn),
      QStringLiteral("a.JYRQ, a.Id"));
  listing.dateColumns = loanDateColumns();
  listing.columns = {column("Code", QStringLiteral("记录编号")), column("JYRQ", QStringLiteral("借阅日期"))};
  listing.columns += readerColumns();
  listing.columns +=
      {column("JYYJ", QStringLiteral("押金"), kMoney), column("JYJBR", QStringLiteral("经办人")),
       column("YHRQ", QStringLiteral("应还日期")),     column("YQCS", QStringLiteral("延期次数")),
       column("YQRQ", QStringLiteral("延期日期")),     column("YQJBR", QStringLiteral("延期经办"))};
  if (!current) addHistory(listing);
  return listing;
}

QueryListing itemReservations(const LoanQueryKind& kind) {
  QueryListing listing;
  listing.name = kind.reservationTable;
  listing.statement = withReader(kind.reservationTable, QStringLiteral("a.%1 = :id").arg(kind.itemColumn),
                                 QStringLiteral("a.YYRQ, a.Id"));
  listing.dateColumns = {QStringLiteral("YYRQ"), QStringLiteral("JYRQ")};
  // Unlike the reader's reservations, the item's reservations always show their state.
  listing.calculated.append(stateField(QStringLiteral("状态"), &reservationStateName));
  listing.columns = {stateColumn(QStringLiteral("状态")), column("Code", QStringLiteral("记录编号")),
                     column("YYRQ", QStringLiteral("预约日期"))};
  listing.columns += readerColumns();
  listing.columns +=
      {column("JYRQ", QStringLiteral("预借日期")), column("YYJBR", QStringLiteral("预约经办"))};
  return listing;
}

QueryListing itemWithdrawals(const LoanQueryKind& kind) {
  QueryListing listing;
  listing.name = kind.withdrawalTable;
  listing.statement =
      QStringLiteral("SELECT djbh, ZXYY, ZXSL, JSRM, ZXRQ FROM %1 WHERE State > 0 AND %2 = :id ORDER BY djbh")
          .arg(kind.withdrawalTable, kind.itemColumn);
  listing.dateColumns = {QStringLiteral("ZXRQ")};
  listing.columns = {column("djbh", QStringLiteral("单据编号")), column("ZXSL", QStringLiteral("注销数量")),
                     column("ZXRQ", QStringLiteral("注销日期")), column("JSRM", QStringLiteral("经手人")),
                     column("ZXYY", QStringLiteral("注销原因"))};
  return listing;
}

}  // namespace circulation::loanListings

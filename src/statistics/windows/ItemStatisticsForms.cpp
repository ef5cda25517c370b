/*
 * Describes three item windows as StatisticsFormKind values: overdue loans for a chosen day, a
 * loan ranking, and holdings by location. Each builder takes an ItemWindowTexts that carries the
 * book or periodical captions, report templates, grid columns and the ItemStatisticsKind handed to
 * the readers. The two ItemWindowTexts are function-local statics, built on first call and
 * returned by reference. The readMain and readDetail lambdas capture the object texts.statement
 * refers to, not texts itself, and pass it to the item readers.
 */
#include "statistics/windows/ItemStatisticsForms.h"

#include "statistics/items/HoldingsByLocation.h"
#include "statistics/items/LoanRanking.h"
#include "statistics/items/OverdueStatistics.h"

namespace statistics {

namespace {

using platform::ColumnFooter;
using platform::GridColumn;

// The footer defaults to an empty ColumnFooter unless the caller gives one.
GridColumn column(const char* field, const char* title, ColumnFooter footer = {}) {
  GridColumn shown;
  shown.field = QString::fromUtf8(field);
  shown.title = QString::fromUtf8(title);
  shown.footer = footer;
  return shown;
}

// The fixed caption written in the footer of a list's name column or location column.
ColumnFooter totalCaption() {
  return ColumnFooter::fixedText(QStringLiteral("合        计"));
}

// The item's columns with the caption of the footer under its name.
QList<GridColumn> withTotalCaption(QList<GridColumn> columns) {
  // The list arrives by value, so the caller's column list keeps its own footers.
  for (GridColumn& shown : columns)
    if (shown.field == QLatin1String("Name")) shown.footer = totalCaption();
  return columns;
}

StatisticsWindowLook windowLook(const QString& caption, const QString& templateFile,
                                QList<StatisticsCommand> commands) {
  StatisticsWindowLook look;
  look.caption = caption;
  look.templateFile = templateFile;
  look.commands = std::move(commands);
  // Dates::None is the default here; overdueForm switches its own look to a single day afterwards.
  look.dates = StatisticsWindowLook::Dates::None;
  return look;
}

// Label and field pairs for the reader part of the overdue detail; showDetailRow fills each box
// from the detail row's field of the same name.
QList<PanelField> readerPanel() {
  return {{QStringLiteral("读者姓名"), QStringLiteral("DzName")},
          {QStringLiteral("性别"), QStringLiteral("Sex")},
          {QStringLiteral("出生日期"), QStringLiteral("CSRQ")},
          {QStringLiteral("办公电话"), QStringLiteral("OfficeTelNo")},
          {QStringLiteral("移动电话"), QStringLiteral("MobileTelNo")},
          {QStringLiteral("电子邮箱"), QStringLiteral("Email")},
          {QStringLiteral("工作单位"), QStringLiteral("GZDW")}};
}

// The loans of the current item: the loan and its reader first, the item, then the rest of the
// loan.
StatisticsListLook overdueLoansLook(const ItemWindowTexts& texts) {
  GridColumn deposit = column("JYYJ", "押金");
  deposit.displayFormat = QStringLiteral("0.##");
  StatisticsListLook look{
      QStringLiteral("ZJTSDBGridEh"),
      {column("Code", "记录编号"), column("YHRQ", "应还日期"), column("DZCode", "读者编号"),
       column("DZBarCode", "读者条码"), column("DzName", "读者姓名")},
      0,
      false};
  // The item's columns sit between the reader columns and the remaining loan columns.
  look.columns += texts.loanItemColumns;
  look.columns += {column("JYRQ", "借阅日期"),  deposit,
                   column("JYJBR", "借阅经办"), column("YQCS", "延期次数"),
                   column("YQRQ", "延期日期"),  column("YQJBR", "延期经办")};
  return look;
}

}  // namespace

const ItemWindowTexts& bookWindowTexts() {
  // Aggregate-initialised in the declaration order of ItemWindowTexts: statement, the seven
  // strings, item and issue columns, then the loan item panel and columns. Reordering the struct's
  // members shifts these values. Books have no issue columns.
  static const ItemWindowTexts texts{
      bookStatistics(),
      QStringLiteral("逾期借阅图书统计表"),
      QStringLiteral("TSCQJYTJ.rls"),
      QStringLiteral("到期的图书"),
      QStringLiteral("逾期借阅图书明细"),
      QStringLiteral("图书借阅排行榜"),
      QStringLiteral("图书馆藏数量统计"),
      QStringLiteral("TSGCSLTJB.rls"),
      {column("Code", "图书编号"), column("BarCode", "图书条码"), column("Name", "图书名称")},
      {},
      {{QStringLiteral("图书条码"), QStringLiteral("TsBarCode")},
       {QStringLiteral("图书编号"), QStringLiteral("TSCode")},
       {QStringLiteral("图书名称"), QStringLiteral("TsName")},
       {QStringLiteral("出 版 社"), QStringLiteral("CBSMC")}},
      {column("TSCode", "图书编号"), column("TsBarCode", "图书条码"), column("TsName", "图书名称")}};
  return texts;
}

const ItemWindowTexts& periodicalWindowTexts() {
  // Unlike books, periodicals add year and issue columns, which overdueForm appends after the item
  // columns, and their loan item panel has six fields.
  static const ItemWindowTexts texts{
      periodicalStatistics(),
      QStringLiteral("逾期借阅期刊统计表"),
      QStringLiteral("QKCQJYTJ.rls"),
      QStringLiteral("到期的期刊"),
      QStringLiteral("逾期借阅期刊明细"),
      QStringLiteral("期刊借阅排行榜"),
      QStringLiteral("期刊馆藏数量统计"),
      QStringLiteral("QKGCSLTJB.rls"),
      {column("Code", "期刊编号"), column("BarCode", "期刊条码"), column("Name", "期刊名称")},
      {column("QKND", "年度"), column("QKQH", "期号")},
      {{QStringLiteral("期刊条码"), QStringLiteral("QKBarCode")},
       {QStringLiteral("期刊编号"), QStringLiteral("QKCode")},
       {QStringLiteral("期刊名称"), QStringLiteral("QKName")},
       {QStringLiteral("出 版 社"), QStringLiteral("CBSMC")},
       {QStringLiteral("期刊年度"), QStringLiteral("QKND")},
       {QStringLiteral("期刊期号"), QStringLiteral("QKQH")}},
      {column("QKCode", "期刊编号"), column("QKBarCode", "期刊条码"), column("QKName", "期刊名称"),
       column("QKND", "年度"), column("QKQH", "期号"), column("QKZQH", "总期号")}};
  return texts;
}

StatisticsFormKind overdueForm(const ItemWindowTexts& texts) {
  StatisticsFormKind kind;
  kind.look = windowLook(texts.overdueCaption, texts.overdueTemplate, queryPrintDesignClose());
  kind.look.dates = StatisticsWindowLook::Dates::Day;
  kind.look.dayLabel = texts.dueLabel;
  // Columns read: item columns with the total caption under Name, any issue columns, then JCSL
  // with a summing footer.
  kind.list = {QStringLiteral("TSZHTJDBGridEh"),
               withTotalCaption(texts.itemColumns) + texts.issueColumns +
                   QList<GridColumn>{column("JCSL", "借出数量", ColumnFooter::sum())},
               3, true};
  const ItemStatisticsKind& statement = texts.statement;
  kind.readMain = [&statement](const db::Database& connection, const StatisticsQuery& query, RowSet& rows,
                               const RowSet::Progress& progress) {
    // The period's start, the single day of Dates::Day, is the due day the overdue items are read
    // for.
    return readOverdueItems(connection, statement, query.period.start, rows, progress);
  };
  kind.detail =
      StatisticsDetailLook{texts.overdueHeading, texts.loanItemPanel, overdueLoansLook(texts), readerPanel()};
  // runDetail takes this field from the current main row and passes it to readDetail as the key.
  kind.keyField = QStringLiteral("id");
  kind.readDetail = [&statement](const db::Database& connection, const StatisticsQuery& query,
                                 const QVariant& key, RowSet& rows) {
    readOverdueLoans(connection, statement, query.period.start, key, rows);
  };
  return kind;
}

StatisticsFormKind rankingForm(const ItemWindowTexts& texts) {
  StatisticsFormKind kind;
  // No report template is given, and the commands allow only closing.
  kind.look = windowLook(texts.rankingCaption, QString(), closeOnly());
  kind.list = {QStringLiteral("TSZHTJDBGridEh"),
               QList<GridColumn>{column("XH", "序号")} + texts.itemColumns +
                   QList<GridColumn>{column("JYCS", "借阅次数")},
               3, false};
  // rows_ numbers the rows into XH, since the constructor passes rowNumberField to
  // setRowNumberField.
  kind.rowNumberField = QStringLiteral("XH");
  // Turns on showingFirstRows, so the first batch appears while the rest are still being read.
  kind.firstRowsWhileReading = true;
  const ItemStatisticsKind& statement = texts.statement;
  // The query is ignored: the ranking depends on neither a period nor a location.
  kind.readMain = [&statement](const db::Database& connection, const StatisticsQuery&, RowSet& rows,
                               const RowSet::Progress& progress) {
    return readLoanRanking(connection, statement, rows, progress);
  };
  return kind;
}

StatisticsFormKind holdingsForm(const ItemWindowTexts& texts) {
  StatisticsFormKind kind;
  kind.look = windowLook(texts.holdingsCaption, texts.holdingsTemplate, printDesignClose());
  kind.list = {QStringLiteral("GCSLDBGridEh"),
               {column("CFWZ", "馆藏地", totalCaption()), column("gczl", "馆藏种类", ColumnFooter::sum()),
                column("gcsl", "馆藏数量", ColumnFooter::sum())},
               1,
               true};
  const ItemStatisticsKind& statement = texts.statement;
  // As with the ranking, the query goes unused.
  kind.readMain = [&statement](const db::Database& connection, const StatisticsQuery&, RowSet& rows,
                               const RowSet::Progress& progress) {
    return readHoldingsByLocation(connection, statement, rows, progress);
  };
  return kind;
}

}  // namespace statistics

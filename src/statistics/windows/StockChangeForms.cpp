/*
 * Builds the descriptions of the stock increase and decrease windows that StatisticsForm shows. A
 * shared helper sets the caption, the template and the leading columns, with the look's item
 * columns appended after them. Each public maker then sets the toolbar and a main read that runs
 * the matching statement for a StockChangeKind.
 */
#include "statistics/windows/StockChangeForms.h"

#include "statistics/stockchanges/DecreaseStatement.h"
#include "statistics/stockchanges/IncreaseStatement.h"

namespace statistics {

namespace {

StatisticsFormKind stockChangeForm(const StockChangeLook& look, const QString& locationField) {
  StatisticsFormKind form;
  form.look.caption = look.caption;
  form.look.templateFile = look.templateFile;
  form.list.gridName = QStringLiteral("TSZHTJDBGridEh");
  // The location, code and barcode columns stay in place while the rest scroll.
  form.list.frozenColumns = 3;
  form.list.columns = {statisticsColumn(locationField, QStringLiteral("馆藏地")),
                       statisticsColumn(QStringLiteral("Code"), look.codeTitle),
                       statisticsColumn(QStringLiteral("BarCode"), look.itemWord + QStringLiteral("条码"),
                                        platform::ColumnFooter::fixedText(QStringLiteral("合        计"))),
                       statisticsColumn(QStringLiteral("Name"), look.itemWord + QStringLiteral("名称"),
                                        platform::ColumnFooter::rowCount())};
  form.list.columns += look.itemColumns;
  return form;
}

}  // namespace

platform::GridColumn statisticsColumn(const QString& field, const QString& title,
                                      platform::ColumnFooter footer) {
  platform::GridColumn column;
  column.field = field;
  column.title = title;
  column.footer = std::move(footer);
  return column;
}

StatisticsFormKind increaseForm(const StockChangeLook& look, const StockChangeKind& kind) {
  // Increase rows carry the location in the field CFWZ; decrease rows carry it in cfwz.
  StatisticsFormKind form = stockChangeForm(look, QStringLiteral("CFWZ"));
  form.look.hasLocationChooser = true;
  form.look.commands = {queryCommand(),   printCommand(), designCommand(),
                        columnsCommand(), findCommand(),  closeCommand()};
  // The lambda keeps a reference to `kind`, so the StockChangeKind must outlive the form and every
  // read started from it.
  form.readMain = [&kind](const db::Database& connection, const StatisticsQuery& query, RowSet& rows,
                          const RowSet::Progress& progress) {
    return IncreaseStatement(connection, kind).run(query.period, query.location, rows, progress);
  };
  return form;
}

StatisticsFormKind decreaseForm(const StockChangeLook& look, const StockChangeKind& kind) {
  // Keeps the default 查询 / 打印 / 设计 / 返回 toolbar and has no location chooser.
  StatisticsFormKind form = stockChangeForm(look, QStringLiteral("cfwz"));
  form.readMain = [&kind](const db::Database& connection, const StatisticsQuery& query, RowSet& rows,
                          const RowSet::Progress& progress) {
    // The decrease statement runs on the period alone; query.location is not passed to it.
    return DecreaseStatement(connection, kind).run(query.period, rows, progress);
  };
  return form;
}

}  // namespace statistics

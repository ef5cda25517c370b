/*
 * Defines the workload statement window. kind() builds the whole StatisticsFormKind: code and name
 * columns, then one summed column for each figure WorkloadStatement reports, and a reader that
 * runs that statement over the chosen period. The constructor and the factory registered under
 * m_gzltjb both take this kind, so every window created gets the same columns.
 */
#include "statistics/windows/TGZLTJBForm.h"

#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"
#include "statistics/windows/StockChangeForms.h"
#include "statistics/workload/WorkloadStatement.h"

namespace statistics {

StatisticsFormKind TGZLTJBForm::kind() {
  StatisticsFormKind form;
  form.look.caption = QStringLiteral("工作量统计表");
  form.look.commands = queryCloseExport();
  form.look.exportName = QStringLiteral("工作量统计表");
  form.list.gridName = QStringLiteral("GZLTJDBGridEh");
  form.list.frozenColumns = 3;
  form.list.columns = {statisticsColumn(QStringLiteral("code"), QStringLiteral("编号")),
                       statisticsColumn(QStringLiteral("name"), QStringLiteral("名称"),
                                        platform::ColumnFooter::fixedText(QStringLiteral("合计")))};
  // Titles are matched to figures by position and must keep the order of WorkloadStatement's
  // figures. For example, figure 0 (tsrksl) is 图书编目数量 and figure 15 (bbsl) is 补证数量.
  const QStringList titles{
      QStringLiteral("图书编目数量"), QStringLiteral("图书注销数量"), QStringLiteral("期刊编目数量"),
      QStringLiteral("期刊注销数量"), QStringLiteral("过刊合订数量"), QStringLiteral("图书借阅数量"),
      QStringLiteral("图书归还数量"), QStringLiteral("图书延期数量"), QStringLiteral("图书预约数量"),
      QStringLiteral("期刊借阅数量"), QStringLiteral("期刊归还数量"), QStringLiteral("期刊延期数量"),
      QStringLiteral("期刊预约数量"), QStringLiteral("办证数量"),     QStringLiteral("挂失数量"),
      QStringLiteral("补证数量")};
  // The column fields come from the statement itself, so each column names a field the statement
  // actually selects.
  const QStringList fields = WorkloadStatement::figureFields();
  // If there are more figures than the sixteen titles, titles.value() gives the extra figure an
  // empty title rather than failing.
  for (int figure = 0; figure < fields.size(); ++figure)
    form.list.columns.append(
        statisticsColumn(fields[figure], titles.value(figure), platform::ColumnFooter::sum()));
  // Returns the statement's result: false, with the rows emptied, when the progress callback stops
  // the read.
  form.readMain = [](const db::Database& connection, const StatisticsQuery& query, RowSet& rows,
                     const RowSet::Progress& progress) {
    return WorkloadStatement(connection).run(query.period, rows, progress);
  };
  return form;
}

TGZLTJBForm::TGZLTJBForm(const shell::ProgramValues& values, QWidget* parent)
    : StatisticsForm(values, kind(), parent) {}

void TGZLTJBForm::registerWith(shell::TBookMainForm& mainForm) {
  mainForm.windows().registerChild(
      QStringLiteral("m_gzltjb"), [](const shell::ProgramValues& values) { return new TGZLTJBForm(values); });
}

}  // namespace statistics

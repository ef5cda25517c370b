/*
 * Maps a template file name to the name shown in the preview and in files saved from it. Shipped
 * templates are looked up in a fixed table keyed by upper-case file name; any other file falls
 * back to its own base name.
 */
#include "platform/report/ReportNames.h"

#include <QFileInfo>
#include <QHash>

namespace report {

namespace {

// The templates shipped in "Reports", named after what their windows print.
const QHash<QString, QString>& shippedNames() {
  // Keys are upper case because the lookup upper-cases the file name before searching.
  static const QHash<QString, QString> names{
      {QStringLiteral("TSTM.RMF"), QStringLiteral("图书条码")},
      {QStringLiteral("QKTM.RMF"), QStringLiteral("期刊条码")},
      {QStringLiteral("DZLIST.RLS"), QStringLiteral("读者列表")},
      {QStringLiteral("TSZZM.RMF"), QStringLiteral("借书证正面")},
      {QStringLiteral("TSZBM.RMF"), QStringLiteral("借书证背面")},
      {QStringLiteral("TSZHTJB.RLS"), QStringLiteral("图书综合统计表")},
      {QStringLiteral("QKZHTJB.RLS"), QStringLiteral("期刊综合统计表")},
      {QStringLiteral("TSXZTJB.RLS"), QStringLiteral("新增图书统计表")},
      {QStringLiteral("QKXZTJB.RLS"), QStringLiteral("新增期刊统计表")},
      {QStringLiteral("TSJSTJB.RLS"), QStringLiteral("减少图书统计表")},
      {QStringLiteral("QKJSTJB.RLS"), QStringLiteral("减少期刊统计表")},
      {QStringLiteral("TSCQJYTJ.RLS"), QStringLiteral("逾期借阅图书统计表")},
      {QStringLiteral("QKCQJYTJ.RLS"), QStringLiteral("逾期借阅期刊统计表")},
      {QStringLiteral("TSGCSLTJB.RLS"), QStringLiteral("图书馆藏数量统计")},
      {QStringLiteral("QKGCSLTJB.RLS"), QStringLiteral("期刊馆藏数量统计")},
  };
  return names;
}

}  // namespace

QString reportName(const QString& fileName) {
  const QFileInfo file(fileName);
  // The directory is ignored and the match ignores case. For an unshipped file, only the last
  // ending is dropped: "x/custom.report.rmf" gives "custom.report".
  return shippedNames().value(file.fileName().toUpper(), file.completeBaseName());
}

}  // namespace report

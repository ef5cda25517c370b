/*
 * Resolves a template's path, loads the template, and opens either the designer or the print
 * preview over it through openReportWindow.
 */
#include "platform/report/RunReportTemplate.h"

#include <QDir>
#include <QFileInfo>

#include "platform/prompt/Prompt.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportNames.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportRenderer.h"
#include "platform/report/TemplateDesigner.h"
#include "platform/report/TemplateFile.h"

namespace report {

QString reportTemplatePath(const QString& programFolder, const QString& fileName) {
  return QDir(programFolder).filePath(QStringLiteral("Reports/") + fileName);
}

bool RunReportTemplate(const ReportRun& run) {
  const QString path = reportTemplatePath(run.programFolder, run.fileName);
  ReportTemplate report;
  try {
    // Preview always loads, so a missing file fails with a message. Design loads only a file that
    // exists, and otherwise starts from a default template.
    if (run.action == ReportAction::Preview || QFileInfo::exists(path)) report = TemplateFile::load(path);
  } catch (const ReportError& error) {
    platform::Prompt::inform(error.text(), QStringLiteral("提示"), platform::PromptIcon::Warning, run.parent);
    return false;
  }
  if (run.action == ReportAction::Design) {
    TemplateDesigner designer(TemplateEditor(report, path), run.model, run.variables, run.parent);
    openReportWindow(designer);
    return true;
  }
  // The renderer is declared before the preview that holds a reference to it, so it outlives the
  // preview.
  ReportRenderer renderer(report, run.model, run.variables, run.rows);
  ReportPreview preview(renderer, reportName(run.fileName), run.parent);
  openReportWindow(preview);
  return true;
}

}  // namespace report

#pragma once

#include <QByteArray>
#include <QString>

#include "platform/report/ReportTemplate.h"

namespace report {

// Reading and writing templates in our own text format (docs/report-templates.md), whatever
// the file's name ("TSTM.rmf", "DZList.rls"...).
class TemplateFile {
 public:
  // Throws ReportError: a missing file, or one that is not a template of ours, named in the text.
  static ReportTemplate load(const QString& path);
  // Throws ReportError naming the file when it cannot be written; the old file stays whole.
  static void save(const ReportTemplate& report, const QString& path);

  // Throws ReportError with the reason (without a file name).
  static ReportTemplate parse(const QByteArray& text);
  static QByteArray serialize(const ReportTemplate& report);
};

}  // namespace report

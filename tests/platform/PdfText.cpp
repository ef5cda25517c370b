/*
 * Runs an external tool and returns its standard output; pdfText uses it with pdftotext.
 */
#include "PdfText.h"

#include <QProcess>
#include <QStandardPaths>

QString runTool(const QString& tool, const QStringList& arguments) {
  const QString program = QStandardPaths::findExecutable(tool);
  if (program.isEmpty()) {
    qWarning("%s is missing (scripts/packages.sh installs it)", qPrintable(tool));
    return QStringLiteral("<no %1>").arg(tool);
  }
  QProcess process;
  process.start(program, arguments);
  // Waits up to a minute and returns the output whatever the exit status; standard error is not
  // read.
  process.waitForFinished(60000);
  return QString::fromUtf8(process.readAllStandardOutput());
}

QString pdfText(const QString& pdf) {
  // "-" sends the text to standard output, where runTool reads it.
  return runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

#include "PdfText.h"

#include <QProcess>
#include <QStandardPaths>

QString pdfText(const QString& pdf) {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (program.isEmpty()) return QStringLiteral("<pdftotext is missing: scripts/packages.sh installs it>");
  QProcess process;
  process.start(program, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  process.waitForFinished(60000);
  return QString::fromUtf8(process.readAllStandardOutput());
}

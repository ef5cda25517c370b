#include "PdfText.h"

#include <QProcess>
#include <QStandardPaths>

QString pdfText(const QString& pdf) {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (program.isEmpty()) return QStringLiteral("<pdftotext is missing: scripts/packages.sh installs it>");
  QProcess process;
  process.start(program, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  process.waitForFinished(60000);
  // The PDF's text layer names a glyph by the first code point that uses it, and the CJK fonts
  // share glyphs between radicals and ideographs (工 comes back as ⼯): fold them back.
  QString text;
  for (const QChar character : QString::fromUtf8(process.readAllStandardOutput())) {
    if (character.unicode() >= 0x2F00 && character.unicode() <= 0x2FD5)
      text += QString(character).normalized(QString::NormalizationForm_KC);
    else
      text += character.unicode() == 0x2EDA ? QChar(0x9875) : character;  // ⻚ → 页
  }
  return text;
}

/*
 * Splits each input into XML parts, packs them into a zip with XlsxPackage and reads that zip
 * through the .xlsx reader, ignoring the result.
 */
#include <QBuffer>

#include "FuzzEntries.h"
#include "platform/XlsxPackage.h"
#include "platform/sheet/XlsxWorkbookReader.h"

int fuzz::xlsxParts(const std::uint8_t* data, std::size_t size) {
  const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
  QList<QByteArray> parts;
  const QByteArray separator(kPartSeparator);
  // "a\n----\nb" splits into "a" and "b". Input with no separator is one part, and a trailing
  // separator adds an empty last part. At least one part always results, so parts.at(0) below is
  // always valid.
  for (qsizetype from = 0;;) {
    const qsizetype at = input.indexOf(separator, from);
    parts.append(input.mid(from, at < 0 ? -1 : at - from));
    if (at < 0) break;
    from = at + separator.size();
  }
  // With fewer than four parts, value(3) gives an empty QByteArray. Parts 2 and 3 are added only
  // when present.
  testsupport::XlsxPackage package = testsupport::XlsxPackage::workbookParts(parts.value(3));
  if (parts.size() > 1) package.add(QStringLiteral("xl/sharedStrings.xml"), parts.at(1));
  if (parts.size() > 2) package.add(QStringLiteral("xl/styles.xml"), parts.at(2));
  package.add(testsupport::XlsxPackage::sheetPart(), parts.at(0));
  QByteArray bytes = package.bytes();
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  platform::Workbook workbook;
  QString error;
  platform::XlsxWorkbookReader::read(&buffer, &workbook, &error);
  return 0;
}

#ifdef LIBRARY_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::xlsxParts(data, size);
}
#endif

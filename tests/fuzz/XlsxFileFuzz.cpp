/*
 * Reads each input in memory as an .xlsx file and ignores the result.
 */
#include <QBuffer>

#include "FuzzEntries.h"
#include "platform/sheet/XlsxWorkbookReader.h"

int fuzz::xlsxFile(const std::uint8_t* data, std::size_t size) {
  // QBuffer takes a non-const QByteArray, so this copy is not const; the buffer is opened
  // read-only.
  QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  platform::Workbook workbook;
  QString error;
  platform::XlsxWorkbookReader::read(&buffer, &workbook, &error);
  return 0;
}

#ifdef LIBRARY_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::xlsxFile(data, size);
}
#endif

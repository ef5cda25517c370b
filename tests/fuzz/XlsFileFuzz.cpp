/*
 * Writes each input to a temporary file and has the workbook reader read it by name. The result
 * and the error text are ignored, so only a crash or a sanitizer report counts.
 */
#include <QTemporaryFile>

#include "FuzzEntries.h"
#include "platform/sheet/WorkbookReader.h"

int fuzz::xlsFile(const std::uint8_t* data, std::size_t size) {
  QTemporaryFile file;
  // An input whose temporary file cannot be opened is skipped, still returning 0.
  if (!file.open()) return 0;
  file.write(reinterpret_cast<const char*>(data), qint64(size));
  // Closing flushes the bytes before the reader opens the file by name. The file stays on disk
  // until `file` is destroyed on return.
  file.close();
  platform::Workbook workbook;
  QString error;
  platform::WorkbookReader::read(file.fileName(), &workbook, &error);
  return 0;
}

#ifdef LIBRARY_LIBFUZZER
#include <QCoreApplication>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // The reading process is found beside the program.
  static QCoreApplication application(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::xlsFile(data, size);
}
#endif

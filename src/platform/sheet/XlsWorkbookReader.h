#pragma once

#include <QString>

#include "platform/sheet/Workbook.h"

namespace platform {

class WorkbookReadControl;

// Reads an .xls (BIFF) workbook through FreeXL, in a process of its own (library-xls-reader,
// beside the program): FreeXL crashes on some damaged files, and only that process may end
// then. What the process sends back is taken within a workbook's bounds, in a limited time.
// FreeXL gives values, not formats: numbers are shown in the general format (a number
// formatted "0012" reads as 12) and date cells as yyyy-MM-dd. It does not tell which sheet was
// active, so the first one is.
class XlsWorkbookReader {
 public:
  // False with a message in `error`, or with an empty one when `control` asked to stop.
  static bool read(const QString& path, Workbook* workbook, QString* error,
                   WorkbookReadControl* control = nullptr);

  // The reading process: library-xls-reader beside the program, else in the program's folder.
  static QString readerProgram();
};

}  // namespace platform

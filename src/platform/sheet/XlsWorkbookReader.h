#pragma once

#include <QString>

#include "platform/sheet/Workbook.h"

namespace platform {

// Reads an .xls (BIFF) workbook through FreeXL. FreeXL gives values, not formats: numbers are
// shown in the general format (a number formatted "0012" reads as 12) and date cells as
// yyyy-MM-dd. It does not tell which sheet was active, so the first one is.
class XlsWorkbookReader {
 public:
  static bool read(const QString& path, Workbook* workbook, QString* error);
};

}  // namespace platform

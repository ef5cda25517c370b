#pragma once

#include <QString>

#include "platform/sheet/Workbook.h"

namespace platform {

// Reads an .xlsx workbook: unzips it and reads its parts with an XML stream reader. Numbers
// are shown through their cell's number format, shared and inline strings as they are.
class XlsxWorkbookReader {
 public:
  static bool read(const QString& path, Workbook* workbook, QString* error);
};

}  // namespace platform

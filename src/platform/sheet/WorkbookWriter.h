#pragma once

#include <QString>

#include "platform/sheet/Workbook.h"

namespace platform {

// Saves a workbook of display texts as .xlsx, so that reading it again gives the same texts:
// a text that reads as a plain number goes in as a number, a yyyy-MM-dd text as a date, every
// other text (codes with leading zeros included) as text. The file is written whole or not at
// all.
class WorkbookWriter {
 public:
  static bool write(const Workbook& workbook, const QString& path, QString* error = nullptr);
};

}  // namespace platform

#pragma once

#include <QString>

#include "platform/sheet/Workbook.h"

namespace platform {

class WorkbookReadControl;

// Reads a workbook as librarians have them: .xls (BIFF) or .xlsx, told apart by content, not
// by the file's name. Every cell is read as the text the sheet shows.
class WorkbookReader {
 public:
  // False, with a message for the operator in `error`, when the file is not a workbook, is
  // damaged, is protected by a password or is a file of the open database (never opened); `workbook` is then
  // left as it was. A workbook read in a thread of its own reports through `control` and stops at its word
  // (false, with an empty message).
  static bool read(const QString& path, Workbook* workbook, QString* error,
                   WorkbookReadControl* control = nullptr);

  static QString notAWorkbookMessage();
  static QString damagedMessage();
  static QString passwordMessage();
};

}  // namespace platform

#pragma once

#include <QString>

#include "platform/sheet/Workbook.h"

class QIODevice;

namespace platform {

class WorkbookReadControl;

// Reads an .xlsx workbook: unzips it and reads its parts with an XML stream reader as they
// unpack, never a sheet whole. Numbers are shown through their cell's number format, shared and
// inline strings as they are. A workbook beyond a sheet's limits, or unpacking to more than a
// workbook can hold, is damaged.
class XlsxWorkbookReader {
 public:
  // False with a message in `error`, or with an empty one when `control` asked to stop.
  static bool read(const QString& path, Workbook* workbook, QString* error,
                   WorkbookReadControl* control = nullptr);
  // The same over an open, seekable device.
  static bool read(QIODevice* device, Workbook* workbook, QString* error,
                   WorkbookReadControl* control = nullptr);
};

}  // namespace platform

#pragma once

#include <xlsxwriter.h>

#include <QString>
#include <functional>

namespace platform {

// Writes an .xlsx file whole or not at all: the workbook is built beside the target under a
// temporary name and only renamed over it when complete, so a failure never leaves a partial
// file and never damages one that was there. `fill` adds the sheets; rows go in their order.
// A file of the open database is never written (db::DatabaseFiles).
bool writeXlsxFile(const QString& path, const std::function<lxw_error(lxw_workbook*)>& fill, QString* error);

}  // namespace platform

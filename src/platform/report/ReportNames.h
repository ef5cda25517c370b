#pragma once

#include <QString>

namespace report {

// The name a report goes by in words ("借书证正面" for "TSZZM.rmf"): what the preview's title
// and the files saved from it show. A template the program does not ship goes by its file
// name without the ending.
QString reportName(const QString& fileName);

}  // namespace report

#pragma once

#include <QString>

namespace platform {

// A number written with a display format of the "0.##" family, as grids, reports and exports
// show money and quantities: '0' is a digit always written, '#' a digit written only when it
// is not a trailing zero, ',' in the whole part groups thousands. "0.##" writes 12.5 as "12.5",
// 3 as "3" and 2.345 as "2.35"; "#,##0.00" writes 1234.5 as "1,234.50". An empty format
// gives the shortest exact text (up to 15 significant digits).
QString formatNumber(double value, const QString& format);

}  // namespace platform

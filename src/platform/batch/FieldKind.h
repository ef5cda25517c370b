#pragma once

namespace platform {

// What a column holds. Taken from the driver's record types; on SQLite dates are text, so date
// columns are declared by the caller (BatchTable::setDateColumns) before opening.
enum class FieldKind { Text, Integer, Real, Date, DateTime, Blob };

}  // namespace platform

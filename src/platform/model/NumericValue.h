#pragma once

#include <QVariant>

namespace platform {

// Whether a value's type is a whole number (bool is not one: it stays true/false).
bool isIntegerType(int typeId);
// Whether a value's type is a number: a whole number or a floating-point one.
bool isNumberType(int typeId);
// A value that holds a number (not null).
inline bool isNumber(const QVariant& value) {
  return !value.isNull() && isNumberType(value.typeId());
}
// A value as a number: numeric types and texts that read whole as one (PostgreSQL's numeric
// arrives as text). False for nulls, blanks and other texts.
bool toNumber(const QVariant& value, double* number);

}  // namespace platform

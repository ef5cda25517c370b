#pragma once

#include <QVariant>

namespace platform {

// The bound of every amount of money the program takes (deposits, fines, compensations,
// prices): a typed amount of this size or more counts as not a number. No library's money
// comes near it, and sums of millions of such amounts stay far from overflowing.
constexpr double kAmountBound = 1e12;

// Whether a number can be an amount of money: finite and below kAmountBound either way.
bool isAmount(double value);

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

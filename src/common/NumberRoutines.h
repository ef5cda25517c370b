#pragma once

#include <QString>

// Numbers typed as text and money amounts rounded for display.
namespace common {

// True when the text, blanks around it aside, is a decimal 32-bit integer ("-12", "+7").
// A fraction, a hexadecimal form or trailing letters give false.
bool IsIntegerText(const QString& text);

// True when the text, blanks around it aside, is a finite decimal number with "." as the
// decimal point ("12", "-0.5", "1e3"). "inf", "nan", thousands separators and hexadecimal give
// false, so nothing that is not an amount reaches a money column.
bool IsFloatText(const QString& text);

// The number a typed amount stands for: its value when IsFloatText accepts it, 0 otherwise.
double FloatTextValue(const QString& text);

// True when IsFloatText accepts the text and its value can be an amount of money (below
// platform::kAmountBound either way): "1e308" is no amount.
bool IsAmountText(const QString& text);

// IsAmountText and AmountTextValue in one reading: true with the amount in `value`.
bool ReadAmountText(const QString& text, double* value);

// The amount a typed text stands for: its value when IsAmountText accepts it, 0 otherwise.
double AmountTextValue(const QString& text);

// Rounds to `digits` decimals, an exact half upwards (towards plus infinity): 0.125 -> 0.13,
// -0.125 -> -0.12, 2.5 -> 3, -2.5 -> -2, -2.347 -> -2.35.
// The rounding is decided on the decimal the number stands for, taken at 15 significant
// digits (the precision amounts are written with), not on its binary approximation: 2.675 and
// 1.005, which a double holds just below the half, give 2.68 and 1.01 as typed.
double RoundHalfUp(int digits, double x);

// RoundHalfUp, written without exponent or thousands separator and cut to at most two
// characters after the point whatever `digits` was: 3.14159 at four digits gives "3.14", the
// number 2 gives "2". A number that cannot be written (infinite, not a number) gives "".
QString FormatRounded(int digits, double x);

}  // namespace common

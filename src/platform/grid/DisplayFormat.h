#pragma once

#include <QString>
#include <QVariant>

namespace platform {

// Number display formats of grid columns and footers, written as "0.##", "0.00" or "#,##0.00":
// "0" before the point is a digit always shown, "," groups thousands, "0" after the point a
// decimal always shown and "#" one shown only when it is not a trailing zero. Rounding is half
// away from zero on the number's 15-digit decimal form, so 2.345 with "0.##" shows "2.35".
class DisplayFormat {
 public:
  DisplayFormat() = default;
  explicit DisplayFormat(const QString& pattern);

  bool isEmpty() const { return pattern_.isEmpty(); }
  QString pattern() const { return pattern_; }

  QString format(double number) const;
  // Numbers, and texts that read as numbers, are formatted; anything else is left to the
  // caller (an empty result).
  bool canFormat(const QVariant& value) const;
  QString format(const QVariant& value) const;

  // A value as a number: numeric types and texts that read whole as one.
  static bool toNumber(const QVariant& value, double* number);

 private:
  QString pattern_;
  int minIntegerDigits_ = 1;
  bool groupThousands_ = false;
  int requiredDecimals_ = 0;
  int optionalDecimals_ = 0;
};

}  // namespace platform

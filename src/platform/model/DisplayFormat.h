#pragma once

#include <QString>
#include <QVariant>

namespace platform {

// Number display formats of the "0.##" family, as grids, reports and exports show money and
// quantities: "0" before the point is a digit always shown, "," groups thousands, "0" after
// the point a decimal always shown and "#" one shown only when it is not a trailing zero.
// "0.##" writes 12.5 as "12.5" and 3 as "3"; "#,##0.00" writes 1234.5 as "1,234.50".
// Rounding is half away from zero on the number's 15-digit decimal form, so 2.345 with "0.##"
// shows "2.35". An empty format writes the shortest exact text (up to 15 significant digits).
class DisplayFormat {
 public:
  DisplayFormat() = default;
  explicit DisplayFormat(const QString& pattern);

  bool isEmpty() const { return pattern_.isEmpty(); }
  QString pattern() const { return pattern_; }

  QString format(double number) const;
  // With a pattern, numbers and texts that read as numbers are formatted; anything else, and
  // everything without a pattern, is left to the caller (an empty result).
  bool canFormat(const QVariant& value) const;
  QString format(const QVariant& value) const;

 private:
  QString pattern_;
  int minIntegerDigits_ = 1;
  bool groupThousands_ = false;
  int requiredDecimals_ = 0;
  int optionalDecimals_ = 0;
};

}  // namespace platform

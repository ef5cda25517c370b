#pragma once

#include <QString>

namespace platform {

// The part of an .xlsx number format that decides how a cell reads as text: dates as dates,
// fixed decimals, leading zeros; everything else (thousands separators, currency, colours) as
// the general format, which the import reads best.
class XlsxNumberFormat {
 public:
  static XlsxNumberFormat fromBuiltInId(int id);
  static XlsxNumberFormat fromCode(const QString& code);

  bool isDate() const { return kind_ == Kind::Date; }
  QString text(double value, bool dateSystem1904) const;

 private:
  enum class Kind { General, Date, Fixed, ZeroPadded };
  XlsxNumberFormat(Kind kind, int digits) : kind_(kind), digits_(digits) {}

  Kind kind_ = Kind::General;
  int digits_ = 0;
};

}  // namespace platform

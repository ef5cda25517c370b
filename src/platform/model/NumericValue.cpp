/*
 * Classifies values as numbers for formatting and checks. Integer and floating meta-types count as
 * numbers, toNumber also reads strings, and every other type is refused.
 */
#include "platform/model/NumericValue.h"

#include <QLocale>
#include <cmath>

namespace platform {

bool isAmount(double value) {
  return std::isfinite(value) && std::fabs(value) < kAmountBound;
}

bool isIntegerType(int typeId) {
  switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
      return true;
    default:
      return false;
  }
}

bool isNumberType(int typeId) {
  return isIntegerType(typeId) || typeId == QMetaType::Double || typeId == QMetaType::Float;
}

bool toNumber(const QVariant& value, double* number) {
  // A null variant is not a number, even when its type is numeric.
  if (!value.isValid() || value.isNull()) return false;
  if (isNumberType(value.typeId())) {
    *number = value.toDouble();
    return true;
  }
  if (value.typeId() != QMetaType::QString) return false;
  bool ok = false;
  // Trimmed text is read in the C locale, so the decimal point is always "." whatever the system
  // locale. On failure, *number is left untouched.
  const double parsed = QLocale::c().toDouble(value.toString().trimmed(), &ok);
  if (ok) *number = parsed;
  return ok;
}

}  // namespace platform

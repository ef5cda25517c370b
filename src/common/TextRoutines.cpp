/*
 * String helpers over QString. Empty or out-of-range input gives back a value (the text, an empty
 * string or an empty list) instead of failing.
 */
#include "common/TextRoutines.h"

namespace common {

bool HasDoubleByteChars(const QString& text) {
  for (const QChar character : text)
    if (character.unicode() > 0x7F) return true;
  return false;
}

QString ReplaceAllText(const QString& source, const QString& oldPart, const QString& newPart) {
  // Qt would put the new part between every two characters for an empty search text.
  if (oldPart.isEmpty()) return source;
  QString result = source;
  return result.replace(oldPart, newPart, Qt::CaseSensitive);
}

QString PadText(const QString& text, int length, QChar fill, bool left) {
  // Text already as long as `length` or longer comes back whole, never cut.
  if (text.size() >= length) return text;
  return left ? text.rightJustified(length, fill) : text.leftJustified(length, fill);
}

QString ZeroPadInt(qint64 number, int width) {
  return PadText(QString::number(number), width, QLatin1Char('0'), true);
}

QStringList SplitText(const QString& text, QChar separator) {
  QStringList parts = text.split(separator, Qt::KeepEmptyParts);
  // Only a trailing empty part is dropped. Example: "a,b," gives ["a","b"], "a,,b" keeps its
  // middle empty part, and "" gives an empty list.
  if (!parts.isEmpty() && parts.constLast().isEmpty()) parts.removeLast();
  return parts;
}

QString LeftText(const QString& text, int count) {
  // A zero or negative count gives an empty string rather than whatever QString::left does with
  // it.
  return count <= 0 ? QString() : text.left(count);
}

QString RightText(const QString& text, int count) {
  return count <= 0 ? QString() : text.right(count);
}

}  // namespace common

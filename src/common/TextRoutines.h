#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// Small text routines every window shares. Lengths and positions count characters.
namespace common {

// True when the text holds a character outside ASCII (a Chinese label, for example).
bool HasDoubleByteChars(const QString& text);

// Every occurrence of `oldPart` replaced by `newPart`, left to right, case-sensitive; text put
// in by a replacement is not searched again. An empty `oldPart` leaves the source unchanged.
QString ReplaceAllText(const QString& source, const QString& oldPart, const QString& newPart);

// The text filled up to `length` characters with `fill`, in front when `left` is true,
// behind otherwise. A text already long enough comes back unchanged.
QString PadText(const QString& text, int length, QChar fill, bool left);

// The decimal text of `number` with zeros in front up to `width`; a longer text stays whole.
QString ZeroPadInt(qint64 number, int width);

// The parts between separators, in order. An empty text gives no part, a separator at the
// start gives an empty first part, and a separator at the end adds no empty last part.
QStringList SplitText(const QString& text, QChar separator);

// The first / last `count` characters, or the whole text when it is shorter.
QString LeftText(const QString& text, int count);
QString RightText(const QString& text, int count);

}  // namespace common

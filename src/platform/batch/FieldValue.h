#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <optional>

#include "platform/batch/FieldKind.h"

class QSqlField;

namespace platform {

// Values as a column of each kind holds them: integers as qint64, reals as double, dates as
// QDate, dates with a time of day as QDateTime, texts as QString, pictures as QByteArray.

QMetaType metaTypeOf(FieldKind kind);
// Booleans count as whole numbers: the engines give them as such.
bool isWholeNumberType(int type);
// The kind a driver's field is read as. Calendar dates are kept without a time of day; columns
// with a time of day are declared.
FieldKind kindOfField(const QSqlField& field);

// A date as stored ("2024-03-05", maybe with a time after it) or typed; invalid otherwise.
QDate parseDate(const QString& text);
QDateTime parseDateTime(const QString& text);

// A date with a time of day as one number (milliseconds since the start of the Julian days),
// and back.
qint64 encodeDateTime(const QDateTime& moment);
qint64 encodeDateTime(qint64 julianDay, int msecsOfDay);
QDateTime decodeDateTime(qint64 code);

// A value typed or given for a column: a null value of the kind for null input, empty text
// and (except in text columns) blank text; nothing when it does not fit (a fraction for an integer, a
// word for a date), and `refusal` then says why in the operator's words.
std::optional<QVariant> valueForColumn(FieldKind kind, const QString& label, const QVariant& input,
                                       QString* refusal);

}  // namespace platform

#pragma once

#include <QDate>
#include <QString>

namespace platform {

// How a spreadsheet shows the values it stores, so that a cell reads the same from .xls and
// .xlsx: whole numbers in full (a 13-digit barcode stays 13 digits), dates as yyyy-MM-dd.
namespace cellText {

// A number as the general format shows it: whole numbers without ".0" or an exponent, others
// with at most 15 significant digits.
QString generalNumber(double value);

// A number with a fixed count of decimals (the "0.00" kind of format).
QString fixedNumber(double value, int decimals);

// A whole number padded with leading zeros to `digits` (the "0000" kind of format).
QString zeroPaddedNumber(double value, int digits);

// The date of a serial day number of a workbook (days since 1899-12-30, or since 1904-01-01 in
// a workbook of the 1904 date system); an invalid date for a serial no workbook can show.
QDate dateFromSerial(double serial, bool dateSystem1904);

// A date cell, with its time of day when it has one.
QString dateTime(double serial, bool dateSystem1904);

}  // namespace cellText
}  // namespace platform

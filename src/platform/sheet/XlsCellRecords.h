#pragma once

#include <cstdint>

// What the .xls reading process writes to the program through its standard output: records of
// a tag byte and fixed fields in the machine's byte order, texts as a length and UTF-8 bytes.
//   Workbook  'W' u32 sheets
//   Sheet     'S' u32 rows, u16 columns, u16 name length, name
//   Integer   'I' u32 row, u16 column, i32 value
//   Real      'R' u32 row, u16 column, f64 value
//   Text      'T' u32 row, u16 column, u32 length, text
//   DateTime  'M' u32 row, u16 column, u32 length, "YYYY-MM-DD HH:MM:SS" or the date alone
//   End       'E'
namespace platform::xlsrecords {

enum Tag : char {
  Workbook = 'W',
  Sheet = 'S',
  Integer = 'I',
  Real = 'R',
  Text = 'T',
  DateTime = 'M',
  End = 'E',
};

// What a BIFF8 sheet holds.
constexpr std::uint32_t kMaximumRows = 65536;
constexpr std::uint32_t kMaximumColumns = 256;
constexpr std::uint32_t kMaximumSheets = 4096;
// A cell's 32767 characters in UTF-8.
constexpr std::uint32_t kMaximumTextBytes = 3 * 32767;
constexpr std::uint32_t kMaximumNameBytes = 1024;

// How the reading process ends when it wrote no End.
constexpr int kExitDamaged = 2;
constexpr int kExitPassword = 3;
constexpr int kExitUsage = 64;

}  // namespace platform::xlsrecords

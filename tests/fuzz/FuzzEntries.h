#pragma once

#include <cstddef>
#include <cstdint>

// What the fuzzers feed, one input at a time; the corpus test feeds the same functions the
// files kept in corpus/ and crashes/. Each returns 0, as libFuzzer wants.
namespace fuzz {

// A file as the .xlsx reader gets it.
int xlsxFile(const std::uint8_t* data, std::size_t size);
// The XML parts of a workbook (sheet, shared strings, styles, workbook), separated by
// kPartSeparator, in a well-formed zip.
int xlsxParts(const std::uint8_t* data, std::size_t size);
// A file as the .xls reader gets it, read by the reading process.
int xlsFile(const std::uint8_t* data, std::size_t size);
// What the reading process could write back to the program.
int xlsStream(const std::uint8_t* data, std::size_t size);

constexpr char kPartSeparator[] = "\n----\n";

}  // namespace fuzz

// library-xls-reader FILE: reads an .xls workbook through FreeXL and writes its cells to
// standard output (platform/sheet/XlsCellRecords.h). The program runs it as a process of its
// own because a damaged file can crash FreeXL: only this process ends then.

#include <freexl.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/sheet/XlsCellRecords.h"

namespace {

namespace records = platform::xlsrecords;

// Writes the value's raw bytes in host size and byte order, so the reading side must use the same
// layout.
template <typename T>
void put(const T& value) {
  std::fwrite(&value, sizeof value, 1, stdout);
}

void putTag(records::Tag tag) {
  std::fputc(tag, stdout);
}

void putPlace(records::Tag tag, std::uint32_t row, std::uint16_t column) {
  putTag(tag);
  put(row);
  put(column);
}

void putText(records::Tag tag, std::uint32_t row, std::uint16_t column, const char* text) {
  const std::size_t length = text ? std::strlen(text) : 0;
  // A null or empty text produces no record at all for the cell.
  if (length == 0) return;
  // Longer text is cut to kMaximumTextBytes, and the written length is the cut one.
  const auto bounded =
      std::uint32_t(length < records::kMaximumTextBytes ? length : records::kMaximumTextBytes);
  putPlace(tag, row, column);
  put(bounded);
  std::fwrite(text, 1, bounded, stdout);
}

void putCell(std::uint32_t row, std::uint16_t column, const FreeXL_CellValue& cell) {
  // Integers are narrowed to 32 bits. Plain dates and times go out as Text records, date-times
  // under their own tag, and every other cell type writes nothing.
  switch (cell.type) {
    case FREEXL_CELL_INT:
      putPlace(records::Integer, row, column);
      put(std::int32_t(cell.value.int_value));
      break;
    case FREEXL_CELL_DOUBLE:
      putPlace(records::Real, row, column);
      put(cell.value.double_value);
      break;
    case FREEXL_CELL_DATETIME:
      putText(records::DateTime, row, column, cell.value.text_value);
      break;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_TIME:
      putText(records::Text, row, column, cell.value.text_value);
      break;
    default:
      break;
  }
}

bool putSheet(const void* xls, unsigned short index) {
  const char* name = nullptr;
  unsigned int rows = 0;
  unsigned short columns = 0;
  if (freexl_get_worksheet_name(xls, index, &name) != FREEXL_OK ||
      freexl_select_active_worksheet(xls, index) != FREEXL_OK ||
      freexl_worksheet_dimensions(xls, &rows, &columns) != FREEXL_OK)
    return false;
  // Limits are checked before the sheet header is written, so a refused sheet leaves no header
  // behind.
  if (rows > records::kMaximumRows || columns > records::kMaximumColumns) return false;
  const std::size_t nameLength = name ? std::strlen(name) : 0;
  if (nameLength > records::kMaximumNameBytes) return false;
  putTag(records::Sheet);
  put(std::uint32_t(rows));
  put(std::uint16_t(columns));
  put(std::uint16_t(nameLength));
  std::fwrite(name, 1, nameLength, stdout);
  // Cells go out row by row. A failing cell ends the sheet partway through, with its earlier
  // records already written.
  for (unsigned int row = 0; row < rows; ++row) {
    for (unsigned short column = 0; column < columns; ++column) {
      FreeXL_CellValue cell{};
      if (freexl_get_cell_value(xls, row, column, &cell) != FREEXL_OK) return false;
      putCell(row, column, cell);
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: library-xls-reader FILE\n");
    return records::kExitUsage;
  }
  // Stdout is fully buffered in 64 KiB. The buffer is static so it still exists when stdout is
  // flushed at exit.
  static char buffer[1 << 16];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  const void* xls = nullptr;
  if (freexl_open(argv[1], &xls) != FREEXL_OK) return records::kExitDamaged;
  unsigned int password = 0;
  unsigned int sheets = 0;
  if (freexl_get_info(xls, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK &&
      password == FREEXL_BIFF_OBFUSCATED) {
    freexl_close(xls);
    return records::kExitPassword;
  }
  // A sheet count that cannot be read or that exceeds kMaximumSheets counts as damaged.
  if (freexl_get_info(xls, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK ||
      sheets > records::kMaximumSheets) {
    freexl_close(xls);
    return records::kExitDamaged;
  }
  putTag(records::Workbook);
  put(std::uint32_t(sheets));
  for (unsigned int index = 0; index < sheets; ++index) {
    if (!putSheet(xls, static_cast<unsigned short>(index))) {
      // Records already produced are flushed, and no End tag follows them.
      std::fflush(stdout);
      freexl_close(xls);
      return records::kExitDamaged;
    }
  }
  // The End tag marks a stream that finished.
  putTag(records::End);
  freexl_close(xls);
  // A failed final flush, such as when the reading side has closed the pipe, is also reported as
  // damaged.
  return std::fflush(stdout) == 0 ? 0 : records::kExitDamaged;
}

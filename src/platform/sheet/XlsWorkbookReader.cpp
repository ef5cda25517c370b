#include "platform/sheet/XlsWorkbookReader.h"

#include <freexl.h>

#include <QFile>

#include "platform/sheet/CellText.h"
#include "platform/sheet/WorkbookReader.h"

namespace platform {

namespace {

class FreeXlHandle {
 public:
  explicit FreeXlHandle(const QString& path)
      : status_(freexl_open(QFile::encodeName(path).constData(), &handle_)) {}
  ~FreeXlHandle() {
    if (handle_) freexl_close(handle_);
  }
  FreeXlHandle(const FreeXlHandle&) = delete;
  FreeXlHandle& operator=(const FreeXlHandle&) = delete;

  bool isOpen() const { return status_ == FREEXL_OK && handle_; }
  const void* get() const { return handle_; }
  unsigned int info(unsigned short what) const {
    unsigned int value = 0;
    return freexl_get_info(handle_, what, &value) == FREEXL_OK ? value : 0;
  }

 private:
  const void* handle_ = nullptr;
  int status_ = FREEXL_UNKNOWN;
};

QString cellText(const FreeXL_CellValue& cell) {
  switch (cell.type) {
    case FREEXL_CELL_INT:
      return QString::number(cell.value.int_value);
    case FREEXL_CELL_DOUBLE:
      return cellText::generalNumber(cell.value.double_value);
    case FREEXL_CELL_DATETIME: {
      // A date whose time is midnight reads as the date alone, as in an .xlsx workbook.
      const QString text = QString::fromUtf8(cell.value.text_value);
      return text.endsWith(QLatin1StringView(" 00:00:00")) ? text.left(10) : text;
    }
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_TIME:
      return QString::fromUtf8(cell.value.text_value);
    default:
      return {};
  }
}

bool readSheet(const FreeXlHandle& xls, unsigned short index, WorkbookSheet* sheet) {
  const char* name = nullptr;
  unsigned int rows = 0;
  unsigned short columns = 0;
  if (freexl_get_worksheet_name(xls.get(), index, &name) != FREEXL_OK ||
      freexl_select_active_worksheet(xls.get(), index) != FREEXL_OK ||
      freexl_worksheet_dimensions(xls.get(), &rows, &columns) != FREEXL_OK)
    return false;
  sheet->name = QString::fromUtf8(name);
  for (unsigned int row = 0; row < rows; ++row) {
    for (unsigned short column = 0; column < columns; ++column) {
      FreeXL_CellValue cell{};
      if (freexl_get_cell_value(xls.get(), row, column, &cell) != FREEXL_OK) return false;
      const QString text = cellText(cell);
      if (!text.isEmpty()) sheet->setCell(column, int(row), text);
    }
  }
  return true;
}

// An .xlsx enciphered by a password is a compound document holding this stream.
bool isEncipheredPackage(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray name = QByteArray("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32);
  return file.read(1 << 20).contains(name);
}

}  // namespace

bool XlsWorkbookReader::read(const QString& path, Workbook* workbook, QString* error) {
  if (isEncipheredPackage(path)) {
    *error = WorkbookReader::passwordMessage();
    return false;
  }
  const FreeXlHandle xls(path);
  if (!xls.isOpen()) {
    *error = WorkbookReader::damagedMessage();
    return false;
  }
  if (xls.info(FREEXL_BIFF_PASSWORD) == FREEXL_BIFF_OBFUSCATED) {
    *error = WorkbookReader::passwordMessage();
    return false;
  }
  const unsigned int sheetCount = xls.info(FREEXL_BIFF_SHEET_COUNT);
  for (unsigned int index = 0; index < sheetCount; ++index) {
    WorkbookSheet sheet;
    if (!readSheet(xls, static_cast<unsigned short>(index), &sheet)) {
      *error = WorkbookReader::damagedMessage();
      return false;
    }
    workbook->sheets.append(std::move(sheet));
  }
  if (workbook->sheets.isEmpty()) {
    *error = WorkbookReader::damagedMessage();
    return false;
  }
  workbook->activeSheet = 0;
  return true;
}

}  // namespace platform

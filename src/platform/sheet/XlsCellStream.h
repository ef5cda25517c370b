#pragma once

#include <QByteArray>

#include "platform/sheet/Workbook.h"

namespace platform {

// Takes the records the .xls reading process writes (XlsCellRecords.h) as they arrive and
// builds the workbook from them, accepting only what a BIFF8 workbook can hold: a record out
// of place, a cell beyond its sheet or more than a workbook may take in memory makes the
// stream damaged.
class XlsCellStream {
 public:
  // False once the stream is damaged; what follows is then ignored.
  bool feed(const QByteArray& bytes);
  bool isDamaged() const { return damaged_; }
  // The End record came, and nothing after it.
  bool isComplete() const { return ended_ && !damaged_ && pending_.isEmpty(); }
  // How far through the workbook the records are, 0 to 1000.
  int permille() const;
  // The workbook read; the stream is spent.
  Workbook take();

 private:
  // The length of the record at `record`, 0 when more than `have` bytes are needed, -1 when
  // it is no record.
  static qsizetype recordLength(const char* record, qsizetype have);
  bool takeRecord(const char* record);
  bool takeCell(const char* record);

  QByteArray pending_;
  Workbook workbook_;
  quint32 sheetCount_ = 0;
  bool started_ = false;
  bool ended_ = false;
  bool damaged_ = false;
  quint32 rows_ = 0;
  quint32 columns_ = 0;
  quint32 lastRow_ = 0;
  qint64 storedBefore_ = 0;
};

}  // namespace platform

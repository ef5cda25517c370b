#pragma once

#include <QString>
#include <QVariant>

#include "platform/model/DisplayFormat.h"
#include "platform/grid/GridColumn.h"

namespace platform {

class DataSetModel;

// The footer of one column over the rows a model shows (after its filter). Sums and counts
// pass over empty cells: null values and blank texts; a sum also over texts that are not numbers.
class FooterTotals {
 public:
  static QVariant value(const DataSetModel& model, int column, const ColumnFooter& footer);
  static QString text(const DataSetModel& model, int column, const ColumnFooter& footer,
                      const DisplayFormat& format);
  static bool isEmptyCell(const QVariant& value);
};

}  // namespace platform

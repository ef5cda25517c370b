#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include "platform/report/ReportVariables.h"

namespace platform {
class DataSetModel;
}

namespace report {

// Where a text is printed: the shown row (-1 outside the detail band) and the page.
struct PrintPosition {
  int row = -1;  // model row
  int line = 0;  // 1-based number of the row among the printed ones
  int page = 1;
  int pageCount = 1;
};

// Replaces the bracketed names in a template text: [PAGE], [PAGES], [DATE], [LINE], [COUNT],
// [SUM(Field)], report variables, then fields (case-insensitive). "[Name:format]" formats a
// number ("0.00", "0.##") or a date ("yyyy年MM月dd日"); "[[" is a literal "[". An unknown name
// stays as written, so a mistyped name shows on the page.
class FieldText {
 public:
  FieldText(const platform::DataSetModel* model, QList<int> rows, VariableProvider variables);

  QString expand(const QString& text, const PrintPosition& at) const;
  // The value of one name as it is printed; std::nullopt when the name is unknown.
  std::optional<QString> valueText(const QString& name, const QString& format, const PrintPosition& at) const;
  // A field's stored value at a row (empty text when it has none); invalid when there is no
  // such field.
  QVariant fieldValue(const QString& field, int row) const;

  static QString formatValue(const QVariant& value, const QString& format);

 private:
  double sum(const QString& field) const;

  const platform::DataSetModel* model_;
  QList<int> rows_;
  VariableProvider variables_;
  mutable QHash<QString, double> sums_;
};

}  // namespace report

#pragma once

#include <QString>
#include <Qt>

namespace platform {

enum class FooterKind { None, Text, Sum, Count, Rows };

// What a column shows in the footer row under a grid.
struct ColumnFooter {
  FooterKind kind = FooterKind::None;
  QString text;  // FooterKind::Text

  static ColumnFooter fixedText(const QString& text) { return {FooterKind::Text, text}; }
  static ColumnFooter sum() { return {FooterKind::Sum, {}}; }
  // The number of rows whose cell is not empty.
  static ColumnFooter count() { return {FooterKind::Count, {}}; }
  // The number of rows shown, empty cells or not.
  static ColumnFooter rowCount() { return {FooterKind::Rows, {}}; }
  bool operator==(const ColumnFooter&) const = default;
};

// A column of a grid as the window describes it. A grid shows only the fields it has columns
// for, in their order; the other fields of the model stay hidden.
struct GridColumn {
  QString field;
  QString title;  // empty: the field's display label
  int width = 0;  // pixels; 0: the grid's default
  bool visible = true;
  Qt::Alignment alignment = {};  // {}: as the model says
  QString displayFormat;         // numbers, e.g. "0.##"
  ColumnFooter footer;
  bool titleButton = true;  // a click on the title sorts
  QString sortField;        // a look-up column sorts by its key field; empty: the column's field
  bool operator==(const GridColumn&) const = default;
};

// A shown column as a printout or an export needs it, in the grid's order.
struct VisibleColumn {
  int position = -1;  // in the grid's column list
  int modelColumn = -1;
  QString field;
  QString title;  // bare, without a sort mark
  int width = 0;
  Qt::Alignment alignment = {};
  QString footer;  // the footer text, empty when the column has none
};

}  // namespace platform

#pragma once

#include <QDialog>
#include <QList>
#include <QPrinter>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "platform/report/GridPrinter.h"
#include "platform/report/ReportWindows.h"

class QPrintPreviewWidget;
class QAction;

namespace platform {
class DataSetModel;
}

namespace report {

class ReportRenderer;

// What the preview hands to the spreadsheet export: the report's headings (its title and
// period, as printed above the rows), the rows printed and the columns of the report's detail
// band, each titled as the column header over it shows it, with what the report prints under
// it after the last row (its footer: text, or the sum or count as a number).
struct SheetExportRequest {
  const platform::DataSetModel* model = nullptr;
  QStringList headings;
  QList<int> rows;
  QList<GridPrintColumn> columns;
  QList<QVariant> footers;  // one per column
  QString title;
};
using SheetExportHook = std::function<void(const SheetExportRequest& request, QWidget* parent)>;

// The report's pages on screen: zoom, page setup, print, save as PDF, export to a spreadsheet
// (the rows printed, into an .xlsx file that is then opened), close.
class ReportPreview : public QDialog {
  Q_OBJECT

 public:
  ReportPreview(ReportRenderer& renderer, const QString& title, QWidget* parent = nullptr);
  ~ReportPreview() override;

  // Replaces the spreadsheet export of every preview; an empty hook hides the command.
  static void setSheetExportHook(SheetExportHook hook);
  // The export request for a renderer's report (its detail fields, in order across the band).
  static SheetExportRequest sheetExportRequest(const ReportRenderer& renderer, const QString& title);

  int pageCount() const;
  // Writes the report to a PDF file; shows the failure message and returns false on error.
  bool saveAsPdf(const QString& path);

 private:
  void buildToolBar();
  void pageSetup();
  void printReport();
  void askAndSavePdf();
  void exportToSheet();

  ReportRenderer& renderer_;
  QString title_;
  QPrinter printer_;
  QPrintPreviewWidget* view_ = nullptr;
};

}  // namespace report

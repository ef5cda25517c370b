#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "platform/report/ReportVariables.h"

class QWidget;

namespace platform {
class DataSetModel;
}

namespace report {

enum class ReportAction { Preview, Design };

struct ReportRun {
  QString programFolder;  // the folder of the program; templates lie in its "Reports" folder
  QString fileName;       // "TSTM.rmf", "DZList.rls"...
  const platform::DataSetModel* model = nullptr;
  VariableProvider variables;
  ReportAction action = ReportAction::Preview;
  // Only these model rows (the card front prints the current reader); every shown row otherwise.
  std::optional<QList<int>> rows;
  QWidget* parent = nullptr;
};

// The template's full path: the program folder + "Reports" + the file name.
QString reportTemplatePath(const QString& programFolder, const QString& fileName);

// 打印 opens the preview over the model's rows as they stand; 设计 opens the designer on the
// template (on an empty one when the file does not exist yet; saving creates it). A missing or
// foreign template for 打印, and a foreign one for 设计, give a message naming the file and open
// nothing. Returns whether a window opened. The model is only read.
bool RunReportTemplate(const ReportRun& run);

}  // namespace report

#pragma once

#include <QList>
#include <QStringList>
#include <functional>

#include "statistics/composite/ClassCounts.h"
#include "statistics/composite/CompositeStatement.h"
#include "statistics/frame/StatisticsRows.h"
#include "statistics/windows/StatisticsWindow.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace platform {
class DataGrid;
}

namespace shell {
class TBookMainForm;
}

namespace statistics {

// What tells the book composite statement window from the periodical one.
struct CompositeFormKind {
  StatisticsWindowLook look;
  const CompositeKind& statement;
  std::function<QList<ClassCount>(const db::Database&, const LocationChoice&)> classCounts;
  QList<CompositeColumn> columns;
  int frozenColumns = 3;
  QString detailGridName;
  QStringList classTitles;  // code, name, titles, copies
  bool classListSorts = false;
  bool classTree = false;  // books: the class tree beside tabs of the class list and the detail
};

const CompositeFormKind& bookCompositeForm();
const CompositeFormKind& periodicalCompositeForm();

// The composite statement of a period: the classes with what each holds in the chosen location,
// and for the chosen class, item by item, the stock and the loans at the start and the end of
// the period and the movements within it, with their totals.
class CompositeForm : public StatisticsWindow {
  Q_OBJECT

 public:
  CompositeForm(const shell::ProgramValues& values, const CompositeFormKind& kind, QWidget* parent = nullptr);

  static void registerWith(shell::TBookMainForm& mainForm);

  // The picture a node of the class tree shows: closed, open, or the chosen class.
  enum class NodePicture { Collapsed, Expanded, Selected };
  static constexpr int NodePictureRole = Qt::UserRole + 1;

  QTreeWidget* classTree() const { return classTree_; }
  platform::DataGrid* classList() const { return classList_; }
  platform::DataGrid* detailGrid() const { return detailGrid_; }
  const StatisticsRows& detail() const { return detail_; }

 protected:
  void refresh() override;
  const platform::DataSetModel* printedRows() const override { return &detail_; }

 private:
  void buildBody();
  void buildClassTree();
  void fillClassViews();
  void fillClassTree();
  void chooseClass(int classRow);
  void showChosenClass();
  void showNodePicture(QTreeWidgetItem* item);
  void runDetail();
  QString chosenClassKey() const;

  const CompositeFormKind& kind_;
  StatisticsRows detail_;
  QList<ClassCount> classes_;
  StatisticsRows classRows_;
  int chosenClass_ = 0;
  bool fillingClasses_ = false;
  QTreeWidget* classTree_ = nullptr;  // books only
  platform::DataGrid* classList_ = nullptr;
  platform::DataGrid* detailGrid_ = nullptr;
};

}  // namespace statistics

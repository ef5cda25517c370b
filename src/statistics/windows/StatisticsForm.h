#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

#include "statistics/frame/StatisticsRows.h"
#include "statistics/windows/StatisticsWindow.h"

class QLineEdit;

namespace statistics {

// What a run of a statistics window reads for: the dates and the location of its toolbar.
struct StatisticsQuery {
  StatisticsPeriod period;
  LocationChoice location;
};

// A read-only field of the current detail row, shown under its label.
struct PanelField {
  QString label;
  QString field;
};

// Beside the main list: a heading, the fields of the current detail row above and below an
// optional detail list. The detail rows are those of the main list's current row.
struct StatisticsDetailLook {
  QString heading;
  QList<PanelField> fieldsAbove;
  std::optional<StatisticsListLook> list;
  QList<PanelField> fieldsBelow;
};

// A statistics window as a description: the frame's look, the main list and how its rows are
// read, and what stands beside it. The reads are widget-free statements; the main one runs on
// a connection of its own while the window waits with 停止 at hand, the detail one on the
// window's connection whenever the main list moves to another row.
struct StatisticsFormKind {
  using ReadMain = std::function<bool(const db::Database& connection, const StatisticsQuery& query,
                                      RowSet& rows, const RowSet::Progress& progress)>;
  using ReadDetail = std::function<void(const db::Database& connection, const StatisticsQuery& query,
                                        const QVariant& key, RowSet& rows)>;

  StatisticsWindowLook look;
  StatisticsListLook list;
  QString rowNumberField;  // a computed column numbering the shown rows ("XH"); empty: none
  // The first rows read stand in the list while the rest is read; for a list without footers,
  // whose first rows are final (a ranking).
  bool firstRowsWhileReading = false;
  QHash<QString, QString> labels;  // titles of the fields no column of the list names
  ReadMain readMain;
  std::optional<StatisticsDetailLook> detail;
  QString keyField;  // the main list's field the detail rows are read by
  ReadDetail readDetail;
};

// A statistics window made from its description alone. It reads its rows when it opens and on
// 查询; without 查询 it shows the rows it read when it opened.
class StatisticsForm : public StatisticsWindow {
  Q_OBJECT

 public:
  StatisticsForm(const shell::ProgramValues& values, StatisticsFormKind kind, QWidget* parent = nullptr);

  platform::DataGrid* list() const { return list_; }
  platform::DataGrid* detailList() const { return detailList_; }
  const StatisticsRows& rows() const { return rows_; }
  const StatisticsRows& detailRows() const { return detailRows_; }
  // The panel's box of a field; null when the panel has none.
  QLineEdit* panelField(const QString& field) const;

 protected:
  void refresh() override;
  const platform::DataSetModel* printedRows() const override { return &rows_; }
  platform::DataGrid* mainList() const override { return list_; }

 private:
  QWidget* buildDetail(QWidget* parent);
  QWidget* buildPanel(const QList<PanelField>& fields, QWidget* parent);
  RowSet::Progress showingFirstRows(const RowSet& read, const RowSet::Progress& progress);
  void runDetail();
  void showDetailRow();

  StatisticsFormKind kind_;
  StatisticsRows rows_;
  StatisticsRows detailRows_;
  platform::DataGrid* list_ = nullptr;
  platform::DataGrid* detailList_ = nullptr;
  QList<std::pair<QString, QLineEdit*>> panel_;
  std::optional<StatisticsQuery> lastQuery_;
  std::optional<QVariant> detailKey_;  // the key the detail rows shown were read by
  int reading_ = 0;                    // the read under way; 0: none
  int reads_ = 0;
};

}  // namespace statistics

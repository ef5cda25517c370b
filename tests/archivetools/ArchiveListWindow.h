#pragma once

#include <QWidget>

#include "platform/db/Database.h"

class QPushButton;

namespace platform {
class BatchTable;
class DataGrid;
}  // namespace platform

// A small register over the book archive, as the archive registers will call the archive
// tools: a list grid sorted by title clicks, 高级查询, 设置, 批量修改 and 保存.
class ArchiveListWindow : public QWidget {
  Q_OBJECT

 public:
  explicit ArchiveListWindow(const db::Database& database);
  ~ArchiveListWindow() override;

  platform::DataGrid* grid;
  platform::BatchTable* table;
  QPushButton* QueryBtn;
  QPushButton* SetListBtn;
  QPushButton* BatchBtn;
  QPushButton* SaveBtn;

 private:
  void QueryBtnClick();
  void SaveBtnClick();
  db::Database database_;
};

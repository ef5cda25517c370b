#pragma once

#include <QWidget>

class QAction;
class QMenu;
class QPushButton;
class QToolButton;

namespace archivetools {

// The toolbar of a register (readers, books, periodicals): its title, then 高级查询; 添加, 删除,
// 批量修改, 保存; 导入, 导出; 设置, 查找; the drop-down 打印; 返回. The register window connects
// the buttons, fills the 打印 menu and handles the Ctrl keys the buttons name.
class ArchiveToolBar : public QWidget {
  Q_OBJECT

 public:
  explicit ArchiveToolBar(const QString& title, QWidget* parent = nullptr);

  // An item of the 打印 menu, named for tests and scripts.
  QAction* addPrintItem(const QString& name, const QString& caption);

  QPushButton* SerchBtn;
  QPushButton* AppendBtn;
  QPushButton* DelBtn;
  QPushButton* ChangBtn;
  QPushButton* SaveBtn;
  QPushButton* FromExcelBtn;
  QPushButton* ToExcelBtn;
  QPushButton* SetListBtn;
  QPushButton* LookUpBtn;
  QToolButton* PrintBtn;
  QPushButton* CloseBtn;

 private:
  QPushButton* button(const QString& name, const QString& caption, const QString& key = {});

  QMenu* printMenu_;
};

}  // namespace archivetools

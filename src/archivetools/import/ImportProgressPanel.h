#pragma once

#include <QWidget>
#include <functional>

#include "archivetools/import/ImportProgress.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace archivetools {

// The panel along the bottom of the import dialog: hidden except while a check or an import
// runs or a workbook is read, with its caption and a bar from 0 to 100. It keeps the window painted while it
// moves; messages go to the operator through the prompt service.
class ImportProgressPanel : public QWidget, public ImportProgress {
  Q_OBJECT

 public:
  explicit ImportProgressPanel(QWidget* parent = nullptr);

  void started(const QString& caption) override;
  void moved(int percent) override;
  void finished() override;
  void showMessage(const QString& message) override;

  // While a workbook is read: "数据读取" with the bar and 停止, which calls `stop`.
  void startedReading(std::function<void()> stop);
  QPushButton* stopButton() const { return stop_; }

  QString caption() const;
  int percent() const;

 private:
  QLabel* caption_;
  QProgressBar* bar_;
  QPushButton* stop_;
  std::function<void()> stopReading_;
};

}  // namespace archivetools

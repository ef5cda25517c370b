#pragma once

#include <QWidget>

#include "archivetools/import/ImportProgress.h"

class QLabel;
class QProgressBar;

namespace archivetools {

// The panel along the bottom of the import dialog: hidden except while a check or an import
// runs, with its caption and a bar from 0 to 100. It keeps the window painted while it moves;
// messages go to the operator through the prompt service.
class ImportProgressPanel : public QWidget, public ImportProgress {
  Q_OBJECT

 public:
  explicit ImportProgressPanel(QWidget* parent = nullptr);

  void started(const QString& caption) override;
  void moved(int percent) override;
  void finished() override;
  void showMessage(const QString& message) override;

  QString caption() const;
  int percent() const;

 private:
  QLabel* caption_;
  QProgressBar* bar_;
};

}  // namespace archivetools

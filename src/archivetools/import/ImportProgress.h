#pragma once

#include <QString>

namespace archivetools {

// What a check or an import has to show while it runs: the window's progress panel and its
// messages. A test records them; the benchmark prints them.
class ImportProgress {
 public:
  virtual ~ImportProgress() = default;
  // The panel appears with its caption ("数据效验", "数据导入") at 0.
  virtual void started(const QString& caption) = 0;
  // 0 to 100; also the moment to keep the window responsive.
  virtual void moved(int percent) = 0;
  // The panel goes, also after a failure.
  virtual void finished() = 0;
  virtual void showMessage(const QString& message) = 0;
};

}  // namespace archivetools

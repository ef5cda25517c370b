#pragma once

#include <QStringList>

#include "archivetools/import/ImportProgress.h"

// Records what a check or an import showed: the panel's captions, its last position, whether
// it is still up, and the messages.
class RecordedProgress : public archivetools::ImportProgress {
 public:
  void started(const QString& caption) override;
  void moved(int percent) override { percent_ = percent; }
  void finished() override { shown_ = false; }
  void showMessage(const QString& message) override { messages_.append(message); }

  QStringList captions() const { return captions_; }
  QStringList messages() const { return messages_; }
  bool isShown() const { return shown_; }
  int percent() const { return percent_; }
  void clear() { *this = RecordedProgress(); }

 private:
  QStringList captions_;
  QStringList messages_;
  bool shown_ = false;
  int percent_ = 0;
};

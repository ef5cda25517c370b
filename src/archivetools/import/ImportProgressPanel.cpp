/*
 * Shows the progress of a check, an import or a workbook read as a caption and a bar from 0 to
 * 100, with a 停止 button only while reading. startedReading stores the callback the button calls,
 * and started and finished both clear it and hide the button, so a later click reaches no reader.
 * Messages go to the prompt service over the panel's window.
 */
#include "archivetools/import/ImportProgressPanel.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "platform/prompt/Prompt.h"

namespace archivetools {

ImportProgressPanel::ImportProgressPanel(QWidget* parent)
    : QWidget(parent),
      caption_(new QLabel(this)),
      bar_(new QProgressBar(this)),
      stop_(new QPushButton(QStringLiteral("停止"), this)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 2);
  layout->addWidget(caption_);
  layout->addWidget(bar_, 1);
  layout->addWidget(stop_);
  bar_->setRange(0, 100);
  stop_->hide();
  // The callback is tested first because the button can emit clicked when no reading has stored
  // one.
  connect(stop_, &QPushButton::clicked, this, [this] {
    if (stopReading_) stopReading_();
  });
  hide();
}

void ImportProgressPanel::startedReading(std::function<void()> stop) {
  stopReading_ = std::move(stop);
  caption_->setText(QStringLiteral("数据读取"));
  bar_->setValue(0);
  stop_->show();
  stop_->setFocus();
  show();
}

void ImportProgressPanel::started(const QString& caption) {
  stopReading_ = nullptr;
  stop_->hide();
  caption_->setText(caption);
  bar_->setValue(0);
  show();
  // Lets the new caption and the 0 bar paint before the run's first step, while user input stays
  // queued.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ImportProgressPanel::moved(int percent) {
  bar_->setValue(percent);
  // Painting and timers go on; clicks wait until the run is over.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ImportProgressPanel::finished() {
  stopReading_ = nullptr;
  stop_->hide();
  hide();
}

void ImportProgressPanel::showMessage(const QString& message) {
  platform::Prompt::message(message, window());
}

QString ImportProgressPanel::caption() const {
  return caption_->text();
}

int ImportProgressPanel::percent() const {
  return bar_->value();
}

}  // namespace archivetools

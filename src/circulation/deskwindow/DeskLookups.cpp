/*
 * Keeps, for each watched box, its look-up and the text last shown in it as found, so that
 * runPending can tell whether the focused box was edited since.
 */
#include "circulation/deskwindow/DeskLookups.h"

#include <QApplication>
#include <QLineEdit>

#include "platform/widgets/FocusExitFilter.h"

namespace circulation {

void DeskLookups::watch(QLineEdit* box, std::function<void()> lookUp) {
  filters_.append(platform::FocusExitFilter::watch(box, window_, lookUp));
  lookUps_.insert(box, std::move(lookUp));
}

void DeskLookups::showFound(QLineEdit* box, const QString& text) {
  box->setText(text);
  foundText_.insert(box, text);
}

void DeskLookups::runPending() const {
  auto* focused = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  if (!focused || !lookUps_.contains(focused)) return;
  // A box never shown as found compares against an empty QString.
  if (focused->text() != foundText_.value(focused)) lookUps_.value(focused)();
}

void DeskLookups::setEnabled(bool enabled) {
  for (platform::FocusExitFilter* filter : filters_) filter->setEnabled(enabled);
}

}  // namespace circulation

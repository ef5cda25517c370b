#pragma once

#include "documents/DocumentWindow.h"

namespace periodicals {

// The names and columns of the subscription window and of its query twin.
documents::DocumentWindowLook subscriptionLook(const QString& objectName, const QString& caption);

}  // namespace periodicals

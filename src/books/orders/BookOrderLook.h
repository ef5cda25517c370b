#pragma once

#include "documents/DocumentWindow.h"

namespace books {

// The names and columns of the order window and of its query twin.
documents::DocumentWindowLook bookOrderLook(const QString& objectName, const QString& caption);

}  // namespace books

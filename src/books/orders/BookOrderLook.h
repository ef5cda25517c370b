#pragma once

#include "books/documents/DocumentWindow.h"

namespace books {

// The names and columns of the order window and of its query twin.
DocumentWindowLook bookOrderLook(const QString& objectName, const QString& caption);

}  // namespace books

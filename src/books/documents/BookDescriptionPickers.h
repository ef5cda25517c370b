#pragma once

#include <QVariantHash>
#include <optional>

#include "platform/db/Database.h"

class QWidget;

namespace books {

// The pickers of a book description, shared by the order and accession windows: what the
// operator chose (field → value) for the current document, nothing when nothing was chosen.
// `caller` is any widget of the window.

// The class (any of the tree): TypeId and TypeCode.
std::optional<QVariantHash> chooseBookClass(const db::Database& database, QWidget* caller);
// The publisher: its name and ISBN prefix.
std::optional<QVariantHash> chooseBookPublisher(const db::Database& database, QWidget* caller);

}  // namespace books

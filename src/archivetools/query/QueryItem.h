#pragma once

#include <QString>

namespace archivetools {

// A column a query condition may name: its field name and the title the operator writes
// between square brackets.
struct QueryItem {
  QString code;
  QString name;
  bool operator==(const QueryItem&) const = default;
};

}  // namespace archivetools

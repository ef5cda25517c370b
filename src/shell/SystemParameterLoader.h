#pragma once

#include <QString>

#include "platform/db/Database.h"
#include "shell/SystemParameters.h"

namespace shell {

// Reads the parameters of XTCS, one statement per number (0, 1, 2, 3, 91 to 94), the first row
// of each. A missing row or a value that does not convert keeps the parameter's default.
class SystemParameterLoader {
 public:
  struct Result {
    SystemParameters parameters;
    // The engine's message when a statement failed; the parameters from that one on keep
    // their defaults.
    QString error;
  };

  static Result load(const db::Database& database);
};

}  // namespace shell

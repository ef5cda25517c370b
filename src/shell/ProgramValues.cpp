/*
 * Holds the single program-wide set of values and the lookup of report variables.
 */
#include "shell/ProgramValues.h"

namespace shell {

ProgramValues& ProgramValues::current() {
  // Built on the first call and kept until the program exits.
  static ProgramValues values;
  return values;
}

std::optional<QString> ProgramValues::reportVariable(const QString& name) const {
  if (name == QLatin1String("dwmc")) return ReportUnitName;
  if (name == QLatin1String("cxrq")) return ReportQueryDate;
  return std::nullopt;
}

// Assigning a freshly built value replaces every field, the database handle included.
void ProgramValues::reset() {
  *this = ProgramValues();
}

}  // namespace shell

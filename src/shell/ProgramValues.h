#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

#include "platform/db/Database.h"
#include "shell/SystemParameters.h"
#include "shell/startup/Edition.h"

namespace shell {

// The values every window reads: the connection, the current operator, the system parameters
// and the report variables. There is one set per program (current()), which main() hands to the
// main window; the main window fills it and hands it to every window it opens. Windows never
// call current() themselves, so a test can give a window a set of its own.
class ProgramValues {
 public:
  static ProgramValues& current();

  db::Database database;
  Edition edition = Edition::Standalone;

  // The current operator; empty until the first login, replaced by every later one.
  int OperatorId = 0;
  QString OperatorCode;
  QString OperatorName;
  QString OperatorPassword;
  QDateTime LoginTime;
  bool isLoggedIn() const { return LoginTime.isValid(); }

  SystemParameters parameters;

  QString ReportUnitName;
  QString ReportQueryDate;

  // The value a report template's variable takes: "dwmc" and "cxrq", spelled exactly so; none
  // for any other name.
  std::optional<QString> reportVariable(const QString& name) const;

  // Back to the state of a program that has just started (tests).
  void reset();
};

}  // namespace shell

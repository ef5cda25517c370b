#pragma once

#include <QString>

namespace shell {

// The rows of XTCS the program keeps in memory, each starting at the value it takes when its
// row is missing, unreadable or never loaded.
struct SystemParameters {
  double CardFee = 0;
  int CardValidityYears = 1;
  double BookFinePerDay = 0;
  double PeriodicalFinePerDay = 0;
  QString CompanyName = QStringLiteral("图书管理系统开发组");
  QString CompanyWebSite = QStringLiteral("www.example.com");
  QString CompanyTelephone = QStringLiteral("010-00000000");
  QString CompanyEMail = QStringLiteral("support@example.com");
};

}  // namespace shell

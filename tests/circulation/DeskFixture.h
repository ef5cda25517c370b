#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "circulation/desk/DeskPrompts.h"
#include "circulation/desk/LendingDeskKind.h"
#include "platform/db/Database.h"

// Rows and answers for the lending desk tests.
namespace deskfixture {

const QDate kToday(2024, 3, 5);
const QString kOperator = QStringLiteral("张三");
inline QVariant none() {
  return QVariant(QMetaType(QMetaType::Int));
}

// 0 the book desk, 1 the periodical desk.
const circulation::LendingDeskKind& kindOf(int kind);

// Calls addCase with each engine's data-tag prefix.
template <typename AddCase>
void forEachEngine(AddCase addCase) {
  for (const char* engine : {"sqlite", "postgres"}) addCase(engine);
}

// The column "kind" (0 books, 1 periodicals) crossed with both engines ("sqlite:book" ...).
void addKindRows();

// A category; a rule given as none() stays null. Loan days, items, renewals for both kinds.
int addCategory(const db::Database& database, const QVariant& days, const QVariant& items,
                const QVariant& renewals);
int addReader(const db::Database& database, const QString& code, const QString& barCode,
              const QVariant& typeId, const QVariant& state = 0);
// An item of the desk's archive (TSDA or QKDA).
int addItem(const db::Database& database, const circulation::LendingDeskKind& kind, const QString& code,
            const QString& barCode, const QVariant& copiesHeld, int copiesLent = 0, int copiesReserved = 0);
int addLoan(const db::Database& database, const circulation::LendingDeskKind& kind, int itemId, int readerId,
            const QDate& due, int state = 0, const QVariant& renewals = none());

// A reservation of the desk's items (TSYYJL or QKYYJL), taken yesterday.
int addReservation(const db::Database& database, const circulation::LendingDeskKind& kind, int itemId,
                   int readerId, int state = 0);

// A counter of an item (null read as -1, so a null is told from 0).
int counter(const db::Database& database, const circulation::LendingDeskKind& kind, int itemId,
            const QString& column);
int countRows(const db::Database& database, const QString& statement, const QVariant& value);
QVariant loanValue(const db::Database& database, const circulation::LendingDeskKind& kind, int loanId,
                   const QString& column);

// Records what a desk showed and answers its question from a list (Yes when none is left).
class RecordingPrompts : public circulation::DeskPrompts {
 public:
  void message(const QString& text) override { shown.append(text); }
  bool askYesNo(const QString& text, const QString& title) override {
    shown.append(title + QStringLiteral("|") + text);
    return answers.isEmpty() ? true : answers.takeFirst();
  }
  QStringList shown;
  QList<bool> answers;
};

}  // namespace deskfixture

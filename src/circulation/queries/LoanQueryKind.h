#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

#include "circulation/queries/QueryListing.h"

namespace circulation {

// What tells the book queries from the periodical queries: tables, the item's columns and
// the texts each window shows.
struct LoanQueryKind {
  QString itemTable;         // TSDA / QKDA
  QString loanTable;         // TSJYJL / QKJYJL
  QString reservationTable;  // TSYYJL / QKYYJL
  QString accessionTable;    // tsrk / qkrk
  QString withdrawalTable;   // tszx / QKzx
  QString itemColumn;        // TSID / QKID
  // The item's columns a loan or reservation list adds, as the select list writes them from
  // the item table `b`, and how each list shows them.
  QString loanItemFields;
  QList<QueryColumn> overdueItemColumns;
  QList<QueryColumn> readerLoanItemColumns;
  QList<QueryColumn> readerReservationItemColumns;
  QString lentByTitle;  // the title of JYJBR in a reader's loans
  bool readerReservationShowsState = true;

  // The overdue list.
  QString overdueObjectName;
  QString overdueCaption;
  QString overdueExportName;
  QList<std::pair<QString, QString>> overdueItemBoxes;  // caption, field

  // The item list and its classes.
  QString itemSelect;  // up to the condition
  QString itemOrder;
  QString itemKeyOrder;  // the items' IDs in the list's order, from the item table alone
  QList<QueryColumn> itemColumns;
  QStringList itemDateColumns;
  QString classTable;          // BookTypeDetail / BookType
  bool classesAsTree = false;  // book classes form a tree by level code

  // The item's loan query.
  QString itemQueryObjectName;
  QString itemQueryCaption;
  QStringList itemTabCaptions;  // accession, current loans, history, reservations, withdrawal
};

const LoanQueryKind& bookQueries();
const LoanQueryKind& periodicalQueries();

}  // namespace circulation

/*
 * Builds the query twin of a withdrawal window from the kind's queryKind and query columns, in
 * query mode, and shows it at once.
 */
#include "documents/withdrawal/WithdrawalQueryWindow.h"

#include "documents/DocumentLook.h"

namespace documents {

namespace {

DocumentWindowLook queryLook(const WithdrawalKind& kind, const QString& objectName, const QString& caption,
                             const QString& barCaption) {
  DocumentWindowLook look = documentLook(objectName, caption, kind.voucherTable, kind.queryColumns);
  // Set as given, an empty barCaption included.
  look.barCaption = barCaption;
  return look;
}

}  // namespace

WithdrawalQueryWindow::WithdrawalQueryWindow(const shell::ProgramValues& values, const WithdrawalKind& kind,
                                             const QString& objectName, const QString& caption,
                                             const QString& barCaption, QWidget* parent)
    : DocumentWindow(values, kind.queryKind(), queryLook(kind, objectName, caption, barCaption), Mode::Query,
                     parent) {
  FormShow();
}

}  // namespace documents

#include "books/documents/BookDocumentPanel.h"

#include <QPlainTextEdit>

namespace books {

namespace {

// Returns a copy of the book box with TSZY appended last as a memo, so callers never list the
// summary themselves.
documents::PanelBox withSummary(documents::PanelBox book) {
  book.fields.append({QStringLiteral("图书摘要"), QStringLiteral("TSZY"), documents::PanelField::Kind::Memo});
  return book;
}

}  // namespace

BookDocumentPanel::BookDocumentPanel(platform::CurrentRowEditors& editors,
                                     const documents::PanelBox& document, const documents::PanelBox& book,
                                     const QHash<QString, QStringList>& choices, QWidget* parent)
    : DocumentPanel(editors, {document, withSummary(book)}, choices, parent),
      TSZYDBMemo(qobject_cast<QPlainTextEdit*>(editorOf(QStringLiteral("TSZY")))) {}

}  // namespace books

#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include "documents/DetailList.h"
#include "documents/DocumentKind.h"
#include "documents/VoucherPosting.h"
#include "platform/batch/BatchTable.h"
#include "platform/db/Database.h"

namespace documents {

// How the editors of a document window stand for its current document.
struct DocumentEditorState {
  bool editorsEnabled = false;
  // 终止 (orders) or 反登帐 (vouchers).
  bool stopVisible = false;
  // 登帐, 保存 and 删除: shown in every state, unless a window hides them on a closed document.
  bool writeActionsVisible = true;
  bool operator==(const DocumentEditorState&) const = default;
};

// The documents of one kind as a document window holds them: read whole by period, every
// change pending until save() (or a posting) writes them in one transaction. A save writes
// only the changed columns with their original values in the WHERE, so a document another
// workstation changed meanwhile fails the save as a whole and nothing is written.
class DocumentList {
 public:
  DocumentList(const db::Database& database, DocumentKind kind);
  DocumentList(const DocumentList&) = delete;
  DocumentList& operator=(const DocumentList&) = delete;

  // Query twins: the same documents, nothing editable.
  void setReadOnly(bool readOnly) { rows_.setReadOnly(readOnly); }

  // Reads the documents for the date window `from` to `to`, dropping pending rows.
  // Throws db::DbError; the rows held before then stay.
  void open(const QDate& from, const QDate& to);
  bool isOpen() const { return rows_.isOpen(); }
  // The documents of the period last read, read again with their rows, pending rows dropped;
  // the current document stays. Throws db::DbError.
  void readAgain();
  // After changedElsewhereMessage(): only the documents another workstation changed or deleted
  // since they were read (the one 登帐, 反登帐 or 删除 found so, those a failed save found) read
  // again as stored, with their rows; every other document, new or edited, stays pending with
  // its number, and the current document stays current while it is listed. Throws db::DbError.
  void readChangedAgain();

  const DocumentKind& kind() const { return kind_; }
  const db::Database& database() const { return database_; }
  platform::BatchTable& rows() { return rows_; }
  const platform::BatchTable& rows() const { return rows_; }
  // The rows each document lists beneath it. They follow the current document, are read with
  // the list, deleted with their document and saved with the documents in one transaction.
  // Null lets them go.
  void attachDetail(DetailList* detail);
  DetailList* detail() const { return detail_; }
  // The current document's key; null without one (or for a new one the database keys).
  QVariant currentKey() const;
  int currentRow() const { return rows_.currentRow(); }
  QVariant value(int row, const QString& field) const { return rows_.value(row, field); }
  // The current document's state; -1 without one.
  int currentState() const;

  DocumentEditorState editorState() const;

  // 添加: draws the next number of the kind's series first (never given back; a drawn key after
  // it), then appends the current document with it, `operatorName`, `today`, state 0 and the
  // kind's defaults.
  // Returns its row; -1 (lastError()) when the list is not open or a value does not fit.
  // Throws db::DbError when no number can be drawn; nothing is added then.
  int append(const QDate& today, const QString& operatorName);

  enum class Removal { Nothing, Removed, Refused, ChangedElsewhere };
  // 删除: the current document and the rows it lists, pending, when it is in state 0; Refused
  // (deleteRefusal()) otherwise; Nothing without a current document. ChangedElsewhere, nothing
  // pending, when another workstation has changed its state or deleted it since it was read.
  // Throws db::DbError.
  Removal removeCurrent();

  // 终止 of orders: the current order goes to state 3, pending. False without one.
  bool terminateCurrent();

  bool hasPendingChanges() const;
  // The documents' pending changes; the detail rows keep theirs.
  void cancelPendingChanges() { rows_.cancelPendingChanges(); }
  // 保存: the documents, then the detail rows, in one transaction. False when anything failed:
  // nothing is written, every row stays pending.
  bool save();
  QString lastError() const { return lastError_; }
  // The last save or posting went unanswered at its commit (see BatchTable): lastError() says
  // so, and the documents are to be read again.
  bool saveOutcomeUnknown() const { return rows_.saveOutcomeUnknown(); }
  // What a failed save or posting says: lastError() where the commit went unanswered or the
  // server is out of reach, else `ownFailure`.
  QString failureText(const QString& ownFailure) const;
  // The last save failed on a document or detail row another workstation changed or deleted
  // since it was read: the list is to be read again, saying changedElsewhereMessage().
  bool savedOverChangeElsewhere() const;
  static QString changedElsewhereMessage() {
    return QStringLiteral("该单据已被其他工作站修改，已重新读取！");
  }

  // What a posting or its reversal did; `message` is what the window shows (empty: nothing).
  struct PostingResult {
    bool done = false;
    QString message;
    // The posting's transaction failed or went unanswered: what is stored may differ from the
    // list (another workstation posted first), which is to be read again.
    bool readAgain = false;
    // A document changed elsewhere: only those are to be read again (readChangedAgain()).
    bool changedElsewhere = false;
  };
  // 登帐 and 反登帐 first make sure the current voucher is stored as read (its state and the
  // posting's columnsPostedFrom()): one another workstation posted, reversed, changed or
  // deleted meanwhile is answered with changedElsewhereMessage() and readAgain, before any
  // save, check or question.
  // 登帐 of the current voucher: saves the pending rows, tests the state, runs the voucher's
  // checks and asks its question (`questions`; without one nobody says Yes), then sets the
  // state to 1 and runs its statements in one transaction. The state changes only from the 0
  // this list read, so a voucher posted meanwhile by another workstation, even after the
  // first test, fails and nothing changes.
  PostingResult post(VoucherPosting& posting, PostingQuestions* questions = nullptr);
  // 反登帐: nothing unless the current voucher is in state 1 (tested before or after saving, as
  // the posting says); otherwise as post() back to 0.
  PostingResult unpost(VoucherPosting& posting);

  static QString saveFailure() { return QStringLiteral("数据存储失败！"); }
  // The quantity a posting moves for `row`: `column` as an integer, 0 when empty or no integer.
  int quantityOf(int row, const QString& column) const;

 private:
  struct Direction {
    int from;
    int to;
    bool posting;
    QString success;
    QString failure;
  };
  PostingResult runPosting(VoucherPosting& posting, PostingQuestions* questions, const Direction& direction);
  bool saveWith(const std::function<void()>& inSameTransaction);
  // A new document whose drawn number or key is stored already (a server crash handed it out
  // again) draws a new one, its rows following the key, so that its save can go through.
  // Throws db::DbError.
  void redrawTakenNumbers();
  // A posting's one transaction: `row` to `state` and `statements`; false (lastError()) when
  // it failed. Run once more when the engine ended it in favour of another transaction.
  bool writePosting(const VoucherPosting& posting, int row, int state,
                    const QList<PostingStatement>& statements);
  // What a save that failed before a posting means for it.
  PostingResult saveFailedBeforePosting() const;
  // Whether the current document's stored row still holds the state and `columns` as read.
  // Throws db::DbError.
  bool currentStoredAsRead(const QStringList& columns = {}) const;
  static PostingResult changedElsewhereResult() {
    return {.message = changedElsewhereMessage(), .readAgain = true, .changedElsewhere = true};
  }
  // Whether the current document's stored row still holds what the list read of it, as
  // currentStoredAsRead(); when not, it is the document readChangedAgain() reads.
  bool currentUnchangedElsewhere(const QStringList& columns = {});
  // Shows the current document's rows; `again` reads them again even for the same document.
  void followCurrent(bool again);
  static void runStatements(const db::Database& database, const QList<PostingStatement>& statements);

  db::Database database_;
  DocumentKind kind_;
  platform::BatchTable rows_;
  DetailList* detail_ = nullptr;
  QDate from_;
  QDate to_;
  QString lastError_;
  QVariant changedCurrentKey_;  // the current document found changed elsewhere, until read again
};

}  // namespace documents

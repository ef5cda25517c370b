#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantHash>
#include <functional>

#include "platform/batch/BatchTable.h"
#include "platform/db/Database.h"

namespace documents {

// The rows a document lists beneath it (the issues bound into a volume): a second table whose
// rows name their document by its key.
struct DetailKind {
  enum class Reading {
    // The rows of the current document, read again whenever another one becomes current
    // (the statement's :id is its key); nothing can be changed. Query twins.
    PerDocument,
    // The rows of every listed document, read with the list (the statement takes its :minDate
    // and :maxDate) and shown for the current one; rows are added and deleted pending and
    // saved with the documents, those of every document at once.
    WithTheList,
  };
  Reading reading = Reading::PerDocument;
  QString table;
  QString keyColumn = QStringLiteral("Id");
  QString documentColumn;  // the document's key in each row
  QString statement;
  QStringList dateColumns;
};

class DetailList {
 public:
  DetailList(const db::Database& database, DetailKind kind);
  DetailList(const DetailList&) = delete;
  DetailList& operator=(const DetailList&) = delete;

  const DetailKind& kind() const { return kind_; }
  platform::BatchTable& rows() { return rows_; }
  const platform::BatchTable& rows() const { return rows_; }

  // With the list: reads the rows of the documents listed for `from` to `to`, dropping pending
  // rows. Throws db::DbError.
  void open(const QDate& from, const QDate& to);
  // Shows the rows of the document of `key` (none for a null key). Per document this reads
  // them (throws db::DbError; the rows are then closed).
  void follow(const QVariant& key);
  QVariant documentKey() const { return documentKey_; }
  // The values of the shown rows' `field`, in the order shown.
  QVariantList valuesOf(const QString& field) const;

  // A pending row of the document shown holding `values`; -1 without a document or when a
  // value does not fit (rows().lastError()).
  int append(const QVariantHash& values);
  // The current row, pending; false without one.
  bool removeCurrent();
  // Every row of the document shown, pending.
  void removeAll();
  // The rows of the document keyed `from`, shown or not, go to the document keyed `to`,
  // pending; the document shown stays.
  void renameDocument(const QVariant& from, const QVariant& to);
  // Called whenever a row of the document shown is added, changed or deleted.
  void setWhenChanged(std::function<void()> changed) { whenChanged_ = std::move(changed); }

 private:
  void showDocument();
  void changed() const;

  DetailKind kind_;
  platform::BatchTable rows_;
  QVariant documentKey_;
  std::function<void()> whenChanged_;
  bool renaming_ = false;
};

}  // namespace documents

#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "admin/cleanup/DataCleanup.h"
#include "platform/db/Database.h"

class QThread;

namespace admin {

// A cleanup run on a connection of its own in a thread of its own, so that the window showing
// its progress keeps painting while the engine deletes.
class BackgroundCleanup : public QObject {
  Q_OBJECT

 public:
  // Runs in the worker thread on the fresh connection. Throws db::DbError.
  using Work = std::function<void(const db::Database& connection, const DataCleanup::Progress& progress)>;

  // `database` names the database; its connection stays with its own thread.
  BackgroundCleanup(const db::Database& database, Work work, QObject* parent = nullptr);
  // Waits for the thread.
  ~BackgroundCleanup() override;

  void start();
  bool isFinished() const;
  // Once finished: whether every statement took effect, and else the engine's message.
  bool succeeded() const { return succeeded_; }
  QString failure() const { return failure_; }

 signals:
  // From the worker thread: so many statements have run.
  void progressed(int done);
  void finished();

 private:
  void work();

  std::function<db::Database()> open_;
  Work work_;
  std::unique_ptr<QThread> thread_;
  // Written by the worker, read once its thread has finished.
  bool succeeded_ = false;
  QString failure_;
};

}  // namespace admin

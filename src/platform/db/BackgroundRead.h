#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

#include "platform/db/Database.h"
#include "platform/db/StatementCanceller.h"

class QThread;

namespace db {

// A long read-only statement run on a connection of its own in a thread of its own, so that
// the window waiting for it keeps painting, and stopped at the operator's word: the engine then
// gives the statement up. What the read produced counts only when it ran to its end.
class BackgroundRead : public QObject {
  Q_OBJECT

 public:
  // Hears the rows read so far (0 before the statement starts); false: stop reading.
  using Progress = std::function<bool(int rowsRead)>;
  // Runs in the worker thread on the fresh connection; says whether it read to the end.
  // Throws DbError.
  using Read = std::function<bool(const Database& connection, const Progress& progress)>;

  enum class Outcome { Running, Complete, Stopped, Failed };

  // `database` names the database; its connection stays with its own thread.
  BackgroundRead(const Database& database, Read read, QObject* parent = nullptr);
  // Stops the read and waits for its thread.
  ~BackgroundRead() override;

  void start();
  // Any moment; the read then ends as Stopped (finished() follows).
  void stop();

  bool isFinished() const;
  // Once finished: how it ended, and the engine's message when it failed.
  Outcome outcome() const { return outcome_; }
  QString failure() const { return failure_; }
  // The rows read so far, for a progress display.
  int rowsRead() const { return rowsRead_.load(); }

 signals:
  void finished();

 private:
  void work();
  bool keepReading(int rowsRead);

  std::function<Database()> open_;
  Read read_;
  StatementCanceller canceller_;
  std::unique_ptr<QThread> thread_;
  std::atomic<int> rowsRead_{0};
  // Written by the worker, read once its thread has finished.
  Outcome outcome_ = Outcome::Running;
  QString failure_;
};

}  // namespace db

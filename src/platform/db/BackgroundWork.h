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

// Long database work (a statistic's read, a data cleanup) run on a connection of its own in a
// thread of its own, so that the window waiting for it keeps painting, and stopped at the
// operator's word: the engine then gives the statement up. What the work produced counts only
// when it ran to its end.
class BackgroundWork : public QObject {
  Q_OBJECT

 public:
  // Hears how far the work has come (rows read, statements run; 0 before it starts); false:
  // stop.
  using Progress = std::function<bool(int done)>;
  // Runs in the worker thread on the fresh connection; says whether it went to its end.
  // Throws DbError.
  using Work = std::function<bool(const Database& connection, const Progress& progress)>;

  enum class Outcome { Running, Complete, Stopped, Failed };

  // `database` names the database; its connection stays with its own thread.
  BackgroundWork(const Database& database, Work work, QObject* parent = nullptr);
  // Stops the work and waits for its thread.
  ~BackgroundWork() override;

  void start();
  // Any moment; the work then ends as Stopped (finished() follows).
  void stop();

  bool isFinished() const;
  // Until the work has ended; at once when it never started.
  void wait();
  // Once finished: how it ended, and the engine's message when it failed.
  Outcome outcome() const { return outcome_; }
  QString failure() const { return failure_; }
  // Failed because the answer to its COMMIT never came: the work may be stored, and failure()
  // says so in the operator's words.
  bool commitUnanswered() const { return commitUnanswered_; }
  // How far the work has come so far, for a progress display.
  int progress() const { return progress_.load(); }

  // Called in the worker thread each time a work tells how far it has come, before it hears
  // whether to go on: a test holds a work there. Set it while no work runs; empty: none.
  static void setProgressHookForTesting(std::function<void(int done)> hook);

 signals:
  // From the worker thread, whenever the work tells how far it has come.
  void progressed(int done);
  void finished();

 private:
  void run();
  bool keepGoing(int done);

  std::function<Database()> open_;
  Work work_;
  StatementCanceller canceller_;
  std::unique_ptr<QThread> thread_;
  std::atomic<int> progress_{0};
  // Written by the worker, read once its thread has finished.
  Outcome outcome_ = Outcome::Running;
  QString failure_;
  bool commitUnanswered_ = false;
};

}  // namespace db

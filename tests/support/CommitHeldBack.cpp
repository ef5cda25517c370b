/*
 * Holds back the database's next commit while a second workstation acts. A before-commit hook, on
 * its first call, starts `act` in its own thread on a fresh connection and blocks the commit for
 * up to `patience`, recording whether `act` finished in that time. The destructor joins the thread
 * and removes the hook.
 */
#include "support/CommitHeldBack.h"

#include <QtGlobal>

#include "platform/db/DbError.h"

namespace testsupport {

CommitHeldBack::CommitHeldBack(const TestDatabase& fixture, const db::Database& database,
                               std::function<void(const db::Database&)> act,
                               std::chrono::milliseconds patience)
    : database_(&database) {
  // The hook captures `this`, so the object must outlive that commit; the destructor clears the
  // hook.
  database.setBeforeCommit([this, &fixture, act = std::move(act), patience] {
    if (started_) return;
    started_ = true;
    auto ended = std::make_shared<std::promise<void>>();
    std::future<void> done = ended->get_future();
    // The promise is shared because the thread may run on past wait_for. A DbError is logged
    // rather than thrown, and the promise is still set.
    thread_ = std::thread([&fixture, act, ended] {
      try {
        act(fixture.openAnother());
      } catch (const db::DbError& error) {
        qWarning("second workstation: %s", qPrintable(error.text()));
      }
      ended->set_value();
    });
    endedWhileHeld_ = done.wait_for(patience) == std::future_status::ready;
  });
}

CommitHeldBack::~CommitHeldBack() {
  wait();
  database_->setBeforeCommit({});
}

bool CommitHeldBack::wait() {
  if (thread_.joinable()) thread_.join();
  // Stays false when no commit ever reached the hook.
  return started_;
}

}  // namespace testsupport

#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include "platform/db/Database.h"
#include "support/TestDatabase.h"

namespace testsupport {

// A second workstation acting at the moment the next commit on `database` is about to go: at
// that commit `act` starts in a thread of its own, on a connection of its own, and the commit
// waits until `act` has ended or `patience` has passed (`act` then waits for a lock the held
// transaction has), then goes. Later commits are not held.
class CommitHeldBack {
 public:
  CommitHeldBack(const TestDatabase& fixture, const db::Database& database,
                 std::function<void(const db::Database&)> act,
                 std::chrono::milliseconds patience = std::chrono::milliseconds(1500));
  ~CommitHeldBack();
  CommitHeldBack(const CommitHeldBack&) = delete;
  CommitHeldBack& operator=(const CommitHeldBack&) = delete;

  // Waits until `act` has ended; false when the commit never came.
  bool wait();
  // Whether `act` ended before the held commit went.
  bool endedWhileHeld() const { return endedWhileHeld_; }

 private:
  const db::Database* database_;
  std::thread thread_;
  bool started_ = false;
  bool endedWhileHeld_ = false;
};

}  // namespace testsupport

/*
 * Runs a cleanup on a fresh connection in a QThread created by start(), emitting progressed from
 * that thread and finished when it ends. The outcome, success or the DbError text, is stored by
 * the worker and read through succeeded() and failure() after finished.
 */
#include "admin/cleanup/BackgroundCleanup.h"

#include <QThread>

#include "platform/db/DbError.h"

namespace admin {

BackgroundCleanup::BackgroundCleanup(const db::Database& database, Work work, QObject* parent)
    : QObject(parent), open_(database.opener()), work_(std::move(work)) {}

BackgroundCleanup::~BackgroundCleanup() {
  // The thread's function uses this object, so destruction must wait until it returns.
  if (thread_) thread_->wait();
}

void BackgroundCleanup::start() {
  thread_.reset(QThread::create([this] { work(); }));
  connect(thread_.get(), &QThread::finished, this, &BackgroundCleanup::finished);
  thread_->start();
}

bool BackgroundCleanup::isFinished() const {
  return thread_ && thread_->isFinished();
}

void BackgroundCleanup::work() {
  try {
    // Opened and closed in this thread, which alone may use it.
    const db::Database connection = open_();
    work_(connection, [this](int done) { emit progressed(done); });
    succeeded_ = true;
  } catch (const db::DbError& error) {
    failure_ = error.text();
  }
}

}  // namespace admin

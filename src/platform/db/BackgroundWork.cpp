#include "platform/db/BackgroundWork.h"

#include <QThread>

#include "platform/db/CommitOutcomeUnknown.h"
#include "platform/db/DbError.h"

namespace db {

namespace {

// The canceller holds the connection while the work runs and lets go of it before it closes,
// however the work ends.
class Attachment {
 public:
  Attachment(StatementCanceller& canceller, const Database& connection) : canceller_(canceller) {
    canceller_.attach(connection);
  }
  ~Attachment() { canceller_.detach(); }
  Attachment(const Attachment&) = delete;
  Attachment& operator=(const Attachment&) = delete;

 private:
  StatementCanceller& canceller_;
};

std::function<void(int)>& progressHook() {
  static std::function<void(int)> hook;
  return hook;
}

}  // namespace

void BackgroundWork::setProgressHookForTesting(std::function<void(int done)> hook) {
  progressHook() = std::move(hook);
}

BackgroundWork::BackgroundWork(const Database& database, Work work, QObject* parent)
    : QObject(parent), open_(database.opener()), work_(std::move(work)) {}

BackgroundWork::~BackgroundWork() {
  if (!thread_) return;
  stop();
  thread_->wait();
}

void BackgroundWork::start() {
  thread_.reset(QThread::create([this] { run(); }));
  connect(thread_.get(), &QThread::finished, this, &BackgroundWork::finished);
  thread_->start();
}

void BackgroundWork::stop() {
  canceller_.cancel();
}

void BackgroundWork::wait() {
  if (thread_) thread_->wait();
}

bool BackgroundWork::isFinished() const {
  return thread_ && thread_->isFinished();
}

bool BackgroundWork::keepGoing(int done) {
  progress_.store(done);
  emit progressed(done);
  if (const std::function<void(int)>& hook = progressHook()) hook(done);
  return !canceller_.cancelled();
}

void BackgroundWork::run() {
  try {
    const Database connection = open_();
    const Attachment attachment(canceller_, connection);
    const bool complete = work_(connection, [this](int done) { return keepGoing(done); });
    outcome_ = complete ? Outcome::Complete : Outcome::Stopped;
  } catch (const CommitOutcomeUnknown& unanswered) {
    outcome_ = Outcome::Failed;
    failure_ = unanswered.text();
    commitUnanswered_ = true;
  } catch (const DbError& error) {
    outcome_ = Outcome::Failed;
    failure_ = error.text();
  }
  // The canceller makes the statement fail; the operator asked for that. Work that ended just
  // as the stop came is not wanted any more either.
  if (canceller_.cancelled()) outcome_ = Outcome::Stopped;
}

}  // namespace db

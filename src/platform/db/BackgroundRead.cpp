#include "platform/db/BackgroundRead.h"

#include <QThread>

#include "platform/db/DbError.h"

namespace db {

namespace {

// The canceller holds the connection while the read runs and lets go of it before it closes,
// however the read ends.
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

}  // namespace

BackgroundRead::BackgroundRead(const Database& database, Read read, QObject* parent)
    : QObject(parent), open_(database.opener()), read_(std::move(read)) {}

BackgroundRead::~BackgroundRead() {
  if (!thread_) return;
  stop();
  thread_->wait();
}

void BackgroundRead::start() {
  thread_.reset(QThread::create([this] { work(); }));
  connect(thread_.get(), &QThread::finished, this, &BackgroundRead::finished);
  thread_->start();
}

void BackgroundRead::stop() {
  canceller_.cancel();
}

bool BackgroundRead::isFinished() const {
  return thread_ && thread_->isFinished();
}

bool BackgroundRead::keepReading(int rowsRead) {
  rowsRead_.store(rowsRead);
  return !canceller_.cancelled();
}

void BackgroundRead::work() {
  try {
    const Database connection = open_();
    const Attachment attachment(canceller_, connection);
    const bool complete = read_(connection, [this](int rowsRead) { return keepReading(rowsRead); });
    outcome_ = complete ? Outcome::Complete : Outcome::Stopped;
  } catch (const DbError& error) {
    outcome_ = Outcome::Failed;
    failure_ = error.text();
  }
  // The canceller makes the statement fail; the operator asked for that. A read that ended
  // just as the stop came is not wanted any more either.
  if (canceller_.cancelled()) outcome_ = Outcome::Stopped;
}

}  // namespace db

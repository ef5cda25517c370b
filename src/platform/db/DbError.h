#pragma once

#include <QString>
#include <stdexcept>

class QSqlError;

namespace db {

// A statement, connection or transaction that failed. The text is the engine's own message,
// shown to the operator where a Part hands the failure text on.
class DbError : public std::runtime_error {
 public:
  explicit DbError(const QString& message) : std::runtime_error(message.toStdString()), text_(message) {}
  const QString& text() const { return text_; }

 private:
  QString text_;
};

// The most telling text of a driver error: the engine's message where there is one.
QString describe(const QSqlError& error);

}  // namespace db

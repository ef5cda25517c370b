#pragma once

#include <QString>
#include <stdexcept>

class QSqlError;

namespace db {

// A statement, connection or transaction that failed. The text is the engine's own message,
// shown to the operator where a window hands the failure text on, or one of ours below where the
// engine's would mean nothing to a librarian.
class DbError : public std::runtime_error {
 public:
  // Whose words the text is: the engine's, or one of the failures below, which tell the
  // librarian what happened and what to do and so are worth showing beside an operation's
  // own failure message.
  enum class Words { Engine, ForOperator };
  explicit DbError(const QString& message, Words words = Words::Engine, const QString& state = {})
      : std::runtime_error(message.toStdString()), text_(message), words_(words), state_(state) {}
  const QString& text() const { return text_; }
  bool isForOperator() const { return words_ == Words::ForOperator; }
  // The server's SQLSTATE (PostgreSQL); empty where there is none.
  const QString& state() const { return state_; }

 private:
  QString text_;
  Words words_;
  QString state_;
};

// The most telling text of a driver error: the engine's message where there is one.
QString describe(const QSqlError& error);

namespace failure {
inline DbError notConnected() {
  return DbError(QStringLiteral("数据库没有连接！"), DbError::Words::ForOperator);
}
inline DbError serverUnreachable() {
  return DbError(QStringLiteral("无法连接数据库服务器，请稍后再试！"), DbError::Words::ForOperator);
}
// Whether a failure (a DbError's text, or a list's last error) is the server out of reach: said
// alone, never under an operation's own failure text, which would send the librarian looking
// for a fault in the data.
inline bool isServerUnreachable(const QString& failureText) {
  return failureText == serverUnreachable().text();
}
inline DbError busy() {
  return DbError(QStringLiteral("数据库正忙，请稍后再试！"), DbError::Words::ForOperator);
}
// The engine ended the transaction so that another could go on (a deadlock's victim, a
// serialization failure) or, on SQLite, the file stayed locked past the wait: the same work
// may well succeed when run once more.
inline bool endedForAnother(const DbError& error) {
  return error.state() == QLatin1String("40P01") || error.state() == QLatin1String("40001") ||
         error.text() == busy().text();
}
// A statement that waited for a lock past the session's lock_timeout (PostgreSQL).
inline bool isLockTimeout(const DbError& error) {
  return error.state() == QLatin1String("55P03");
}
// A conditional write that changed another number of rows than it must.
inline DbError rowsChanged(int expected, int changed) {
  return DbError(QStringLiteral("预期修改 %1 行，实际修改 %2 行").arg(expected).arg(changed));
}
inline DbError textWithNul() {
  return DbError(QStringLiteral("输入的文字中含有无法保存的空字符！"), DbError::Words::ForOperator);
}
}  // namespace failure

}  // namespace db

#pragma once

#include <QString>
#include <stdexcept>

class QSqlError;

namespace db {

// A statement, connection or transaction that failed. The text is the engine's own message,
// shown to the operator where a Part hands the failure text on, or one of ours below where the
// engine's would mean nothing to a librarian.
class DbError : public std::runtime_error {
 public:
  explicit DbError(const QString& message) : std::runtime_error(message.toStdString()), text_(message) {}
  const QString& text() const { return text_; }

 private:
  QString text_;
};

// The most telling text of a driver error: the engine's message where there is one.
QString describe(const QSqlError& error);

namespace message {
inline QString notConnected() {
  return QStringLiteral("数据库没有连接！");
}
inline QString serverUnreachable() {
  return QStringLiteral("无法连接数据库服务器，请稍后再试！");
}
inline QString busy() {
  return QStringLiteral("数据库正忙，请稍后再试！");
}
inline QString textWithNul() {
  return QStringLiteral("输入的文字中含有无法保存的空字符！");
}
}  // namespace message

}  // namespace db

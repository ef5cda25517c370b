#pragma once

#include "platform/db/DbError.h"

namespace db {

// The connection broke while COMMIT was on its way: the server may have committed or not.
// Whoever shows the outcome must read back what is stored instead of reporting a failure.
class CommitOutcomeUnknown : public DbError {
 public:
  CommitOutcomeUnknown()
      : DbError(QStringLiteral("数据库连接中断，无法确认事务是否已经提交！"), Words::ForOperator) {}
};

}  // namespace db

#pragma once

#include <libpq-fe.h>

#include "BaselineDesk.h"

namespace bench {

// The baseline on libpq: each statement prepared once on the connection, then executed by
// name with text values, one round trip each.
class PostgresBaselineDesk : public BaselineDesk {
 public:
  PostgresBaselineDesk(const LibraryOptions& options, int readerId);
  ~PostgresBaselineDesk() override;
  PostgresBaselineDesk(const PostgresBaselineDesk&) = delete;
  PostgresBaselineDesk& operator=(const PostgresBaselineDesk&) = delete;

 protected:
  Rows run(Statement statement, const std::vector<QVariant>& values) override;
  bool drawsWithoutFlush() const override { return true; }

 private:
  PGconn* connection_ = nullptr;
};

}  // namespace bench

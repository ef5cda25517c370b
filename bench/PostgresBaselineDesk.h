#pragma once

#include <libpq-fe.h>

#include "BaselineDesk.h"

namespace bench {

// The baseline on libpq: each statement prepared once on the connection, then executed by
// name with text values, one round trip each; the number's draw goes with its BEGIN and COMMIT
// in one round trip.
class PostgresBaselineDesk : public BaselineDesk {
 public:
  PostgresBaselineDesk(const LibraryOptions& options, int readerId);
  ~PostgresBaselineDesk() override;
  PostgresBaselineDesk(const PostgresBaselineDesk&) = delete;
  PostgresBaselineDesk& operator=(const PostgresBaselineDesk&) = delete;

 protected:
  Rows run(Statement statement, const std::vector<QVariant>& values) override;
  Rows drawNumber(const std::vector<QVariant>& values) override;

 private:
  // Sends a statement into the pipeline. Throws std::runtime_error.
  void send(Statement statement, const std::vector<QVariant>& values);
  static Rows rowsOf(PGresult* result);

  PGconn* connection_ = nullptr;
};

}  // namespace bench

#pragma once

#include <sqlite3.h>

#include <array>

#include "BaselineDesk.h"

namespace bench {

// The baseline on sqlite3: each statement prepared once on the connection and reset after
// each use. The connection commits as durably as the desk's own (the same synchronous
// setting; the journal mode is the file's).
class SqliteBaselineDesk : public BaselineDesk {
 public:
  SqliteBaselineDesk(const LibraryOptions& options, int readerId);
  ~SqliteBaselineDesk() override;
  SqliteBaselineDesk(const SqliteBaselineDesk&) = delete;
  SqliteBaselineDesk& operator=(const SqliteBaselineDesk&) = delete;

 protected:
  Rows run(Statement statement, const std::vector<QVariant>& values) override;

 private:
  void execute(const char* statement);
  [[noreturn]] void fail() const;
  sqlite3* connection_ = nullptr;
  std::array<sqlite3_stmt*, StatementCount> statements_{};
};

}  // namespace bench

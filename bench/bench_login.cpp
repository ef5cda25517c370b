// How long an operator waits at "登录" now that passwords are hashed: the first login with a
// password an older database kept as typed (compared, then hashed and written back), a login
// against the hash, and "修改密码". PostgreSQL is measured when LIBRARY_TEST_PG_* name a server.
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/prompt/Prompt.h"
#include "shell/LoginSession.h"
#include "shell/PasswordChange.h"
#include "shell/PasswordHash.h"
#include "support/TestDatabase.h"

namespace {

template <typename Act>
void measure(const char* engine, const char* what, int count, Act act) {
  QElapsedTimer timer;
  timer.start();
  for (int i = 0; i < count; ++i) act(i);
  const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
  std::printf("%-9s %-26s %3d times  %8.1f ms each\n", engine, what, count, 1000.0 * seconds / count);
}

void setPlainPassword(const db::Database& database, const QString& password) {
  db::Query(database, QStringLiteral("UPDATE CZRYB SET Pass = :pass WHERE Id = 1"))
      .bind(QStringLiteral(":pass"), password)
      .exec();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 10;
  platform::Prompt::scriptAnswers({});  // "密码修改成功！" waits for no one
  std::printf("Argon2id: %llu passes over %zu MiB\n", shell::PasswordHash::kPasses,
              shell::PasswordHash::kMemoryBytes >> 20);
  for (const db::Dialect dialect : {db::Dialect::Sqlite, db::Dialect::Postgres}) {
    const char* engine = dialect == db::Dialect::Sqlite ? "sqlite" : "postgres";
    try {
      testsupport::TestDatabase fixture(dialect);
      if (!fixture.ready()) {
        std::printf("%-9s no server\n", engine);
        continue;
      }
      shell::ProgramValues values;
      values.database = fixture.database();
      const QString password = QStringLiteral("secret");
      measure(engine, "first login (plain text)", count, [&](int) {
        setPlainPassword(values.database, password);
        shell::LoginSession(values).submit(QStringLiteral("Admin"), password);
      });
      measure(engine, "login against the hash", count,
              [&](int) { shell::LoginSession(values).submit(QStringLiteral("Admin"), password); });
      measure(engine, "修改密码", count,
              [&](int) { shell::PasswordChange(values).submit(password, password, password); });
    } catch (const db::DbError& error) {
      std::printf("%-9s %s\n", engine, qPrintable(error.text()));
    }
  }
  return 0;
}

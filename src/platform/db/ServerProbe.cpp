/*
 * Asks a PostgreSQL server through libpq's PQpingParams whether it accepts connections, without
 * logging in, and maps libpq's answers onto ServerAnswer.
 */
#include "platform/db/ServerProbe.h"

#include <libpq-fe.h>

#include <QByteArray>
#include <QList>

namespace db {

namespace {

constexpr int kLongestWaitSeconds = 5;

}  // namespace

ServerAnswer probeServer(const PostgresSettings& settings) {
  // A time-out of 30 gives 5, one of 3 stays 3, and zero or less gives 5.
  const int wait = settings.connectTimeoutSeconds > 0
                       ? qMin(settings.connectTimeoutSeconds, kLongestWaitSeconds)
                       : kLongestWaitSeconds;
  // As the driver connects: a setting left empty is libpq's default.
  QList<QByteArray> keys{"connect_timeout", "host", "dbname"};
  QList<QByteArray> values{QByteArray::number(wait), settings.host.toUtf8(), settings.database.toUtf8()};
  if (settings.port > 0) {
    keys.append("port");
    values.append(QByteArray::number(settings.port));
  }
  if (!settings.osAuthentication) {
    keys.append("user");
    values.append(settings.user.toUtf8());
  }
  QList<const char*> keywords;
  QList<const char*> texts;
  // Empty settings are left out so libpq applies its defaults. The byte arrays stay alive in the
  // lists while PQpingParams reads their pointers, and both arrays end in the null it needs.
  for (qsizetype i = 0; i < keys.size(); ++i) {
    if (values[i].isEmpty()) continue;
    keywords.append(keys[i].constData());
    texts.append(values[i].constData());
  }
  keywords.append(nullptr);
  texts.append(nullptr);
  switch (PQpingParams(keywords.constData(), texts.constData(), 0)) {
    case PQPING_OK:
      return ServerAnswer::Accepting;
    case PQPING_REJECT:
      return ServerAnswer::NotNow;
    case PQPING_NO_RESPONSE:
      return ServerAnswer::NoResponse;
    case PQPING_NO_ATTEMPT:
      break;
  }
  return ServerAnswer::BadSettings;
}

}  // namespace db

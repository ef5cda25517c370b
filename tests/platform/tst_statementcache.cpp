#include <QTest>

#include "platform/db/StatementCache.h"

using db::StatementCache;

namespace {

db::PreparedStatement statement() {
  return {std::make_unique<QSqlQuery>(), {}, false};
}

}  // namespace

class TestStatementCache : public QObject {
  Q_OBJECT

 private slots:
  void givenBackStatementIsTakenAgain() {
    StatementCache cache;
    auto first = statement();
    QSqlQuery* kept = first.query.get();
    cache.give(QStringLiteral("A"), std::move(first), true);
    QVERIFY(!cache.take(QStringLiteral("B")));
    QCOMPARE(cache.take(QStringLiteral("A")).query.get(), kept);
    QVERIFY(!cache.take(QStringLiteral("A")));
    QCOMPARE(cache.size(), size_t(0));
  }

  // Beyond its capacity the cache frees what was used least recently, unless freeing is not
  // allowed now (a spoiled PostgreSQL transaction): then it holds on until it is.
  void leastRecentlyUsedGoesBeyondCapacity() {
    StatementCache cache(2);
    cache.give(QStringLiteral("A"), statement(), true);
    cache.give(QStringLiteral("B"), statement(), true);
    cache.give(QStringLiteral("A"), cache.take(QStringLiteral("A")), true);
    cache.give(QStringLiteral("C"), statement(), false);
    QCOMPARE(cache.size(), size_t(3));
    cache.give(QStringLiteral("C"), cache.take(QStringLiteral("C")), true);
    QCOMPARE(cache.size(), size_t(2));
    QVERIFY(!cache.take(QStringLiteral("B")));
    QVERIFY(cache.take(QStringLiteral("A")));
    QVERIFY(cache.take(QStringLiteral("C")));
  }
};

QTEST_GUILESS_MAIN(TestStatementCache)
#include "tst_statementcache.moc"

#include <QTest>

#include "platform/db/StatementCache.h"

using db::StatementCache;

namespace {

std::unique_ptr<QSqlQuery> statement() {
  return std::make_unique<QSqlQuery>();
}

}  // namespace

class TestStatementCache : public QObject {
  Q_OBJECT

 private slots:
  void givenBackStatementIsTakenAgain() {
    StatementCache cache;
    auto first = statement();
    QSqlQuery* kept = first.get();
    cache.give(QStringLiteral("A"), std::move(first), true);
    QVERIFY(cache.take(QStringLiteral("B")) == nullptr);
    QCOMPARE(cache.take(QStringLiteral("A")).get(), kept);
    QVERIFY(cache.take(QStringLiteral("A")) == nullptr);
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
    QVERIFY(cache.take(QStringLiteral("B")) == nullptr);
    QVERIFY(cache.take(QStringLiteral("A")) != nullptr);
    QVERIFY(cache.take(QStringLiteral("C")) != nullptr);
  }
};

QTEST_GUILESS_MAIN(TestStatementCache)
#include "tst_statementcache.moc"

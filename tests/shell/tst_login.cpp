/*
 * Tests operator login, password change, password hashing and rights lookup against a fixture
 * database; data rows name the sqlite or postgres engine. Most cases point the member
 * ProgramValues at the fixture, insert operators into CZRYB with plain passwords, and drive
 * LoginSession::submit or PasswordChange::submit. They then check the returned outcome, the
 * prompts Prompt recorded, what was written into ProgramValues and what the Pass column holds.
 * init clears scripted answers, values and Config.ini, so every case starts logged out and with no
 * config file.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/db/Query.h"
#include "platform/prompt/Prompt.h"
#include "shell/LoginSession.h"
#include "shell/OperatorRights.h"
#include "shell/PasswordChange.h"
#include "shell/PasswordHash.h"
#include "support/TestDatabase.h"

using platform::Prompt;
using shell::LoginSession;
using shell::PasswordChange;
using shell::PasswordHash;
using shell::ProgramValues;
using Outcome = LoginSession::Outcome;

// Lets Outcome values be stored in QTest data columns and read with QFETCH.
Q_DECLARE_METATYPE(LoginSession::Outcome)

namespace {

// Inserts an operator with the password stored exactly as given, not hashed, so cases can start
// from plain passwords such as an older database holds.
void addOperator(const db::Database& database, int id, const QString& code, const QString& password,
                 const QString& name) {
  db::Query(database,
            QStringLiteral("INSERT INTO CZRYB (Id, Code, Pass, Name) VALUES (:id, :code, :pass, :name)"))
      .bind(QStringLiteral(":id"), id)
      .bind(QStringLiteral(":code"), code)
      .bind(QStringLiteral(":pass"), password)
      .bind(QStringLiteral(":name"), name)
      .exec();
}

// Reads the Pass column as it is stored, hash or plain text, for one operator id.
QString storedPassword(const db::Database& database, int id) {
  return db::Query(database, QStringLiteral("SELECT Pass FROM CZRYB WHERE Id = :id"))
      .bind(QStringLiteral(":id"), id)
      .scalar()
      .toString();
}

// Whether the stored value is what a password change or a login leaves for `password`: the
// empty text for the empty password, its hash for any other.
bool holdsPassword(const QString& stored, const QString& password) {
  if (password.isEmpty()) return stored.isEmpty();
  // A non-empty password must be held as a hash; plain text equal to the password fails here even
  // though it would match.
  return PasswordHash::isHash(stored) && PasswordHash::matches(password, stored);
}

// Drains the prompts recorded since the last take and renders each as title|text, the form used by
// the expected messages.
QStringList shownTexts() {
  QStringList texts;
  for (const platform::ShownPrompt& shown : Prompt::takeShown())
    texts << shown.title + QLatin1Char('|') + shown.text;
  return texts;
}

}  // namespace

class TestLogin : public QObject {
  Q_OBJECT

  QTemporaryDir programFolder_;
  // The state that LoginSession and PasswordChange write into; init replaces it so one case's
  // login cannot leak into the next.
  ProgramValues values_;

  // Builds a fresh LoginSession on each call, so the failure count starts over; cases that need
  // the count to carry across attempts keep one session instead.
  LoginSession::Outcome logIn(const QString& code, const QString& password) {
    return LoginSession(values_).submit(code, password);
  }

 private slots:
  // Points the program folder at the temporary directory so any Config.ini a login writes lands
  // there.
  void initTestCase() { qputenv("LIBRARY_PROGRAM_DIR", programFolder_.path().toLocal8Bit()); }
  // Config.ini is deleted because the config-file case depends on the file being absent at first.
  void init() {
    Prompt::scriptAnswers({});
    values_ = ProgramValues();
    QFile::remove(programFolder_.filePath(QStringLiteral("Config.ini")));
  }

  // Each name below runs once per engine. Admin with an empty password logs in even in lower case
  // and with blanks around code and password. Codes shaped like SQL fragments must find no
  // operator, so the code is matched as plain text. A wrong password gives its own warning,
  // distinct from the one for an unknown code.
  void loginChecksCodeAndPassword_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("password");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("message");
    const QString unknown = QStringLiteral("警告|没有此用户，请重新登录！");
    const QString wrong = QStringLiteral("警告|用户密码错误，请重新登录！");
    for (const char* engine : {"sqlite", "postgres"}) {
      // Adds a row named engine:name with the engine column already filled, so the remaining
      // values follow in the declared column order.
      auto row = [engine](const char* name) -> QTestData& {
        return QTest::addRow("%s:%s", engine, name) << QString::fromLatin1(engine);
      };
      row("exact") << "Admin"
                   << "" << Outcome::LoggedIn << QString();
      row("other case, blanks around") << " admin "
                                       << "  " << Outcome::LoggedIn << QString();
      row("unknown code") << "nobody"
                          << "" << Outcome::UnknownCode << unknown;
      row("quote in code") << "' or '1'='1"
                           << "" << Outcome::UnknownCode << unknown;
      row("union in code") << "x' union select 1,'x','' --"
                           << "" << Outcome::UnknownCode << unknown;
      row("wrong password") << "Admin"
                            << "secret" << Outcome::WrongPassword << wrong;
    }
  }
  // On success the operator's id, the trimmed code as typed, the name and the empty password must
  // land in ProgramValues, with a login time within five seconds of now. On any failure nothing is
  // logged in and OperatorId stays 0.
  void loginChecksCodeAndPassword() {
    QFETCH(QString, code);
    QFETCH(QString, password);
    QFETCH(Outcome, outcome);
    QFETCH(QString, message);
    LIBRARY_TEST_DATABASE(fixture);
    values_.database = fixture.database();
    QCOMPARE(logIn(code, password), outcome);
    // Exactly one warning on failure and none on success.
    QCOMPARE(shownTexts(), message.isEmpty() ? QStringList() : QStringList{message});
    if (outcome == Outcome::LoggedIn) {
      QCOMPARE(values_.OperatorId, 1);
      QCOMPARE(values_.OperatorCode, code.trimmed());
      QCOMPARE(values_.OperatorName, QStringLiteral("系统管理员"));
      QCOMPARE(values_.OperatorPassword, QString());
      QVERIFY(qAbs(values_.LoginTime.secsTo(QDateTime::currentDateTime())) < 5);
    } else {
      QVERIFY(!values_.isLoggedIn());
      QCOMPARE(values_.OperatorId, 0);
    }
  }

  void passwordWithBlanksMatchesAndThirdFailureRefuses_data() { testsupport::addEngineRows(); }
  // Three failed tries on one session refuse the attempt: a wrong password, then an unknown code,
  // then another wrong password gives Refused on the third, so unknown codes count toward the
  // limit as well. The stored password and name have blanks around them, yet trimmed input matches
  // and the name is recorded trimmed.
  void passwordWithBlanksMatchesAndThirdFailureRefuses() {
    LIBRARY_TEST_DATABASE(fixture);
    values_.database = fixture.database();
    addOperator(fixture.database(), 2, QStringLiteral("li"), QStringLiteral(" pw "),
                QStringLiteral(" 李四 "));

    LoginSession session(values_);
    QCOMPARE(session.submit(QStringLiteral("li"), QStringLiteral("x")), Outcome::WrongPassword);
    QCOMPARE(session.submit(QStringLiteral("zz"), QStringLiteral("pw")), Outcome::UnknownCode);
    // Drops the first two warnings so that only the third attempt's prompts are compared; that
    // attempt shows the wrong-password warning and then the refusal.
    Prompt::takeShown();
    QCOMPARE(session.submit(QStringLiteral("li"), QStringLiteral("y")), Outcome::Refused);
    QCOMPARE(shownTexts(), (QStringList{QStringLiteral("警告|用户密码错误，请重新登录！"),
                                        QStringLiteral("错误|对不起，您没有权限登录该系统！")}));
    QVERIFY(!values_.isLoggedIn());

    // A new opening counts afresh.
    LoginSession again(values_);
    QCOMPARE(again.submit(QStringLiteral("li"), QStringLiteral("x")), Outcome::WrongPassword);
    // "  pw" with leading blanks matches the stored " pw ", and OperatorPassword keeps the trimmed
    // form.
    QCOMPARE(again.submit(QStringLiteral("li"), QStringLiteral("  pw")), Outcome::LoggedIn);
    QCOMPARE(values_.OperatorId, 2);
    QCOMPARE(values_.OperatorName, QStringLiteral("李四"));
    QCOMPARE(values_.OperatorPassword, QStringLiteral("pw"));
  }

  // With no database connection, every submit returns NotTried and shows the no-connection
  // message, and failures() stays 0, so four attempts never reach the refusal limit.
  void databaseFailureIsNotCounted() {
    LoginSession session(values_);  // no connection
    for (int attempt = 0; attempt < 4; ++attempt)
      QCOMPARE(session.submit(QStringLiteral("Admin"), QString()), Outcome::NotTried);
    QCOMPARE(session.failures(), 0);
    const QList<platform::ShownPrompt> shown = Prompt::takeShown();
    QCOMPARE(shown.size(), 4);
    QCOMPARE(shown.first().text, QStringLiteral("数据库没有连接！"));
  }

  void loginCodeIsRecordedOnlyInAnExistingConfigFile_data() { testsupport::addEngineRows(); }
  // LoginCode is written only when Config.ini already exists. The first login leaves no file. The
  // second, after the file has been created, adds LoginCode with the trimmed code and keeps the
  // BackImage key that was already there.
  void loginCodeIsRecordedOnlyInAnExistingConfigFile() {
    LIBRARY_TEST_DATABASE(fixture);
    values_.database = fixture.database();
    const QString config = programFolder_.filePath(QStringLiteral("Config.ini"));
    QCOMPARE(logIn(QStringLiteral("admin"), QString()), Outcome::LoggedIn);
    QVERIFY(!QFile::exists(config));

    QFile file(config);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[XTInfo]\nBackImage=/nowhere.png\n");
    file.close();
    QCOMPARE(logIn(QStringLiteral(" admin "), QString()), Outcome::LoggedIn);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QVERIFY2(text.contains(QStringLiteral("LoginCode=admin\n")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("BackImage=/nowhere.png")));
  }

  void rightsJoinTheFunctionList_data() { testsupport::addEngineRows(); }
  // of() returns one right per function, 50 here, each pairing a menu code with its large-button
  // code. Setting CZQX to NULL for function 45 leaves the book-lending right listed but not
  // granted, and an operator id with no rows gives no rights at all.
  void rightsJoinTheFunctionList() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const QStringList names = shell::OperatorRights::nameableComponents(database);
    QCOMPARE(names.size(), 59);  // 50 entries and 9 large buttons
    QVERIFY(names.contains(QStringLiteral("M_QLJSQKTJ")) && names.contains(QStringLiteral("B_QKJS")));

    db::Query(database, QStringLiteral("UPDATE CZRY_Fanction SET CZQX = NULL WHERE RyId = 1 AND FId = 45"))
        .exec();
    const QList<shell::OperatorRight> rights = shell::OperatorRights::of(database, 1);
    QCOMPARE(rights.size(), 50);
    auto lending = std::find_if(rights.begin(), rights.end(), [](const shell::OperatorRight& r) {
      return r.code == QLatin1String("M_TSJYGL");
    });
    QVERIFY(lending != rights.end());
    QCOMPARE(lending->barCode, QStringLiteral("B_TSJY"));
    QVERIFY(!lending->granted);
    QVERIFY(shell::OperatorRights::of(database, 99).isEmpty());
  }

  // Every row starts from the stored password old. Old and new passwords are trimmed, so " old "
  // passes and " it's new " matches "it's new". An old password in another case is refused,
  // differing new passwords are refused, and an empty new password is accepted.
  void passwordChangeChecksAndUpdatesById_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("repeated");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("message");
    for (const char* engine : {"sqlite", "postgres"}) {
      auto row = [engine](const char* name) -> QTestData& {
        return QTest::addRow("%s:%s", engine, name) << QString::fromLatin1(engine);
      };
      row("changed") << " old "
                     << " it's new "
                     << "it's new" << int(PasswordChange::Outcome::Changed)
                     << QStringLiteral("提示|密码修改成功！");
      row("empty new password") << "old"
                                << ""
                                << "" << int(PasswordChange::Outcome::Changed)
                                << QStringLiteral("提示|密码修改成功！");
      row("wrong old") << "OLD"
                       << "a"
                       << "a" << int(PasswordChange::Outcome::WrongOldPassword)
                       << QStringLiteral("警告|输入的原有密码不正确");
      row("mismatch") << "old"
                      << "a"
                      << "b" << int(PasswordChange::Outcome::NewPasswordsDiffer)
                      << QStringLiteral("警告|两次输入的新密码不相同！");
    }
  }
  // Two operators share the password old and have codes that differ only in case. After logging in
  // as id 2, the change must touch only that row and leave id 3's plain old. OperatorPassword must
  // then equal what is stored: the trimmed new password on success, old otherwise.
  void passwordChangeChecksAndUpdatesById() {
    QFETCH(QString, oldPassword);
    QFETCH(QString, newPassword);
    QFETCH(QString, repeated);
    QFETCH(int, outcome);
    QFETCH(QString, message);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    values_.database = database;
    // Two operators whose codes differ only in case: only the one logged in changes.
    addOperator(database, 2, QStringLiteral("wang"), QStringLiteral("old"), QStringLiteral("王五"));
    addOperator(database, 3, QStringLiteral("WANG"), QStringLiteral("old"), QStringLiteral("王六"));
    QCOMPARE(logIn(QStringLiteral("wang"), QStringLiteral("old")), Outcome::LoggedIn);
    QCOMPARE(values_.OperatorId, 2);

    QCOMPARE(int(PasswordChange(values_).submit(oldPassword, newPassword, repeated)), outcome);
    QCOMPARE(shownTexts(), QStringList{message});
    const bool changed = outcome == int(PasswordChange::Outcome::Changed);
    const QString expected = changed ? newPassword.trimmed() : QStringLiteral("old");
    // The login above replaced id 2's plain old with a hash, so the stored value is checked
    // through holdsPassword; id 3 never logged in and still holds plain old.
    QVERIFY(holdsPassword(storedPassword(database, 2), expected));
    QCOMPARE(storedPassword(database, 3), QStringLiteral("old"));
    QCOMPARE(values_.OperatorPassword, expected);

    // The next login takes the password now stored.
    if (changed) QCOMPARE(logIn(QStringLiteral("wang"), QStringLiteral("old")), Outcome::WrongPassword);
    QCOMPARE(logIn(QStringLiteral("wang"), expected), Outcome::LoggedIn);
  }

  void passwordChangeOfAVanishedOperatorFails_data() { testsupport::addEngineRows(); }
  // Renumbering the logged-in row from 1 to 7 leaves no row for OperatorId 1. The change must
  // report Failed, keep the password held in memory, and leave the stored one empty.
  void passwordChangeOfAVanishedOperatorFails() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    values_.database = database;
    QCOMPARE(logIn(QStringLiteral("Admin"), QString()), Outcome::LoggedIn);
    db::Query(database, QStringLiteral("UPDATE CZRYB SET Id = 7 WHERE Id = 1")).exec();
    Prompt::takeShown();
    QCOMPARE(PasswordChange(values_).submit(QString(), QStringLiteral("n"), QStringLiteral("n")),
             PasswordChange::Outcome::Failed);
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("警告|密码修改失败！")});
    QCOMPARE(values_.OperatorPassword, QString());
    QCOMPARE(storedPassword(database, 7), QString());
  }

  // The answer to the change's COMMIT is lost: neither success nor failure is said, and the
  // password the program holds is the one stored (the new one on SQLite, where it committed).
  void unansweredPasswordChangeTakesWhatIsStored_data() { testsupport::addEngineRows(); }
  void unansweredPasswordChangeTakesWhatIsStored() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    values_.database = database;
    QCOMPARE(logIn(QStringLiteral("Admin"), QString()), Outcome::LoggedIn);
    Prompt::takeShown();
    // Makes the next COMMIT lose its answer; setBeforeCommit({}) afterwards clears any
    // before-commit hook so the login below commits normally.
    fixture.loseNextCommitAnswer(database);
    QCOMPARE(PasswordChange(values_).submit(QString(), QStringLiteral("n"), QStringLiteral("n")),
             PasswordChange::Outcome::Unanswered);
    database.setBeforeCommit({});
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("警告|数据库连接中断，无法确认事务是否已经提交！")});
    // Chooses the expected password by dialect and then proves it by logging in with it.
    const QString stored = fixture.dialect() == db::Dialect::Sqlite ? QStringLiteral("n") : QString();
    QCOMPARE(values_.OperatorPassword, stored);
    QCOMPARE(logIn(QStringLiteral("Admin"), stored), Outcome::LoggedIn);
  }

  void overlongPasswordFailsWithoutChange_data() { testsupport::addEngineRows(); }
  // A 41-character new password must give Failed, leave the stored empty password untouched, and
  // leave no transaction open.
  void overlongPasswordFailsWithoutChange() {
    LIBRARY_TEST_DATABASE(fixture);
    values_.database = fixture.database();
    QCOMPARE(logIn(QStringLiteral("Admin"), QString()), Outcome::LoggedIn);
    const QString tooLong(41, QLatin1Char('x'));
    QCOMPARE(PasswordChange(values_).submit(QString(), tooLong, tooLong), PasswordChange::Outcome::Failed);
    QCOMPARE(storedPassword(fixture.database(), 1), QString());
    QCOMPARE(values_.database.transactionDepth(), 0);
  }

  // A password kept as typed by an older database is replaced by its hash at the first login
  // that proves it; from then on the hash decides.
  void plainPasswordBecomesAHashAtLogin_data() { testsupport::addEngineRows(); }
  void plainPasswordBecomesAHashAtLogin() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    values_.database = database;
    addOperator(database, 2, QStringLiteral("li"), QStringLiteral(" it's 密码 "), QStringLiteral("李四"));

    // Logging in with the trimmed password matches the stored " it's 密码 " and rewrites Pass as an
    // argon2id hash.
    QCOMPARE(logIn(QStringLiteral("li"), QStringLiteral("it's 密码")), Outcome::LoggedIn);
    const QString hash = storedPassword(database, 2);
    QVERIFY2(hash.startsWith(QLatin1String("$argon2id$")), qPrintable(hash));
    QVERIFY(holdsPassword(hash, QStringLiteral("it's 密码")));
    QCOMPARE(values_.OperatorPassword, QStringLiteral("it's 密码"));

    QCOMPARE(logIn(QStringLiteral("li"), QStringLiteral("it's 密码")), Outcome::LoggedIn);
    QCOMPARE(storedPassword(database, 2), hash);  // a hash is not hashed again
    // The password is compared with case, unlike the code.
    QCOMPARE(logIn(QStringLiteral("li"), QStringLiteral("IT'S 密码")), Outcome::WrongPassword);
    QCOMPARE(logIn(QStringLiteral("li"), hash), Outcome::WrongPassword);  // the hash is no password
    // Blanks around the typed password are ignored against the hash too.
    QCOMPARE(logIn(QStringLiteral("li"), QStringLiteral("  it's 密码 ")), Outcome::LoggedIn);
    QCOMPARE(values_.OperatorPassword, QStringLiteral("it's 密码"));
    Prompt::takeShown();

    // "修改密码" checks the old password against the one typed at login.
    QCOMPARE(PasswordChange(values_).submit(QStringLiteral("it's 密码"), QStringLiteral("new"),
                                            QStringLiteral("new")),
             PasswordChange::Outcome::Changed);
    QVERIFY(holdsPassword(storedPassword(database, 2), QStringLiteral("new")));
    QCOMPARE(logIn(QStringLiteral("li"), QStringLiteral("it's 密码")), Outcome::WrongPassword);
    QCOMPARE(logIn(QStringLiteral("li"), QStringLiteral("new")), Outcome::LoggedIn);
    // Changing to the empty password stores the empty text, not a hash of it.
    QCOMPARE(PasswordChange(values_).submit(QStringLiteral("new"), QString(), QString()),
             PasswordChange::Outcome::Changed);
    QCOMPARE(storedPassword(database, 2), QString());
    QCOMPARE(logIn(QStringLiteral("li"), QString()), Outcome::LoggedIn);
    QCOMPARE(storedPassword(database, 2), QString());  // the empty password is never hashed
  }

  // A column still too narrow for the hash (a database not yet upgraded): the login stands and
  // the password stays as it was.
  void loginStandsWhenTheHashCannotBeWritten_data() { testsupport::addEngineRows(); }
  void loginStandsWhenTheHashCannotBeWritten() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    values_.database = database;
    addOperator(database, 2, QStringLiteral("li"), QStringLiteral("pw"), QStringLiteral("李四"));
    // Rejects any new Pass longer than 40 characters: a CHECK constraint on PostgreSQL, a BEFORE
    // UPDATE trigger on SQLite. This makes the hash upgrade at login fail.
    database.execute(
        database.isPostgres()
            ? QStringLiteral("ALTER TABLE CZRYB ADD CONSTRAINT narrow CHECK (char_length(Pass) <= 40)")
            : QStringLiteral("CREATE TRIGGER narrow BEFORE UPDATE OF Pass ON CZRYB "
                             "WHEN length(new.Pass) > 40 BEGIN SELECT RAISE(ABORT, 'too long'); END"));
    QCOMPARE(logIn(QStringLiteral("li"), QStringLiteral("pw")), Outcome::LoggedIn);
    // The failed hash write shows no prompt, keeps pw stored and closes its transaction, and the
    // next login still works against the plain value.
    QCOMPARE(shownTexts(), QStringList());
    QCOMPARE(values_.OperatorId, 2);
    QCOMPARE(storedPassword(database, 2), QStringLiteral("pw"));
    QCOMPARE(database.transactionDepth(), 0);
    QCOMPARE(logIn(QStringLiteral("li"), QStringLiteral("pw")), Outcome::LoggedIn);
  }

  // Salted: the same password never gives the same text twice.
  void hashesAreSaltedAndKnowTheirPassword() {
    const QString first = PasswordHash::hashed(QStringLiteral("secret"));
    const QString second = PasswordHash::hashed(QStringLiteral("secret"));
    QVERIFY(PasswordHash::isHash(first) && PasswordHash::isHash(second));
    QVERIFY(first != second);
    // A hash must fit in 128 characters.
    QVERIFY(first.size() <= 128);
    QVERIFY(PasswordHash::matches(QStringLiteral("secret"), second));
    QVERIFY(!PasswordHash::matches(QStringLiteral("secreT"), first));
    QVERIFY(!PasswordHash::matches(QString(), first));
    // The empty password hashes to the empty text, and an empty store matches only the empty
    // password.
    QCOMPARE(PasswordHash::hashed(QString()), QString());
    QVERIFY(PasswordHash::matches(QString(), QString()));
    QVERIFY(!PasswordHash::matches(QStringLiteral("a"), QString()));
    // sameText compares exactly, so a trailing blank makes the texts differ.
    QVERIFY(PasswordHash::sameText(QStringLiteral("密码"), QStringLiteral("密码")));
    QVERIFY(!PasswordHash::sameText(QStringLiteral("密码"), QStringLiteral("密码 ")));
  }
};

QTEST_MAIN(TestLogin)
#include "tst_login.moc"

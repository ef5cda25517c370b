/*
 * Drives Startup::run against a folder holding Book.db, DbConfig.ini or both, and checks which
 * edition it picks, whether the database opens and which prompts appear. Prompts are scripted:
 * init starts each test with an empty answer list, tests queue Yes or No, takeShown or lastText
 * report what was asked, and cleanup stops scripting. The link-settings dialog is replaced by a
 * LinkSettingsEditor callback that either types a password into the real TFrmDBLinkSet or cancels,
 * counting its calls. Server tests begin with SHELL_REQUIRE_SERVER or SHELL_REQUIRE_SOCKET and use
 * database names that include the process id.
 */
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "ShellTestServer.h"
#include "platform/cipher/ConfigCipher.h"
#include "platform/db/Query.h"
#include "platform/ini/IniFile.h"
#include "platform/prompt/Prompt.h"
#include "schema/DatabaseCreator.h"
#include "schema/SchemaScript.h"
#include "shell/startup/MissingDatabaseInstaller.h"
#include "shell/startup/Startup.h"
#include "shell/startup/TFrmDBLinkSet.h"

using platform::Prompt;
using platform::PromptAnswer;
using shell::DbLinkSettings;
using shell::Edition;
using shell::Startup;

namespace {

// The first line of every reconnect question; the failure details follow on later lines, which is
// why tests compare with startsWith.
const QString kQuestion = QStringLiteral("数据库连接错误！是否现在重新设置！\n");

QString settingsPath(const QTemporaryDir& folder) {
  return folder.filePath(QStringLiteral("DbConfig.ini"));
}

void writeSettings(const QTemporaryDir& folder, const DbLinkSettings& settings) {
  QVERIFY(settings.write(settingsPath(folder)));
}

// The operating-system login to that database over the test server's socket.
void writeOsLoginSettings(const QTemporaryDir& folder, const QString& database) {
  DbLinkSettings settings;
  settings.connDbType = QStringLiteral("3");
  settings.dataBaseName = database;
  settings.dataSource = shelltest::socketDataSource();
  writeSettings(folder, settings);
}

// Writes the installation script for a database into the folder's "DBFile", or elsewhere.
void writeScript(const QString& path, const QString& text) {
  // Creates missing parent folders such as DBFile first.
  QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(text.toUtf8());
}

QString installationScript() {
  // The full Postgres schema rendered as script text; scriptIsSplitIntoStatements checks that
  // splitScript recovers the same statements from it.
  return schema::scriptText(schema::completeScript(db::Dialect::Postgres));
}

QString uniqueDatabaseName(const char* what) {
  // For example, pid 4242 and "broken" give lt_4242_broken, so test processes running at the same
  // time against one server use different names.
  return QStringLiteral("lt_%1_%2").arg(QCoreApplication::applicationPid()).arg(QString::fromLatin1(what));
}

bool serverHolds(const QString& database) {
  // Asks the maintenance connection rather than the started one, because the database in question
  // may not exist; a null scalar means no row matched.
  db::Query query(shelltest::maintenanceConnection(),
                  QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"));
  query.add(database);
  return !query.scalar().isNull();
}

// The link-settings dialog as the operator would use it: the password typed anew, then 确定.
Startup::LinkSettingsEditor typePassword(const QString& folder, const QString& password, int* shown) {
  // shown is incremented on every call so tests can count dialogs; the dialog gets the path
  // Startup passes plus the captured folder, and clicking btnSave decides whether it ends
  // Accepted.
  return [folder, password, shown](const QString& path) {
    ++*shown;
    shell::TFrmDBLinkSet dialog(path, folder);
    dialog.findChild<QLineEdit*>(QStringLiteral("edtPass"))->setText(password);
    dialog.findChild<QPushButton*>(QStringLiteral("btnSave"))->click();
    return dialog.result() == QDialog::Accepted;
  };
}

Startup::LinkSettingsEditor cancelDialog(int* shown) {
  // Counts the call and reports a cancelled dialog without showing anything.
  return [shown](const QString&) {
    ++*shown;
    return false;
  };
}

// A loopback port that refuses connections: bound, never listening, held until the end of the
// test so that no other server takes it meanwhile.
class RefusingPort {
 public:
  // The zeroed address asks for port 0 on loopback, so the system picks a free port, which
  // getsockname then reads back; if socket, bind or getsockname fails, port stays 0 and the test
  // rejects it.
  RefusingPort() : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    auto* any = reinterpret_cast<sockaddr*>(&address);
    if (socket_ >= 0 && ::bind(socket_, any, size) == 0 && ::getsockname(socket_, any, &size) == 0)
      port_ = ntohs(address.sin_port);
  }
  ~RefusingPort() {
    if (socket_ >= 0) ::close(socket_);
  }
  // Not copyable, so the socket is closed exactly once.
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;
  int port() const { return port_; }

 private:
  int socket_;
  int port_ = 0;
};

}  // namespace

class TestStartup : public QObject {
  Q_OBJECT

 private slots:
  void init() { Prompt::scriptAnswers({}); }
  void cleanup() { Prompt::stopScripting(); }

  void standaloneOpensBookDb() {
    QTemporaryDir folder;
    schema::createSqliteFile(folder.filePath(QStringLiteral("Book.db")));
    // An empty editor is passed because these standalone starts are not expected to open the
    // link-settings dialog.
    const auto started = Startup(folder.path(), {}).run();
    QVERIFY(started.has_value());
    QCOMPARE(started->edition, Edition::Standalone);
    QCOMPARE(started->dialect(), db::Dialect::Sqlite);
    QVERIFY(started->database.isOpen());
    QCOMPARE(db::Query(started->database, QStringLiteral("SELECT count(*) FROM ReaderType WHERE ID = 1"))
                 .scalar()
                 .toInt(),
             1);
    QVERIFY(Prompt::takeShown().isEmpty());
  }

  void standaloneFailureEndsTheProgram_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << "missing";
    QTest::newRow("not a database") << "text";
    QTest::newRow("empty file") << "empty";
    QTest::newRow("a folder") << "folder";
  }
  void standaloneFailureEndsTheProgram() {
    QFETCH(QString, kind);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Book.db"));
    // Four ways Book.db can be unusable: absent, 2048 bytes of 'x', zero bytes, or a directory.
    if (kind == QLatin1String("folder")) QVERIFY(QDir().mkdir(path));
    if (kind == QLatin1String("text") || kind == QLatin1String("empty")) {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      if (kind == QLatin1String("text")) file.write(QByteArray(2048, 'x'));
    }
    // Listed before run so the test can show that a failed start creates no file, including a new
    // Book.db when none was there.
    const QStringList before =
        QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    QVERIFY(!Startup(folder.path(), {}).run().has_value());

    const QList<platform::ShownPrompt> shown = Prompt::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QStringLiteral("连接桌面数据库失败！系统将退出！"));
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    // An empty file must stay empty, so the failed open did not turn it into a database.
    if (kind == QLatin1String("empty")) QCOMPARE(QFileInfo(path).size(), 0);
  }

  // The file alone chooses the edition; "DataBaseType" decides nothing.
  void networkEditionConnectsWithAPasswordHoldingSeparators() {
    SHELL_REQUIRE_SERVER();
    QTemporaryDir folder;
    DbLinkSettings settings = shelltest::passwordLogin();
    settings.dataBaseType = QStringLiteral("Access");
    writeSettings(folder, settings);
    // A valid Book.db is present too, yet the network edition is chosen.
    schema::createSqliteFile(folder.filePath(QStringLiteral("Book.db")));

    const auto started = Startup(folder.path(), {}).run();
    QVERIFY(started.has_value());
    QCOMPARE(started->edition, Edition::Network);
    QVERIFY(started->database.isOpen());
    QVERIFY(started->database.isPostgres());
    QCOMPARE(started->settings.userId, shelltest::roleName());
    QVERIFY(Prompt::takeShown().isEmpty());
  }

  void wrongPasswordAsksAndNoGoesOnUnconnected() {
    SHELL_REQUIRE_SERVER();
    QTemporaryDir folder;
    DbLinkSettings settings = shelltest::passwordLogin();
    settings.password = QStringLiteral("wrong");
    writeSettings(folder, settings);
    // One No answers the reconnect question; in the network edition the start then goes on with an
    // unopened database instead of ending.
    Prompt::scriptAnswers({PromptAnswer::No});
    int dialogs = 0;

    const auto started = Startup(folder.path(), cancelDialog(&dialogs)).run();

    QVERIFY(started.has_value());
    QCOMPARE(started->edition, Edition::Network);
    QCOMPARE(started->dialect(), db::Dialect::Postgres);
    QVERIFY(!started->database.isOpen());
    // Answering No means the dialog is never opened.
    QCOMPARE(dialogs, 0);
    const QList<platform::ShownPrompt> shown = Prompt::takeShown();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].text.startsWith(kQuestion), qPrintable(shown[0].text));
    // The server's own text is kept in the question after the first line.
    QVERIFY2(shown[0].text.contains(QStringLiteral("password authentication failed")),
             qPrintable(shown[0].text));
    QCOMPARE(shown[0].title, QStringLiteral("提示"));
    QCOMPARE(shown[0].buttons, platform::PromptButtons::YesNo);
    QCOMPARE(shown[0].icon, platform::PromptIcon::Error);
  }

  // The question tells the operator in Chinese what went wrong, and keeps the server's or the
  // client library's own text on the line beneath for whoever looks after the server.
  void failedFirstConnectionIsToldInChinese_data() {
    QTest::addColumn<QString>("wrong");
    QTest::addColumn<QString>("told");
    const QString refused = QStringLiteral("数据库服务器拒绝了连接：请检查登录账户、用户密码和数据库名！");
    QTest::newRow("port nobody listens on")
        << "port" << QStringLiteral("无法连接数据库服务器：请检查服务器名，并确认数据库服务器已经启动！");
    QTest::newRow("database missing") << "database" << refused;
    QTest::newRow("password") << "password" << refused;
  }
  void failedFirstConnectionIsToldInChinese() {
    SHELL_REQUIRE_SERVER();
    QFETCH(QString, wrong);
    QFETCH(QString, told);
    QTemporaryDir folder;
    DbLinkSettings settings = shelltest::passwordLogin();
    // Held for the whole test, so the port keeps refusing until run has finished.
    const RefusingPort refusing;
    QVERIFY(refusing.port() > 0);
    // What the server's or the library's text names, in whichever language it is written.
    QString named = settings.userId;
    if (wrong == QLatin1String("port")) {
      // A refused port gets the "cannot reach the server" explanation, while a missing database
      // and a wrong password both get the "server refused" one.
      settings.dataSource = QStringLiteral("127.0.0.1:%1").arg(refusing.port());
      named = QString::number(refusing.port());
    } else if (wrong == QLatin1String("database")) {
      settings.dataBaseName = uniqueDatabaseName("nowhere");
      named = settings.dataBaseName;
    } else {
      settings.password = QStringLiteral("wrong");
    }
    writeSettings(folder, settings);
    Prompt::scriptAnswers({PromptAnswer::No});

    const auto started = Startup(folder.path(), {}).run();

    QVERIFY(started.has_value() && !started->database.isOpen());
    const QStringList lines = Prompt::lastText().split(QLatin1Char('\n'));
    // At least three lines: the question, the Chinese explanation, and the original text beneath.
    QVERIFY2(lines.size() >= 3, qPrintable(Prompt::lastText()));
    QCOMPARE(lines[0], QStringLiteral("数据库连接错误！是否现在重新设置！"));
    QCOMPARE(lines[1], told);
    // The original text is searched for the port number, database name or user name instead of
    // being compared whole.
    QVERIFY2(lines.mid(2).join(QLatin1Char('\n')).contains(named), qPrintable(Prompt::lastText()));
  }

  void correctedPasswordInTheDialogConnectsAndRewritesTheFile() {
    SHELL_REQUIRE_SERVER();
    QTemporaryDir folder;
    DbLinkSettings settings = shelltest::passwordLogin();
    settings.password = QStringLiteral("wrong");
    writeSettings(folder, settings);
    // First the dialog is confirmed with another wrong password: the question comes again.
    Prompt::scriptAnswers({PromptAnswer::Yes, PromptAnswer::Yes});
    int dialogs = 0;
    int round = 0;
    // round counts calls: the first call types another wrong password and the second the real one,
    // both through the real dialog, which writes the settings file.
    const Startup::LinkSettingsEditor wrongThenRight = [&](const QString& path) {
      return typePassword(folder.path(),
                          ++round == 1 ? QStringLiteral("still wrong") : shelltest::rolePassword(),
                          &dialogs)(path);
    };

    const auto started = Startup(folder.path(), wrongThenRight).run();

    QVERIFY(started.has_value());
    QVERIFY(started->database.isOpen());
    QCOMPARE(dialogs, 2);
    QCOMPARE(Prompt::takeShown().size(), 2);
    // The rewritten file holds the password encrypted with EncryptConfigString and keeps the user
    // id.
    const platform::IniFile file(settingsPath(folder));
    QCOMPARE(file.value(QStringLiteral("DataBase"), QStringLiteral("Password")),
             platform::EncryptConfigString(shelltest::rolePassword()));
    QCOMPARE(file.value(QStringLiteral("DataBase"), QStringLiteral("User ID")), shelltest::roleName());
  }

  void cancelledDialogEndsTheProgram() {
    SHELL_REQUIRE_SERVER();
    QTemporaryDir folder;
    DbLinkSettings settings = shelltest::passwordLogin();
    settings.password = QStringLiteral("wrong");
    writeSettings(folder, settings);
    Prompt::scriptAnswers({PromptAnswer::Yes});
    int dialogs = 0;
    // Yes opens the dialog; cancelling it ends the program with no result.
    QVERIFY(!Startup(folder.path(), cancelDialog(&dialogs)).run().has_value());
    QCOMPARE(dialogs, 1);
  }

  void timeOutOfLettersIsAFailedConnection() {
    SHELL_REQUIRE_SERVER();
    QTemporaryDir folder;
    DbLinkSettings settings = shelltest::passwordLogin();
    settings.connTimeOut = QStringLiteral("abc");
    writeSettings(folder, settings);
    Prompt::scriptAnswers({PromptAnswer::No});
    const auto started = Startup(folder.path(), {}).run();
    QVERIFY(started.has_value());
    QVERIFY(!started->database.isOpen());
    // A timeout that is not a number counts as a failed connection: the text right after the
    // question is the integer-conversion message, with no other explanation line.
    QCOMPARE(Prompt::lastText(), kQuestion + QStringLiteral("'abc' 不是有效的整数值"));
  }

  void osLoginCreatesAMissingDatabaseFromDBFile() {
    SHELL_REQUIRE_SOCKET();
    QTemporaryDir folder;
    const QString name = uniqueDatabaseName("New Book");
    // The script lives at DBFile/<name>.sql, and the name contains a space.
    writeScript(folder.filePath(QStringLiteral("DBFile/%1.sql").arg(name)), installationScript());
    writeOsLoginSettings(folder, name);

    const auto started = Startup(folder.path(), {}).run();

    const bool created = serverHolds(name);
    QVERIFY(started.has_value());
    QVERIFY(started->database.isOpen());
    QCOMPARE(db::Query(started->database, QStringLiteral("SELECT count(*) FROM ReaderType WHERE ID = 1"))
                 .scalar()
                 .toInt(),
             1);
    QCOMPARE(db::Query(started->database, QStringLiteral("SELECT current_database()")).scalar().toString(),
             name);
    QVERIFY(Prompt::takeShown().isEmpty());
    QVERIFY(created);
    // Once there, it is simply opened.
    const auto again = Startup(folder.path(), {}).run();
    QVERIFY(again.has_value() && again->database.isOpen());
    shelltest::dropDatabase(name);
  }

  // Nothing to create it from: the question shows the first failure; No ends the program.
  void osLoginWithoutScript_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("scriptBesides");
    QTest::newRow("no script") << uniqueDatabaseName("absent") << QString();
    // "../name" would lead to a script beside DBFile instead of inside it; one is placed there,
    // and it must not be used.
    QTest::newRow("name leading out of DBFile") << QStringLiteral("../%1").arg(uniqueDatabaseName("out"))
                                                << QStringLiteral("%1.sql").arg(uniqueDatabaseName("out"));
  }
  void osLoginWithoutScript() {
    SHELL_REQUIRE_SOCKET();
    QFETCH(QString, name);
    QFETCH(QString, scriptBesides);
    QTemporaryDir folder;
    if (!scriptBesides.isEmpty()) writeScript(folder.filePath(scriptBesides), installationScript());
    writeOsLoginSettings(folder, name);
    Prompt::scriptAnswers({PromptAnswer::No});

    // Here No ends the program, unlike the wrong-password case, where No goes on unconnected.
    QVERIFY(!Startup(folder.path(), {}).run().has_value());

    QVERIFY(!serverHolds(name));
    const QString text = Prompt::lastText();
    // The question carries the first failure, the server's "does not exist" text, since there is
    // no script to run.
    QVERIFY2(text.startsWith(kQuestion) && text.contains(QStringLiteral("does not exist")), qPrintable(text));
  }

  // A script that fails leaves no database behind and its own message in the question.
  void failingScriptLeavesNoDatabase() {
    SHELL_REQUIRE_SOCKET();
    QTemporaryDir folder;
    const QString name = uniqueDatabaseName("broken");
    writeScript(folder.filePath(QStringLiteral("DBFile/%1.sql").arg(name)),
                QStringLiteral("CREATE TABLE good (id integer);\n\nCREATE TABLE bad (id no_such_type);\n\n"));
    writeOsLoginSettings(folder, name);
    Prompt::scriptAnswers({PromptAnswer::No});

    QVERIFY(!Startup(folder.path(), {}).run().has_value());

    QVERIFY(!serverHolds(name));
    QVERIFY2(Prompt::lastText().contains(QStringLiteral("no_such_type")), qPrintable(Prompt::lastText()));
  }

  void scriptIsSplitIntoStatements() {
    QCOMPARE(shell::MissingDatabaseInstaller::splitScript(installationScript()),
             schema::completeScript(db::Dialect::Postgres));
    // CRLF line ends are accepted, trailing semicolons are dropped, and the semicolon inside 'x;y'
    // stays within statement B.
    QCOMPARE(shell::MissingDatabaseInstaller::splitScript(QStringLiteral("A;\r\n\r\nB 'x;y';\r\n\r\n")),
             QStringList({QStringLiteral("A"), QStringLiteral("B 'x;y'")}));
  }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"

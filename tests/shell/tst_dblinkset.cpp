/*
 * Tests the connection settings dialog against a DbConfig.ini written into a private temporary
 * folder. Each Dialog object writes its file first and then builds the dialog over it, so the
 * controls show what was loaded. The tests check the captions, how the loaded values are mapped
 * and clamped, how controls enable and disable, what btnSave writes and what btnCancel leaves
 * alone. The link test against the PostgreSQL test server runs only when that server is reachable.
 * init scripts the Prompt answers, so messages are recorded and read back through lastText() and
 * takeShown() instead of blocking.
 */
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include "ShellTestServer.h"
#include "platform/cipher/ConfigCipher.h"
#include "platform/prompt/Prompt.h"
#include "shell/startup/TFrmDBLinkSet.h"

using platform::Prompt;
using shell::DbLinkSettings;
using shell::TFrmDBLinkSet;

namespace {

// An empty array stands for a file that is missing or unreadable.
QByteArray readBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The dialog over a settings file of the given content, with typed access to its controls.
class Dialog {
 public:
  // The file is written before the dialog is built because the dialog reads it on construction.
  // folder_ is declared first, so it exists before the path and the dialog, and it is destroyed
  // after them.
  explicit Dialog(const QByteArray& content) {
    path_ = folder_.filePath(QStringLiteral("DbConfig.ini"));
    QFile file(path_);
    // If the open fails nothing is written, and the dialog meets a missing file.
    if (file.open(QIODevice::WriteOnly)) file.write(content);
    file.close();
    dialog_ = std::make_unique<TFrmDBLinkSet>(path_, folder_.path());
  }

  template <typename Widget>
  Widget* get(const char* name) const {
    auto* widget = dialog_->findChild<Widget*>(QString::fromLatin1(name));
    // qFatal aborts the whole run, because a misnamed control would otherwise crash on a null
    // pointer.
    if (!widget) qFatal("no control %s", name);
    return widget;
  }
  QComboBox* type() const { return get<QComboBox>("cmbDBType"); }
  QRadioButton* radio(int number) const {
    // E.g. 2 gives "rad_2".
    return get<QRadioButton>(QByteArray("rad_") + QByteArray::number(number));
  }
  void click(const char* button) const { get<QPushButton>(button)->click(); }
  TFrmDBLinkSet& dialog() { return *dialog_; }
  const QString& path() const { return path_; }

 private:
  // Private overload for built names; it forwards to the const char* lookup.
  template <typename Widget>
  Widget* get(const QByteArray& name) const {
    return get<Widget>(name.constData());
  }
  QTemporaryDir folder_;
  QString path_;
  std::unique_ptr<TFrmDBLinkSet> dialog_;
};

// Only the type, connection and time-out vary. The Password value is stored ciphered, and
// captionsAndFields expects it shown deciphered.
QByteArray settingsFile(const QString& type, const QString& connection, const QString& timeOut) {
  return QStringLiteral(
             "[DataBaseType]\nDataBaseType=%1\n[ConnDB]\nConnDBType=%2\nConnTimeOut=%3\n"
             "[DataBase]\nDataBaseName=Book\nUser ID=lib\nPassword=Hc5keEamhNdYV8Z=\n"
             "DataSource=server1\n")
      .arg(type, connection, timeOut)
      .toUtf8();
}

}  // namespace

class TestDbLinkSet : public QObject {
  Q_OBJECT

 private slots:
  void init() { Prompt::scriptAnswers({}); }
  void cleanup() { Prompt::stopScripting(); }

  void captionsAndFields() {
    Dialog form(settingsFile(QStringLiteral("SQLServer"), QStringLiteral("1"), QStringLiteral("45")));
    QCOMPARE(form.dialog().windowTitle(), QStringLiteral("更改服务器配置"));
    QCOMPARE(form.type()->count(), 3);
    QCOMPARE(form.type()->itemText(2), QStringLiteral("Oracle"));
    QCOMPARE(form.radio(1)->text(), QStringLiteral("方式一： SQLServer验证 命名管道"));
    QCOMPARE(form.radio(2)->text(), QStringLiteral("方式二： SQLServer验证 TCP/ IP"));
    QCOMPARE(form.radio(3)->text(), QStringLiteral("方式三： Windows身份验证"));
    QCOMPARE(form.get<QLineEdit>("edtDB")->text(), QStringLiteral("Book"));
    QCOMPARE(form.get<QLineEdit>("edtServerName")->text(), QStringLiteral("server1"));
    QCOMPARE(form.get<QLineEdit>("edtUser")->text(), QStringLiteral("lib"));
    QCOMPARE(form.get<QLineEdit>("edtPass")->text(), QStringLiteral("P@ss;word=1"));
    // The password box masks its text: eleven asterisks, one per character of the deciphered
    // password.
    QCOMPARE(form.get<QLineEdit>("edtPass")->displayText(), QString(11, QLatin1Char('*')));
    QCOMPARE(form.get<QSpinBox>("edtTimeOut")->value(), 45);
    QCOMPARE(form.get<QPushButton>("btnLinkTest")->text(), QStringLiteral("连接测试"));
    QCOMPARE(form.get<QPushButton>("btnSave")->text(), QStringLiteral("确定"));
    QCOMPARE(form.get<QPushButton>("btnCancel")->text(), QStringLiteral("取消"));
  }

  // Type names match in any case, and an unknown type falls back to SQLServer. A connection
  // outside 1 to 3 checks radio 2. A time-out outside the spin box's range is still shown as
  // stored, and one that is not a number shows 20.
  void selectionsFollowTheFile_data() {
    QTest::addColumn<QString>("storedType");
    QTest::addColumn<QString>("storedConnection");
    QTest::addColumn<QString>("storedTimeOut");
    QTest::addColumn<QString>("shownType");
    QTest::addColumn<int>("checkedRadio");
    QTest::addColumn<int>("shownTimeOut");
    QTest::newRow("SQL Server, 1") << "SQLServer"
                                   << "1"
                                   << "30"
                                   << "SQLServer" << 1 << 30;
    QTest::newRow("access in lower case, 3") << "access"
                                             << "3"
                                             << "15"
                                             << "Access" << 3 << 15;
    QTest::newRow("unknown type, 2") << "Oracle"
                                     << "2"
                                     << "30"
                                     << "SQLServer" << 2 << 30;
    QTest::newRow("unknown connection") << "SQLSERVER"
                                        << "7"
                                        << "30"
                                        << "SQLServer" << 2 << 30;
    QTest::newRow("time-out above the range") << "SQLServer"
                                              << "1"
                                              << "300"
                                              << "SQLServer" << 1 << 300;
    QTest::newRow("time-out below the range") << "SQLServer"
                                              << "1"
                                              << "5"
                                              << "SQLServer" << 1 << 5;
    QTest::newRow("time-out of letters") << "SQLServer"
                                         << "1"
                                         << "abc"
                                         << "SQLServer" << 1 << 20;
  }
  void selectionsFollowTheFile() {
    QFETCH(QString, storedType);
    QFETCH(QString, storedConnection);
    QFETCH(QString, storedTimeOut);
    QFETCH(QString, shownType);
    QFETCH(int, checkedRadio);
    QFETCH(int, shownTimeOut);
    Dialog form(settingsFile(storedType, storedConnection, storedTimeOut));
    QCOMPARE(form.type()->currentText(), shownType);
    for (int number = 1; number <= 3; ++number)
      QCOMPARE(form.radio(number)->isChecked(), number == checkedRadio);
    QCOMPARE(form.get<QSpinBox>("edtTimeOut")->value(), shownTimeOut);
    // Loading odd values never raises a message.
    QVERIFY(Prompt::takeShown().isEmpty());
  }

  // With no file at all the dialog shows SQLServer, rad_1 and 30.
  void missingFileShowsTheDefaults() {
    QTemporaryDir folder;
    TFrmDBLinkSet dialog(folder.filePath(QStringLiteral("DbConfig.ini")), folder.path());
    QCOMPARE(dialog.findChild<QComboBox*>(QStringLiteral("cmbDBType"))->currentText(),
             QStringLiteral("SQLServer"));
    QVERIFY(dialog.findChild<QRadioButton*>(QStringLiteral("rad_1"))->isChecked());
    QCOMPARE(dialog.findChild<QSpinBox*>(QStringLiteral("edtTimeOut"))->value(), 30);
  }

  void accessDisablesTheServerControls() {
    Dialog form(settingsFile(QStringLiteral("SQLServer"), QStringLiteral("1"), QStringLiteral("30")));
    auto* label = form.get<QLabel>("labDb");
    QCOMPARE(label->text(), QStringLiteral("数据库名："));
    // Switching to Access leaves only radio 3 and gives the label the path caption. Switching back
    // restores the server controls and the name caption.
    form.type()->setCurrentText(QStringLiteral("Access"));
    QVERIFY(!form.radio(1)->isEnabled());
    QVERIFY(!form.radio(2)->isEnabled());
    QVERIFY(form.radio(3)->isEnabled());
    QVERIFY(!form.get<QLineEdit>("edtServerName")->isEnabled());
    QCOMPARE(label->text(), QStringLiteral("数据库路径："));
    form.type()->setCurrentText(QStringLiteral("SQLServer"));
    QVERIFY(form.radio(1)->isEnabled() && form.radio(2)->isEnabled());
    QVERIFY(form.get<QLineEdit>("edtServerName")->isEnabled());
    QCOMPARE(label->text(), QStringLiteral("数据库名："));
  }

  void oracleIsRefused() {
    Dialog form(settingsFile(QStringLiteral("Access"), QStringLiteral("1"), QStringLiteral("30")));
    // Choosing Oracle shows the refusal and returns to SQLServer, even when the file said Access.
    form.type()->setCurrentText(QStringLiteral("Oracle"));
    QCOMPARE(Prompt::lastText(), QStringLiteral("当前系统暂时不支持此数据库类型！"));
    QCOMPARE(form.type()->currentText(), QStringLiteral("SQLServer"));
    QVERIFY(form.radio(1)->isEnabled());
    QCOMPARE(form.get<QLabel>("labDb")->text(), QStringLiteral("数据库名："));
  }

  void osLoginDisablesUserAndPassword() {
    Dialog form(settingsFile(QStringLiteral("SQLServer"), QStringLiteral("3"), QStringLiteral("30")));
    QVERIFY(!form.get<QLineEdit>("edtUser")->isEnabled());
    QVERIFY(!form.get<QLineEdit>("edtPass")->isEnabled());
    // Checking radio 1 re-enables the user and password boxes that radio 3 disabled.
    form.radio(1)->setChecked(true);
    QVERIFY(form.get<QLineEdit>("edtUser")->isEnabled());
    QVERIFY(form.get<QLineEdit>("edtPass")->isEnabled());
  }

  void saveWritesTheKeysInOrder() {
    // The stored connection 7 shows as radio 2, so ConnDBType is written as 2. stepBy(5) from 30
    // writes 35, and the typed password is written ciphered.
    Dialog form(settingsFile(QStringLiteral("SQLServer"), QStringLiteral("7"), QStringLiteral("30")));
    form.get<QLineEdit>("edtPass")->setText(QStringLiteral("abc"));
    form.get<QLineEdit>("edtServerName")->setText(QStringLiteral("db.example:5433"));
    form.get<QSpinBox>("edtTimeOut")->stepBy(5);
    form.click("btnSave");
    QCOMPARE(form.dialog().result(), int(QDialog::Accepted));
    QCOMPARE(readBytes(form.path()),
             QByteArray(
                 "[DataBaseType]\nDataBaseType=SQLServer\n[ConnDB]\nConnDBType=2\nConnTimeOut=35\n"
                 "[DataBase]\nDataBaseName=Book\nUser ID=lib\nPassword=LCFv\nDataSource=db.example:5433\n"));
    // The saved file must grant no read or write to group or others.
    QCOMPARE(QFile::permissions(form.path()) &
                 (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
             QFile::Permissions());
  }

  // What the file holds is what 确定 writes back unless the operator steps the time-out; a
  // step from a value the arrows cannot reach goes to the nearest end of 10 to 120.
  void timeOutIsKeptUnlessStepped_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("written");
    // Untouched values go back verbatim even outside 10 to 120. A step inside the range moves by
    // one (45 to 46) and stops at the top (120 stays 120). Letters load as 20 and are written as
    // 20.
    QTest::newRow("5 untouched") << "5" << 0 << "5";
    QTest::newRow("0 untouched") << "0" << 0 << "0";
    QTest::newRow("300 untouched") << "300" << 0 << "300";
    QTest::newRow("5 stepped up") << "5" << int(Qt::Key_Up) << "10";
    QTest::newRow("5 stepped down") << "5" << int(Qt::Key_Down) << "10";
    QTest::newRow("0 stepped up") << "0" << int(Qt::Key_Up) << "10";
    QTest::newRow("300 stepped down") << "300" << int(Qt::Key_Down) << "120";
    QTest::newRow("300 stepped up") << "300" << int(Qt::Key_Up) << "120";
    QTest::newRow("45 stepped up") << "45" << int(Qt::Key_Up) << "46";
    QTest::newRow("120 stepped up") << "120" << int(Qt::Key_Up) << "120";
    QTest::newRow("letters") << "abc" << 0 << "20";
  }
  void timeOutIsKeptUnlessStepped() {
    QFETCH(QString, stored);
    QFETCH(int, key);
    QFETCH(QString, written);
    Dialog form(settingsFile(QStringLiteral("SQLServer"), QStringLiteral("1"), stored));
    // The dialog must be the active window so that the key press reaches the focused spin box. Key
    // 0 means no key is pressed.
    form.dialog().show();
    QVERIFY(QTest::qWaitForWindowActive(&form.dialog()));
    auto* timeOut = form.get<QSpinBox>("edtTimeOut");
    if (key != 0) {
      timeOut->setFocus();
      QTest::keyClick(timeOut, Qt::Key(key));
    }
    QTest::mouseClick(form.get<QPushButton>("btnSave"), Qt::LeftButton);
    QCOMPARE(form.dialog().result(), int(QDialog::Accepted));
    QCOMPARE(DbLinkSettings::read(form.path()).connTimeOut, written);
    // The spin box text after saving matches what was written, so a kept out-of-range value still
    // shows as stored.
    QCOMPARE(timeOut->text(), written);
  }

  // Saving over a missing file creates it with the chosen connection.
  void saveCreatesTheFile() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("DbConfig.ini"));
    TFrmDBLinkSet dialog(path, folder.path());
    dialog.findChild<QRadioButton*>(QStringLiteral("rad_3"))->setChecked(true);
    dialog.findChild<QPushButton*>(QStringLiteral("btnSave"))->click();
    QCOMPARE(DbLinkSettings::read(path).connDbType, QStringLiteral("3"));
  }

  void cancelWritesNothing() {
    // The content holds odd values (connection 7, a time-out of letters) to show that cancelling
    // leaves even those byte for byte.
    const QByteArray content =
        settingsFile(QStringLiteral("SQLServer"), QStringLiteral("7"), QStringLiteral("abc"));
    Dialog form(content);
    form.get<QLineEdit>("edtPass")->setText(QStringLiteral("changed"));
    form.click("btnCancel");
    QCOMPARE(form.dialog().result(), int(QDialog::Rejected));
    QCOMPARE(readBytes(form.path()), content);
  }

  void linkTest() {
    SHELL_REQUIRE_SERVER();
    // The settings are saved with a wrong password, so the first test click fails on
    // authentication.
    DbLinkSettings settings = shelltest::passwordLogin();
    settings.password = QStringLiteral("wrong");
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("DbConfig.ini"));
    QVERIFY(settings.write(path));
    const QByteArray before = readBytes(path);
    TFrmDBLinkSet dialog(path, folder.path());
    auto* test = dialog.findChild<QPushButton*>(QStringLiteral("btnLinkTest"));

    test->click();
    const QString failure = Prompt::lastText();
    QVERIFY2(failure.startsWith(QStringLiteral("连接失败,请更改连接参数后重试！\n")), qPrintable(failure));
    // The failure text carries the server's own message after the fixed first line.
    QVERIFY2(failure.contains(QStringLiteral("password authentication failed")), qPrintable(failure));

    // After the right password is typed, the same button succeeds.
    dialog.findChild<QLineEdit*>(QStringLiteral("edtPass"))->setText(shelltest::rolePassword());
    test->click();
    QCOMPARE(Prompt::lastText(), QStringLiteral("连接成功！"));
    // Testing the link never saves: the file keeps its bytes from before the dialog opened.
    QCOMPARE(readBytes(path), before);
  }
};

QTEST_MAIN(TestDbLinkSet)
#include "tst_dblinkset.moc"

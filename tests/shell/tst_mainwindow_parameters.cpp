/*
 * Tests how the system parameters are read from the XTCS table into typed values with defaults,
 * and how the main form takes them up. Each data-driven case writes one row with setParameter,
 * runs SystemParameterLoader::load and picks the named field out of the result. The form tests
 * point LIBRARY_PROGRAM_DIR at a temporary folder holding a small picture and Config.ini, so the
 * configuration file and background picture they check live there. init resets the scripted prompt
 * answers to an empty list and removes Config.ini, and cleanup resets the shared ProgramValues, so
 * each test starts from defaults whatever the one before left.
 */
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include "platform/db/Query.h"
#include "platform/prompt/Prompt.h"
#include "shell/BackgroundMdiArea.h"
#include "shell/ConfigIniFile.h"
#include "shell/SystemParameterLoader.h"
#include "shell/TBookMainForm.h"
#include "support/TestDatabase.h"

using platform::Prompt;
using shell::ProgramValues;
using shell::SystemParameterLoader;

namespace {

// The old row is always deleted, and a new one is inserted only when text is valid, so passing an
// invalid QVariant leaves the parameter absent rather than stored as null; this is how the
// "missing" rows are made.
void setParameter(const db::Database& database, int number, const QVariant& text) {
  db::Query(database, QStringLiteral("DELETE FROM XTCS WHERE CSBH = :n"))
      .bind(QStringLiteral(":n"), number)
      .exec();
  if (text.isValid())
    db::Query(database, QStringLiteral("INSERT INTO XTCS (CSBH, CSSZ) VALUES (:n, :t)"))
        .bind(QStringLiteral(":n"), number)
        .bind(QStringLiteral(":t"), text)
        .exec();
}

// Truncates and writes the bytes exactly as given, with no line-ending conversion, so each test
// chooses CRLF or LF itself.
void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

}  // namespace

class TestMainWindowParameters : public QObject {
  Q_OBJECT

  QTemporaryDir folder_;
  // Both paths sit in the same temporary folder that initTestCase exports as LIBRARY_PROGRAM_DIR.
  QString config() const { return folder_.filePath(QStringLiteral("Config.ini")); }
  QString picture() const { return folder_.filePath(QStringLiteral("back.png")); }

 private slots:
  void initTestCase() {
    // Set before any form or ConfigIniFile is created, because the ConfigIniFile built without a
    // path later in this suite reads the Config.ini in this folder.
    qputenv("LIBRARY_PROGRAM_DIR", folder_.path().toLocal8Bit());
    // A tiny solid image is enough to give the tests a file that loads as a picture.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QVERIFY(image.save(picture()));
  }
  void init() {
    Prompt::scriptAnswers({});
    // Removed before every test, so the BackImage entry written by the loading test cannot reach
    // the test that checks Config.ini is not created.
    QFile::remove(config());
  }
  // ProgramValues::current() is shared by the whole process; without this reset, parameters loaded
  // by one test, such as BookFinePerDay 0.13, would still be there when the next test checks its
  // defaults.
  void cleanup() { ProgramValues::current().reset(); }

  // Every case runs on both engines; each row gives the XTCS number written, the stored value
  // (invalid means no row), the SystemParameters field read back and its expected value.
  void parametersConvertWithDefaults_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("number");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("expected");
    // An invalid QVariant, which setParameter turns into no row at all.
    const QVariant missing;
    for (const char* engine : {"sqlite", "postgres"}) {
      // Row names read like "sqlite:fee"; the engine is the first column of every row and is not
      // fetched by the test body itself.
      auto row = [engine](const char* name) -> QTestData& {
        return QTest::addRow("%s:%s", engine, name) << QString::fromLatin1(engine);
      };
      row("fine with blanks") << 2 << QVariant(QStringLiteral(" 0.5 ")) << "BookFinePerDay" << QVariant(0.5);
      // 0.125 must become 0.13, so the fine is rounded half up to two places; rounding half to
      // even would give 0.12.
      row("fine rounded half up") << 3 << QVariant(QStringLiteral("0.125")) << "PeriodicalFinePerDay"
                                  << QVariant(0.13);
      // Text that is not a number falls back to 0.0 without an error, since the test still
      // requires result.error to be empty.
      row("fine in letters") << 2 << QVariant(QStringLiteral("abc")) << "BookFinePerDay" << QVariant(0.0);
      row("fee") << 0 << QVariant(QStringLiteral(" 12.5")) << "CardFee" << QVariant(12.5);
      row("fee missing") << 0 << missing << "CardFee" << QVariant(0.0);
      row("validity") << 1 << QVariant(QStringLiteral(" 3 ")) << "CardValidityYears" << QVariant(3);
      row("validity missing") << 1 << missing << "CardValidityYears" << QVariant(1);
      row("validity fraction") << 1 << QVariant(QStringLiteral("1.5")) << "CardValidityYears" << QVariant(1);
      // Unlike the numeric values, the company name keeps its surrounding blanks.
      row("supplier untrimmed") << 91 << QVariant(QStringLiteral(" 某公司 ")) << "CompanyName"
                                << QVariant(QStringLiteral(" 某公司 "));
      // A missing telephone must equal whatever a default-constructed SystemParameters holds, so
      // the test does not depend on that default's value.
      row("telephone missing") << 93 << missing << "CompanyTelephone"
                               << QVariant(shell::SystemParameters().CompanyTelephone);
    }
  }
  void parametersConvertWithDefaults() {
    QFETCH(int, number);
    QFETCH(QVariant, stored);
    QFETCH(QString, field);
    QFETCH(QVariant, expected);
    LIBRARY_TEST_DATABASE(fixture);
    setParameter(fixture.database(), number, stored);
    // load reports problems in result.error instead of failing; an empty error here means the
    // connection was used.
    const SystemParameterLoader::Result result = SystemParameterLoader::load(fixture.database());
    QCOMPARE(result.error, QString());
    const shell::SystemParameters& p = result.parameters;
    // The fields are gathered by name so that the data column can choose which one to compare.
    const QHash<QString, QVariant> values = {{QStringLiteral("CardFee"), p.CardFee},
                                             {QStringLiteral("CardValidityYears"), p.CardValidityYears},
                                             {QStringLiteral("BookFinePerDay"), p.BookFinePerDay},
                                             {QStringLiteral("PeriodicalFinePerDay"), p.PeriodicalFinePerDay},
                                             {QStringLiteral("CompanyName"), p.CompanyName},
                                             {QStringLiteral("CompanyTelephone"), p.CompanyTelephone}};
    QCOMPARE(values.value(field), expected);
  }

  // Without an open database, load still returns the default-constructed parameters, for example
  // CardValidityYears 1, alongside its message in error.
  void noConnectionKeepsEveryDefault() {
    const SystemParameterLoader::Result result = SystemParameterLoader::load(db::Database());
    QCOMPARE(result.error, QStringLiteral("数据库没有连接！"));
    QCOMPARE(result.parameters.CardValidityYears, 1);
    QCOMPARE(result.parameters.CompanyName, shell::SystemParameters().CompanyName);
  }

  void firstShowingLoadsAfterASecondWithoutBlocking_data() { testsupport::addEngineRows(); }
  void firstShowingLoadsAfterASecondWithoutBlocking() {
    LIBRARY_TEST_DATABASE(fixture);
    setParameter(fixture.database(), 2, QStringLiteral("0.125"));
    // The configuration names the background picture and uses CRLF line ends, which the reader
    // must accept.
    writeFile(config(), "[XTInfo]\r\nBackImage=" + picture().toUtf8() + "\r\n");
    shell::TBookMainForm form(ProgramValues::current(), fixture.database(), shell::Edition::Standalone,
                              QStringLiteral("实验图书馆"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Right after showing, nothing has loaded yet: the fine is still 0.0 and no picture is set, so
    // loading happens after the window is exposed rather than inside show.
    QCOMPARE(ProgramValues::current().parameters.BookFinePerDay, 0.0);
    QVERIFY(!form.mdiArea()->hasPicture());
    // The supplier shown before the parameters arrive is the one they name.
    QCOMPARE(form.statusPanelText(2), QStringLiteral("图书管理系统开发组 www.example.com"));
    // Polls for up to 3000 ms while events are processed, so the stored 0.125 must arrive as 0.13
    // through a later event rather than a blocking call in show.
    QTRY_COMPARE_WITH_TIMEOUT(ProgramValues::current().parameters.BookFinePerDay, 0.13, 3000);
    QVERIFY(form.mdiArea()->hasPicture());
    QCOMPARE(form.statusPanelText(2), QStringLiteral("图书管理系统开发组 www.example.com"));
    // A successful load shows no prompt.
    QCOMPARE(Prompt::takeShown().size(), 0);
    // The title appends 图书管理系统 to the library name given to the constructor, while panel 0 shows
    // the name alone.
    QCOMPARE(form.windowTitle(), QStringLiteral("实验图书馆图书管理系统"));
    QCOMPARE(form.statusPanelText(0), QStringLiteral("实验图书馆"));
  }

  void backgroundPictureIsRememberedOnlyInAnExistingConfigFile() {
    // An unopened Database makes every parameter load fail.
    shell::TBookMainForm form(ProgramValues::current(), db::Database(), shell::Edition::Standalone,
                              QString());
    form.loadStartValues();  // no connection: the platform's message, defaults kept
    QCOMPARE(Prompt::takeShown().size(), 1);
    QCOMPARE(ProgramValues::current().parameters.CardValidityYears, 1);

    // The picture is applied even when no Config.ini exists, but no file is created to remember
    // it.
    QVERIFY(form.changeBackgroundPicture(picture()));
    QVERIFY(form.mdiArea()->hasPicture());
    QVERIFY(!QFile::exists(config()));

    // Now an existing file holding an unrelated key, so the test can show that writing BackImage
    // keeps other entries.
    writeFile(config(), "[XTInfo]\nLoginCode=Admin\n");
    const QString notAPicture = folder_.filePath(QStringLiteral("notes.png"));
    writeFile(notAPicture, "not a picture");
    // A file that is not an image is refused with a single prompt and is not recorded in
    // Config.ini.
    QVERIFY(!form.changeBackgroundPicture(notAPicture));
    QCOMPARE(Prompt::takeShown().size(), 1);
    // This reader is built before the successful change, yet it sees the value written afterwards,
    // so read does not work from a snapshot taken at construction.
    const shell::ConfigIniFile file;
    QCOMPARE(file.read(QStringLiteral("BackImage")), QString());
    QVERIFY(form.changeBackgroundPicture(picture()));
    QCOMPARE(file.read(QStringLiteral("BackImage")), picture());
    QCOMPARE(file.read(QStringLiteral("LoginCode")), QStringLiteral("Admin"));
  }

  // Names are matched case-sensitively: dwmc and cxrq map to ReportUnitName and ReportQueryDate,
  // while uppercase DWMC finds nothing.
  void reportVariablesAreMatchedExactly() {
    ProgramValues& values = ProgramValues::current();
    values.ReportUnitName = QStringLiteral("实验图书馆");
    values.ReportQueryDate = QStringLiteral("2024年01月01日 至 2024年01月31日");
    QCOMPARE(values.reportVariable(QStringLiteral("dwmc")),
             std::optional<QString>(QStringLiteral("实验图书馆")));
    QCOMPARE(values.reportVariable(QStringLiteral("cxrq")), std::optional<QString>(values.ReportQueryDate));
    QCOMPARE(values.reportVariable(QStringLiteral("DWMC")), std::nullopt);
  }
};

QTEST_MAIN(TestMainWindowParameters)
#include "tst_mainwindow_parameters.moc"

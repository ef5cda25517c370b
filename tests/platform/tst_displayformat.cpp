/*
 * Checks DisplayFormat's pattern formatting of doubles, which QVariant values it formats, and how
 * platform::isNumber splits numeric from other QVariant types. In the patterns 0 is a required
 * digit, # an optional one and a comma asks for thousands grouping, while an empty pattern gives
 * the shortest text. Halves round away from zero as the decimal written value does, so binary
 * noise does not tip a result.
 */
#include <QTest>

#include "platform/model/DisplayFormat.h"
#include "platform/model/NumericValue.h"

using platform::DisplayFormat;

class TestDisplayFormat : public QObject {
  Q_OBJECT

 private slots:
  void numbers_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<double>("number");
    QTest::addColumn<QString>("text");
    QTest::newRow("0.## one decimal") << "0.##" << 2.5 << "2.5";
    QTest::newRow("0.## money with cents") << "0.##" << 12.5 << "12.5";
    QTest::newRow("0.## whole number") << "0.##" << 2.0 << "2";
    // 2.345 has no exact binary form; it still rounds up, as its written decimal does.
    QTest::newRow("0.## rounds the decimal half up") << "0.##" << 2.345 << "2.35";
    QTest::newRow("0.## rounds up past the half") << "0.##" << 2.346 << "2.35";
    QTest::newRow("0.## rounds down") << "0.##" << 2.344 << "2.34";
    // The double nearest 1.005 lies just below it, yet the result is 1.01, so rounding follows the
    // decimal form.
    QTest::newRow("0.## half up on the decimal form") << "0.##" << 1.005 << "1.01";
    // 9.999 rounds to 10.00, and with only optional places both zeros and the point drop.
    QTest::newRow("0.## carries into the integer") << "0.##" << 9.999 << "10";
    QTest::newRow("0.## negative") << "0.##" << -2.345 << "-2.35";
    QTest::newRow("0.## negative below one") << "0.##" << -0.5 << "-0.5";
    // A negative that rounds to zero prints 0, with no minus sign.
    QTest::newRow("0.## small negative is zero") << "0.##" << -0.001 << "0";
    QTest::newRow("0.## below one") << "0.##" << 0.05 << "0.05";
    QTest::newRow("0.## large") << "0.##" << 123456789.125 << "123456789.13";
    QTest::newRow("0.## float sum noise") << "0.##" << (0.1 + 0.2) << "0.3";
    QTest::newRow("0.## tiny") << "0.##" << 1e-20 << "0";
    QTest::newRow("0.00 keeps zeros") << "0.00" << 2.0 << "2.00";
    QTest::newRow("0 rounds to whole") << "0" << 2.5 << "3";
    // # drops a zero integer part, yet a value of zero still prints 0.
    QTest::newRow("#.## drops the leading zero") << "#.##" << 0.5 << ".5";
    QTest::newRow("#.## zero") << "#.##" << 0.0 << "0";
    QTest::newRow("thousands") << "#,##0.00" << 1234567.891 << "1,234,567.89";
    QTest::newRow("thousands with fixed cents") << "#,##0.00" << 1234567.5 << "1,234,567.50";
    QTest::newRow("thousands below a thousand") << "#,##0.00" << 999.0 << "999.00";
    QTest::newRow("no format: shortest text") << "" << 0.1 << "0.1";
    QTest::newRow("no format: whole number") << "" << 3.0 << "3";
    // 0.1 + 0.2 is 0.30000000000000004 as a double; fifteen significant digits hide the noise.
    QTest::newRow("no format: float sum noise kept to 15 digits") << "" << (0.1 + 0.2) << "0.3";
  }
  void numbers() {
    QFETCH(QString, pattern);
    QFETCH(double, number);
    QFETCH(QString, text);
    QCOMPARE(DisplayFormat(pattern).format(number), text);
  }

  void values_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("formatted");
    QTest::addColumn<QString>("text");
    QTest::newRow("double") << QVariant(2.345) << true << "2.35";
    QTest::newRow("integer") << QVariant(7) << true << "7";
    QTest::newRow("64-bit integer") << QVariant(qlonglong(1) << 40) << true << "1099511627776";
    // Text holding a number is formatted as that number, and spaces around it are ignored.
    QTest::newRow("numeric text (PostgreSQL numeric)") << QVariant(QStringLiteral("12.50")) << true << "12.5";
    QTest::newRow("numeric text with spaces") << QVariant(QStringLiteral(" 3 ")) << true << "3";
    QTest::newRow("plain text") << QVariant(QStringLiteral("abc")) << false << "";
    QTest::newRow("null") << QVariant() << false << "";
    // A null value of type double is not formatted, though its type is numeric.
    QTest::newRow("null number") << QVariant(QMetaType(QMetaType::Double)) << false << "";
    QTest::newRow("empty text") << QVariant(QString()) << false << "";
    QTest::newRow("date") << QVariant(QDate(2024, 1, 2)) << false << "";
  }
  void values() {
    QFETCH(QVariant, value);
    QFETCH(bool, formatted);
    QFETCH(QString, text);
    const DisplayFormat format(QStringLiteral("0.##"));
    QCOMPARE(format.canFormat(value), formatted);
    QCOMPARE(format.format(value), text);
    // With no pattern, canFormat is false for every row, numbers included.
    QVERIFY(!DisplayFormat().canFormat(value));
  }

  // Numbers are what sheets write as numbers and reports format; texts, booleans and dates
  // are not, even when a text reads as a number.
  void numberTypes_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("number");
    QTest::newRow("int") << QVariant(1) << true;
    QTest::newRow("unsigned") << QVariant(1u) << true;
    QTest::newRow("long long") << QVariant(qlonglong(1)) << true;
    QTest::newRow("short") << QVariant::fromValue(short(1)) << true;
    QTest::newRow("long") << QVariant::fromValue(1L) << true;
    QTest::newRow("double") << QVariant(1.5) << true;
    QTest::newRow("float") << QVariant(1.5f) << true;
    // A null double is not a number even though its type is.
    QTest::newRow("null double") << QVariant(QMetaType(QMetaType::Double)) << false;
    QTest::newRow("bool") << QVariant(true) << false;
    // isNumber looks at the type only, so numeric text that canFormat accepts is not a number
    // here.
    QTest::newRow("numeric text") << QVariant(QStringLiteral("1")) << false;
    QTest::newRow("date") << QVariant(QDate(2024, 1, 2)) << false;
  }
  void numberTypes() {
    QFETCH(QVariant, value);
    QFETCH(bool, number);
    QCOMPARE(platform::isNumber(value), number);
  }
};

QTEST_GUILESS_MAIN(TestDisplayFormat)
#include "tst_displayformat.moc"

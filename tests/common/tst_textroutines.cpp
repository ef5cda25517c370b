/*
 * Data-driven QTest cases that pin the behaviour of the shared text and number helpers: literal
 * replacement, padding, splitting, left and right slices, non-ASCII detection, integer, real and
 * amount parsing, half-up rounding and rounded formatting. Each `_data` slot declares named
 * columns and adds rows. The slot of the same name then runs once per row, fetches those columns
 * and compares the helper's result with the expected value. No application object is built, so
 * none of these helpers may need widgets or an event loop.
 */
#include <QTest>

#include "common/NumberRoutines.h"
#include "common/TextRoutines.h"

using namespace common;

class TestTextRoutines : public QObject {
  Q_OBJECT

 private slots:
  // The rows pin replacement as literal, case-sensitive and single-pass from left to right. In
  // "aa", each "a" becomes "aa" once, giving "aaaa"; the text just inserted is not searched again,
  // so the result cannot keep growing.
  void replaceAllText_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("oldPart");
    QTest::addColumn<QString>("newPart");
    QTest::addColumn<QString>("expected");
    // Spaces are kept on both sides. The source already has one space around "[作者]" and the new
    // part brings its own, so "and  ZZMC  like" has two spaces on each side.
    QTest::newRow("bracketed caption keeps the operator after it") << "[书名]='a' and [作者] like 'b%'"
                                                                   << "[作者]"
                                                                   << " ZZMC "
                                                                   << "[书名]='a' and  ZZMC  like 'b%'";
    QTest::newRow("every occurrence") << "a+a+a"
                                      << "a"
                                      << "bb"
                                      << "bb+bb+bb";
    QTest::newRow("replaced text not searched again") << "aa"
                                                      << "a"
                                                      << "aa"
                                                      << "aaaa";
    QTest::newRow("case-sensitive") << "Code code"
                                    << "code"
                                    << "X"
                                    << "Code X";
    QTest::newRow("not found") << "abc"
                               << "x"
                               << "y"
                               << "abc";
    QTest::newRow("removal") << "a, b, c"
                             << ", "
                             << ""
                             << "abc";
    // An empty search text inserts nothing between characters; the source comes back unchanged.
    QTest::newRow("empty search text leaves the source") << "abc"
                                                         << ""
                                                         << "-"
                                                         << "abc";
  }
  void replaceAllText() {
    QFETCH(QString, source);
    QFETCH(QString, oldPart);
    QFETCH(QString, newPart);
    QFETCH(QString, expected);
    // QFETCH names and types must match the addColumn calls exactly, or QTest fails the row
    // instead of comparing.
    QCOMPARE(ReplaceAllText(source, oldPart, newPart), expected);
  }

  void padding_data() {
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    // The helpers run while the rows are built, so each row carries a finished string and the test
    // slot only compares.
    QTest::newRow("zero pad") << ZeroPadInt(7, 4) << "0007";
    QTest::newRow("zero pad exact width") << ZeroPadInt(1234, 4) << "1234";
    // The width is a minimum: a five-digit number at width 4 is kept whole, not cut.
    QTest::newRow("longer number stays whole") << ZeroPadInt(12345, 4) << "12345";
    QTest::newRow("pad behind") << PadText("ab", 4, QLatin1Char('*'), false) << "ab**";
    QTest::newRow("pad in front") << PadText("ab", 4, QLatin1Char('*'), true) << "**ab";
    QTest::newRow("long enough") << PadText("abcde", 4, QLatin1Char('*'), true) << "abcde";
    // Width is counted in characters, not encoded bytes. Two CJK characters count as 2, so two
    // blanks bring the text to width 4.
    QTest::newRow("characters, not bytes") << PadText("图书", 4, QLatin1Char(' '), false) << "图书  ";
  }
  void padding() {
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
  }

  void splitText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("parts");
    QTest::newRow("empty") << "" << QStringList();
    QTest::newRow("one part") << "a" << QStringList{"a"};
    // Empty parts in the middle are kept, but one trailing separator adds no empty part. So
    // "a,,b," gives three parts, "," gives a single empty part, and "" gives an empty list.
    QTest::newRow("empty middle, separator at the end") << "a,,b," << QStringList{"a", "", "b"};
    QTest::newRow("separator at the start") << ",a" << QStringList{"", "a"};
    QTest::newRow("separator alone") << "," << QStringList{""};
  }
  void splitText() {
    QFETCH(QString, text);
    QFETCH(QStringList, parts);
    QCOMPARE(SplitText(text, QLatin1Char(',')), parts);
  }

  void leftAndRight() {
    QCOMPARE(LeftText("000102", 4), QStringLiteral("0001"));
    QCOMPARE(RightText("000102", 2), QStringLiteral("02"));
    QCOMPARE(LeftText("ab", 5), QStringLiteral("ab"));
    QCOMPARE(RightText("ab", 5), QStringLiteral("ab"));
    QCOMPARE(RightText("中文书名", 2), QStringLiteral("书名"));
    // A count of 0 gives an empty string. Counts past the length return the whole text instead of
    // failing.
    QCOMPARE(LeftText("ab", 0), QString());
  }

  void doubleByteChars_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("ascii") << "BarCode ~" << false;
    QTest::newRow("chinese") << "条形码" << true;
    QTest::newRow("mixed") << "ISBN号" << true;
    // Any character outside ASCII counts, so a single accented Latin letter is enough to make the
    // result true.
    QTest::newRow("latin-1") << "é" << true;
  }
  void doubleByteChars() {
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(HasDoubleByteChars(text), expected);
  }

  // One text feeds both predicates. Blanks around the text are trimmed, and the rest must be plain
  // ASCII decimal. Hex, comma separators, nan/inf and out-of-range values are rejected, and the
  // integer check also requires int range.
  void numberTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("integer");
    QTest::addColumn<bool>("real");
    QTest::newRow("empty") << "" << false << false;
    QTest::newRow("blank") << "  " << false << false;
    QTest::newRow("digits") << "42" << true << true;
    QTest::newRow("signed") << "-3" << true << true;
    QTest::newRow("plus") << "+7" << true << true;
    QTest::newRow("blanks around") << " 12 " << true << true;
    QTest::newRow("fraction") << "1.5" << false << true;
    QTest::newRow("fraction without leading digit") << ".5" << false << true;
    QTest::newRow("exponent") << "1e3" << false << true;
    QTest::newRow("digits then letters") << "12ab" << false << false;
    QTest::newRow("largest int") << "2147483647" << true << true;
    // 2147483647 is the largest 32-bit int; one more fails the integer check but still reads as a
    // real.
    QTest::newRow("past int") << "2147483648" << false << true;
    QTest::newRow("hexadecimal") << "0x10" << false << false;
    QTest::newRow("pascal hexadecimal") << "$10" << false << false;
    QTest::newRow("comma decimal") << "1,5" << false << false;
    QTest::newRow("thousands") << "1,000.5" << false << false;
    QTest::newRow("nan") << "nan" << false << false;
    QTest::newRow("inf") << "inf" << false << false;
    QTest::newRow("negative infinity") << "-inf" << false << false;
    // 1e400 overflows a double, so it is refused even as a real rather than read as infinity.
    QTest::newRow("overflow") << "1e400" << false << false;
    QTest::newRow("full-width digits") << "１２" << false << false;
  }
  void numberTexts() {
    QFETCH(QString, text);
    QFETCH(bool, integer);
    QFETCH(bool, real);
    QCOMPARE(IsIntegerText(text), integer);
    QCOMPARE(IsFloatText(text), real);
  }

  // A text that does not parse, or that names a non-finite value, reads as 0.0, the same value as
  // a real zero.
  void floatTextValue() {
    QCOMPARE(FloatTextValue(" 12.5 "), 12.5);
    QCOMPARE(FloatTextValue("abc"), 0.0);
    QCOMPARE(FloatTextValue("nan"), 0.0);
  }

  // An amount of money is a number no library's money reaches; larger ones would make every
  // sum over them overflow.
  void amountTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("amount");
    QTest::addColumn<double>("value");
    // The bound applies to the absolute value: 999999999999.99 passes, while 1e12 and -1e12 fail.
    // A refused text reads as 0.0.
    QTest::newRow("fine") << " 0.3 " << true << 0.3;
    QTest::newRow("negative") << "-12.5" << true << -12.5;
    QTest::newRow("just below the bound") << "999999999999.99" << true << 999999999999.99;
    QTest::newRow("the bound") << "1e12" << false << 0.0;
    QTest::newRow("negative bound") << "-1000000000000" << false << 0.0;
    QTest::newRow("largest double") << "1e308" << false << 0.0;
    QTest::newRow("overflow") << "1e400" << false << 0.0;
    QTest::newRow("letters") << "abc" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("thousands separator") << "1,000" << false << 0.0;
  }
  void amountTexts() {
    QFETCH(QString, text);
    QFETCH(bool, amount);
    QFETCH(double, value);
    QCOMPARE(IsAmountText(text), amount);
    QCOMPARE(AmountTextValue(text), value);
    // `read` starts at 0.0 and is checked only when the text is an amount, so these rows leave
    // open what a failed ReadAmountText writes to it.
    double read = 0.0;
    QCOMPARE(ReadAmountText(text, &read), amount);
    if (amount) QCOMPARE(read, value);
  }

  // Halves, the negative side, and decimals a double holds just below or above the half.
  void roundHalfUp_data() {
    QTest::addColumn<int>("digits");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");
    // Digits come first, then the value. Halves go toward positive infinity, so -0.125 gives -0.12
    // and -2.5 gives -2.0. Values whose binary form falls just under the half, such as 1.005 and
    // 2.675, must still round up as written.
    QTest::newRow("half at two digits") << 2 << 0.125 << 0.13;
    QTest::newRow("negative half goes up") << 2 << -0.125 << -0.12;
    QTest::newRow("half at no digits") << 0 << 2.5 << 3.0;
    QTest::newRow("negative half at no digits") << 0 << -2.5 << -2.0;
    QTest::newRow("below the half") << 2 << 1.234 << 1.23;
    QTest::newRow("above the half") << 2 << 1.236 << 1.24;
    QTest::newRow("negative beyond the half rounds down") << 2 << -2.347 << -2.35;
    QTest::newRow("negative half written 2.345") << 2 << -2.345 << -2.34;
    QTest::newRow("2.345 held above the half") << 2 << 2.345 << 2.35;
    QTest::newRow("2.675 held below the half") << 2 << 2.675 << 2.68;
    QTest::newRow("1.005 held below the half") << 2 << 1.005 << 1.01;
    // 0.1 + 0.2 is held as 0.30000000000000004 and must still come out as 0.3 at one digit.
    QTest::newRow("sum carrying binary noise") << 1 << (0.1 + 0.2) << 0.3;
    QTest::newRow("already exact") << 2 << 3.5 << 3.5;
    QTest::newRow("four digits") << 4 << 3.14159 << 3.1416;
    QTest::newRow("tiny rounds to zero") << 2 << 0.004 << 0.0;
    QTest::newRow("tiny half rounds to a cent") << 2 << 0.005 << 0.01;
    QTest::newRow("large amount") << 2 << 123456789.125 << 123456789.13;
    QTest::newRow("zero") << 2 << 0.0 << 0.0;
  }
  void roundHalfUp() {
    QFETCH(int, digits);
    QFETCH(double, value);
    QFETCH(double, expected);
    // QCOMPARE compares doubles fuzzily, so each row checks the rounded decimal value rather than
    // exact bit patterns.
    QCOMPARE(RoundHalfUp(digits, value), expected);
  }

  void formatRounded_data() {
    QTest::addColumn<int>("digits");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    // At most two decimals are shown even when more digits are asked for: 4 digits on 3.14159
    // gives "3.14". Trailing zeros go, so 2.0 shows as "2" and 0.5 as "0.5".
    QTest::newRow("cut to two after the point") << 4 << 3.14159 << "3.14";
    QTest::newRow("whole number has no point") << 2 << 2.0 << "2";
    QTest::newRow("one decimal") << 2 << 0.5 << "0.5";
    QTest::newRow("rounded first") << 2 << 2.675 << "2.68";
    QTest::newRow("no thousands separator") << 2 << 1234567.891 << "1234567.89";
    // Very small and very large values are written in plain notation, never with an exponent.
    QTest::newRow("tiny number without exponent") << 12 << 1.5e-10 << "0.00";
    QTest::newRow("huge number without exponent") << 0 << 1e20 << "100000000000000000000";
    // Half-up toward positive infinity: -1.25 at one digit becomes -1.2.
    QTest::newRow("negative") << 1 << -1.25 << "-1.2";
    // A non-finite value formats as an empty string.
    QTest::newRow("infinity") << 2 << qInf() << "";
    QTest::newRow("not a number") << 2 << qQNaN() << "";
  }
  void formatRounded() {
    QFETCH(int, digits);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(FormatRounded(digits, value), expected);
  }
};

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_APPLESS_MAIN(TestTextRoutines)
#include "tst_textroutines.moc"

#include "app/Validators.h"

#include <QTest>

#include <climits>

// The pure checks and conversions behind the typed fields.
class TestValidators : public QObject {
    Q_OBJECT
private slots:
    void validators_data();
    void validators();
    void leadingInt_data();
    void leadingInt();
    void leadingDecimal_data();
    void leadingDecimal();
};

void TestValidators::validators_data() {
    QTest::addColumn<QString>("validator");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");

    QTest::newRow("int empty") << "int"
                               << "" << true;
    QTest::newRow("int digits and minus") << "int"
                                          << "-0123456789" << true;
    QTest::newRow("int misplaced minus still only allowed chars") << "int"
                                                                  << "12-3" << true;
    QTest::newRow("int point") << "int"
                               << "1.5" << false;
    QTest::newRow("int plus") << "int"
                              << "+5" << false;
    QTest::newRow("int blank") << "int"
                               << " 5" << false;
    QTest::newRow("int letter") << "int"
                                << "5a" << false;
    QTest::newRow("int arabic digit") << "int" << QString(QChar(0x0665)) << false;

    QTest::newRow("dec empty") << "dec"
                               << "" << true;
    QTest::newRow("dec signs and point") << "dec"
                                         << "+-0123456789." << true;
    QTest::newRow("dec exponent") << "dec"
                                  << "1e5" << false;
    QTest::newRow("dec comma") << "dec"
                               << "1,5" << false;

    QTest::newRow("date empty") << "date"
                                << "" << true;
    QTest::newRow("date slashes") << "date"
                                  << "12/31/2030" << true;
    QTest::newRow("date dashes") << "date"
                                 << "01-01-1900" << true;
    QTest::newRow("date backslashes") << "date"
                                      << "01\\02\\2001" << true;
    QTest::newRow("date mixed separators") << "date"
                                           << "1-2\\2001" << true;
    QTest::newRow("date day not checked against month") << "date"
                                                        << "2/30/2001" << true;
    QTest::newRow("date extra part ignored") << "date"
                                             << "1/2/2001/99" << true;
    QTest::newRow("date time after year") << "date"
                                          << "1/2/2001 10:30" << true;
    QTest::newRow("date month 0") << "date"
                                  << "0/10/2000" << false;
    QTest::newRow("date month 13") << "date"
                                   << "13/01/2000" << false;
    QTest::newRow("date day 0") << "date"
                                << "1/0/2000" << false;
    QTest::newRow("date day 32") << "date"
                                 << "1/32/2000" << false;
    QTest::newRow("date year 1899") << "date"
                                    << "1/1/1899" << false;
    QTest::newRow("date year 2031") << "date"
                                    << "1/1/2031" << false;
    QTest::newRow("date two parts") << "date"
                                    << "1/2" << false;
    QTest::newRow("date empty day part") << "date"
                                         << "1//2001" << false;
    QTest::newRow("date empty part not filled by next") << "date"
                                                        << "1//2/2001" << false;
    QTest::newRow("date ISO order") << "date"
                                    << "2001-01-02" << false;
    QTest::newRow("date words") << "date"
                                << "today" << false;

    QTest::newRow("time empty") << "time"
                                << "" << true;
    QTest::newRow("time 12:59") << "time"
                                << "12:59" << true;
    QTest::newRow("time 1:00") << "time"
                               << "1:00" << true;
    QTest::newRow("time 7:5") << "time"
                              << "7:5" << true;
    QTest::newRow("time seconds ignored") << "time"
                                          << "7:05:99" << true;
    QTest::newRow("time suffix after minutes") << "time"
                                               << "7:05 PM" << true;
    QTest::newRow("time hour 0") << "time"
                                 << "0:30" << false;
    QTest::newRow("time hour 13") << "time"
                                  << "13:00" << false;
    QTest::newRow("time minute 60") << "time"
                                    << "7:60" << false;
    QTest::newRow("time lone hour") << "time"
                                    << "7" << false;
    QTest::newRow("time empty minute") << "time"
                                       << "7:" << false;
    QTest::newRow("time negative minute") << "time"
                                          << "7:-5" << false;
}

void TestValidators::validators() {
    QFETCH(QString, validator);
    QFETCH(QString, text);
    QFETCH(bool, valid);
    bool result = false;
    if (validator == "int")
        result = IsIntegerText(text);
    else if (validator == "dec")
        result = IsDecimalText(text);
    else if (validator == "date")
        result = IsValidDateText(text);
    else if (validator == "time")
        result = IsValidTimeText(text);
    else
        QFAIL("unknown validator");
    QCOMPARE(result, valid);
}

void TestValidators::leadingInt_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << "42" << 42;
    QTest::newRow("leading zeros") << "007" << 7;
    QTest::newRow("negative") << "-15" << -15;
    QTest::newRow("plus sign") << "+15" << 15;
    QTest::newRow("lone minus") << "-" << 0;
    QTest::newRow("stops at second minus") << "12-3" << 12;
    QTest::newRow("double minus") << "--5" << 0;
    QTest::newRow("blanks first") << "  8x" << 8;
    QTest::newRow("no digits") << "abc" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("clamped high") << "99999999999999999999" << INT_MAX;
    QTest::newRow("clamped low") << "-99999999999999999999" << INT_MIN;
}

void TestValidators::leadingInt() {
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(leadingIntValue(text), value);
}

void TestValidators::leadingDecimal_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("plus sign") << "+3.25" << 3.25;
    QTest::newRow("negative") << "-0.5" << -0.5;
    QTest::newRow("point first") << ".5" << 0.5;
    QTest::newRow("signed point first") << "-.5" << -0.5;
    QTest::newRow("trailing point") << "5." << 5.0;
    QTest::newRow("second point stops") << "1.2.3" << 1.2;
    QTest::newRow("trailing sign stops") << "4-" << 4.0;
    QTest::newRow("lone minus") << "-" << 0.0;
    QTest::newRow("lone point") << "." << 0.0;
    QTest::newRow("two signs") << "+-1" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
}

void TestValidators::leadingDecimal() {
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(leadingDecimalValue(text), value);
}

QTEST_APPLESS_MAIN(TestValidators)
#include "tst_validators.moc"

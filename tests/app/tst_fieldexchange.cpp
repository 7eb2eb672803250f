#include "app/ui/FieldExchange.h"

#include "app/Validators.h"
#include "support/FakeFrontend.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A dialog with one edit per typed field, named by control id as the real
// dialogs' edits are.
class FieldsDialog : public QDialog {
public:
    FieldsDialog() {
        auto* layout = new QVBoxLayout(this);
        for (int id : {1001, 1002, 1003, 1004}) {
            auto* e = new QLineEdit(this);
            e->setObjectName(QStringLiteral("edit%1").arg(id));
            layout->addWidget(e);
        }
    }
    QLineEdit* edit(int id) { return findChild<QLineEdit*>(QStringLiteral("edit%1").arg(id)); }
};

// The four typed fields on ids 1001..1004; the member is given and compared as text.
struct Members {
    int number = 0;
    float decimal = 0;
    QString date;
    QString time;
};

bool exchangeAll(CDataExchange& dx, const QString& kind, Members& m) {
    if (kind == "int")
        return DDX_IntField(dx, 1001, m.number);
    if (kind == "float")
        return DDX_FloatField(dx, 1002, m.decimal);
    if (kind == "date")
        return DDX_DateField(dx, 1003, m.date);
    return DDX_TimeField(dx, 1004, m.time);
}

int controlOf(const QString& kind) {
    return kind == "int" ? 1001 : kind == "float" ? 1002 : kind == "date" ? 1003 : 1004;
}

void setMember(Members& m, const QString& kind, const QString& value) {
    if (kind == "int")
        m.number = value.toInt();
    else if (kind == "float")
        m.decimal = value.toFloat();
    else if (kind == "date")
        m.date = value;
    else
        m.time = value;
}

} // namespace

class TestFieldExchange : public QObject {
    Q_OBJECT
private slots:
    void exchange_data();
    void exchange();
    void failureStopsLaterFields();
    void failedExchangeIgnoresLaterCalls();
    void editOverloadAndMissingControl();
};

// One row per case, in both directions: for a save the control holds `text`
// and the member starts at `member`; for a load the member holds `member` and
// the control starts with `text`.
void TestFieldExchange::exchange_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("member");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("expectMember");
    QTest::addColumn<QString>("expectText");
    QTest::addColumn<QString>("message");

    const QString numeric = kInvalidNumericText;
    const QString badDate = kInvalidDateText;
    const QString badTime = kInvalidTimeText;
    const QString keep = "9:00"; // control text before a load

    // Integer field.
    QTest::newRow("int save empty") << "int" << true << ""
                                    << "42" << true << "-1"
                                    << ""
                                    << "";
    QTest::newRow("int save lone minus") << "int" << true << "-"
                                         << "42" << true << "0"
                                         << "-"
                                         << "";
    QTest::newRow("int save leading zeros") << "int" << true << "007"
                                            << "42" << true << "7"
                                            << "007"
                                            << "";
    QTest::newRow("int save negative") << "int" << true << "-25"
                                       << "42" << true << "-25"
                                       << "-25"
                                       << "";
    QTest::newRow("int save stops at inner minus") << "int" << true << "12-3"
                                                   << "42" << true << "12"
                                                   << "12-3"
                                                   << "";
    QTest::newRow("int save point refused") << "int" << true << "1.5"
                                            << "42" << false << "42"
                                            << "1.5" << numeric;
    QTest::newRow("int save letters refused") << "int" << true << "abc"
                                              << "42" << false << "42"
                                              << "abc" << numeric;
    QTest::newRow("int save cut to 9 chars") << "int" << true << "123456789012"
                                             << "42" << true << "123456789"
                                             << "123456789012"
                                             << "";
    QTest::newRow("int save bad char after cut ignored") << "int" << true << "123456789x"
                                                         << "42" << true << "123456789"
                                                         << "123456789x"
                                                         << "";
    QTest::newRow("int load -2") << "int" << false << keep << "-2" << true << "-2"
                                 << "-2"
                                 << "";
    QTest::newRow("int load -1 empty") << "int" << false << keep << "-1" << true << "-1"
                                       << ""
                                       << "";
    QTest::newRow("int load 0") << "int" << false << keep << "0" << true << "0"
                                << "0"
                                << "";

    // Float field.
    QTest::newRow("float save plus") << "float" << true << "+3.25"
                                     << "1" << true << "3.25"
                                     << "+3.25"
                                     << "";
    QTest::newRow("float save empty") << "float" << true << ""
                                      << "1" << true << "-999"
                                      << ""
                                      << "";
    QTest::newRow("float save exponent refused") << "float" << true << "1e5"
                                                 << "1" << false << "1"
                                                 << "1e5" << numeric;
    QTest::newRow("float save two points") << "float" << true << "1.2.3"
                                           << "1" << true << "1.2"
                                           << "1.2.3"
                                           << "";
    QTest::newRow("float save cut to 9 chars") << "float" << true << "1234.5678999"
                                               << "1" << true << "1234.5678"
                                               << "1234.5678999"
                                               << "";
    QTest::newRow("float load 3.25") << "float" << false << keep << "3.25" << true << "3.25"
                                     << "3.25"
                                     << "";
    QTest::newRow("float load two decimals") << "float" << false << keep << "1.5" << true << "1.5"
                                             << "1.50"
                                             << "";
    QTest::newRow("float load -999 empty") << "float" << false << keep << "-999" << true << "-999"
                                           << ""
                                           << "";
    QTest::newRow("float load -999.5") << "float" << false << keep << "-999.5" << true << "-999.5"
                                       << "-999.50"
                                       << "";

    // Date field: the member takes the text even when it is refused.
    QTest::newRow("date save 2/30") << "date" << true << "2/30/2001"
                                    << "x" << true << "2/30/2001"
                                    << "2/30/2001"
                                    << "";
    QTest::newRow("date save backslashes") << "date" << true << "01\\02\\2001"
                                           << "x" << true << "01\\02\\2001"
                                           << "01\\02\\2001"
                                           << "";
    QTest::newRow("date save empty") << "date" << true << ""
                                     << "x" << true << ""
                                     << ""
                                     << "";
    QTest::newRow("date save year 1899") << "date" << true << "1/1/1899"
                                         << "x" << false << "1/1/1899"
                                         << "1/1/1899" << badDate;
    QTest::newRow("date save year 2031") << "date" << true << "1/1/2031"
                                         << "x" << false << "1/1/2031"
                                         << "1/1/2031" << badDate;
    QTest::newRow("date save two parts") << "date" << true << "1/2"
                                         << "x" << false << "1/2"
                                         << "1/2" << badDate;
    QTest::newRow("date save month 13") << "date" << true << "13/01/2000"
                                        << "x" << false << "13/01/2000"
                                        << "13/01/2000" << badDate;
    QTest::newRow("date save cut to 19 chars") << "date" << true << "01/02/2001 10:30:45 PM"
                                               << "x" << true << "01/02/2001 10:30:45"
                                               << "01/02/2001 10:30:45 PM"
                                               << "";
    QTest::newRow("date load text") << "date" << false << keep << "3/4/2005" << true << "3/4/2005"
                                    << "3/4/2005"
                                    << "";
    QTest::newRow("date load empty clears") << "date" << false << keep << "" << true << ""
                                            << ""
                                            << "";

    // Time field: an empty member leaves the control alone on load.
    QTest::newRow("time save 0:30") << "time" << true << "0:30"
                                    << "x" << false << "0:30"
                                    << "0:30" << badTime;
    QTest::newRow("time save 12:59") << "time" << true << "12:59"
                                     << "x" << true << "12:59"
                                     << "12:59"
                                     << "";
    QTest::newRow("time save 7:5") << "time" << true << "7:5"
                                   << "x" << true << "7:5"
                                   << "7:5"
                                   << "";
    QTest::newRow("time save lone 7") << "time" << true << "7"
                                      << "x" << false << "7"
                                      << "7" << badTime;
    QTest::newRow("time save empty") << "time" << true << ""
                                     << "x" << true << ""
                                     << ""
                                     << "";
    QTest::newRow("time load text") << "time" << false << keep << "7:5" << true << "7:5"
                                    << "7:5"
                                    << "";
    QTest::newRow("time load empty keeps text") << "time" << false << keep << "" << true << "" << keep << "";
}

void TestFieldExchange::exchange() {
    QFETCH(QString, kind);
    QFETCH(bool, save);
    QFETCH(QString, text);
    QFETCH(QString, member);
    QFETCH(bool, ok);
    QFETCH(QString, expectMember);
    QFETCH(QString, expectText);
    QFETCH(QString, message);

    FieldsDialog dlg;
    FakeFrontend fe;
    QLineEdit* edit = dlg.edit(controlOf(kind));
    edit->setText(text);
    dlg.edit(kind == "int" ? 1004 : 1001)->setFocus(); // start on another control
    Members m;
    setMember(m, kind, member);

    CDataExchange dx(&dlg, save, &fe);
    QCOMPARE(exchangeAll(dx, kind, m), ok);
    QCOMPARE(dx.failed, !ok);
    QCOMPARE(edit->text(), expectText);

    Members expected;
    setMember(expected, kind, expectMember);
    QCOMPARE(m.number, expected.number);
    QCOMPARE(m.decimal, expected.decimal);
    QCOMPARE(m.date, expected.date);
    QCOMPARE(m.time, expected.time);

    if (message.isEmpty()) {
        QVERIFY(fe.messages.isEmpty());
        QCOMPARE(dx.failedControl, nullptr);
    } else {
        QCOMPARE(fe.texts(), QStringList{message});
        QCOMPARE(fe.messages.first().icon, Frontend::Error);
        QCOMPARE(dx.failedControl, edit);
        QCOMPARE(dlg.focusWidget(), edit);
    }
}

void TestFieldExchange::failureStopsLaterFields() {
    FieldsDialog dlg;
    FakeFrontend fe;
    dlg.edit(1001)->setText("15");
    dlg.edit(1002)->setText("1x");
    dlg.edit(1003)->setText("1/2/2001");
    dlg.edit(1004)->setText("7:00");
    Members m{0, 8.5f, "old date", "old time"};

    CDataExchange dx(&dlg, true, &fe);
    DDX_IntField(dx, 1001, m.number);
    DDX_FloatField(dx, 1002, m.decimal);
    DDX_DateField(dx, 1003, m.date);
    DDX_TimeField(dx, 1004, m.time);

    QCOMPARE(m.number, 15);       // exchanged before the failure
    QCOMPARE(m.decimal, 8.5f);    // refused: unchanged
    QCOMPARE(m.date, "old date"); // after the failure: not read
    QCOMPARE(m.time, "old time");
    QCOMPARE(fe.texts(), QStringList{kInvalidNumericText});
    QCOMPARE(dlg.focusWidget(), dlg.edit(1002));
    QCOMPARE(dlg.edit(1002)->selectedText(), "1x");
}

void TestFieldExchange::failedExchangeIgnoresLaterCalls() {
    FieldsDialog dlg;
    FakeFrontend fe;
    dlg.edit(1003)->setText("13/13/2000");
    dlg.edit(1004)->setText("0:00");
    QString date, time;
    CDataExchange dx(&dlg, true, &fe);
    QVERIFY(!DDX_DateField(dx, 1003, date));
    // A second invalid field after the failure neither reports nor moves the focus.
    QVERIFY(!DDX_TimeField(dx, 1004, time));
    QCOMPARE(time, QString());
    QCOMPARE(fe.texts(), QStringList{kInvalidDateText});
    QCOMPARE(dx.failedControl, dlg.edit(1003));

    // Loading on a failed exchange leaves the controls alone too.
    CDataExchange load(&dlg, false, &fe);
    load.failed = true;
    int number = 5;
    QVERIFY(!DDX_IntField(load, 1001, number));
    QCOMPARE(dlg.edit(1001)->text(), QString());
}

void TestFieldExchange::editOverloadAndMissingControl() {
    FieldsDialog dlg;
    FakeFrontend fe;
    QLineEdit loose; // not found by id: the pointer overload reaches it
    loose.setText("77");
    int number = 0;
    CDataExchange dx(&dlg, true, &fe);
    QVERIFY(DDX_IntField(dx, &loose, number));
    QCOMPARE(number, 77);

    // A control id the dialog does not have leaves the member alone.
    number = 3;
    QTest::ignoreMessage(QtWarningMsg, "DDX_IntField: no control edit4242");
    QVERIFY(DDX_IntField(dx, 4242, number));
    QCOMPARE(number, 3);
    QVERIFY(!dx.failed);
    QVERIFY(fe.messages.isEmpty());
}

QTEST_MAIN(TestFieldExchange)
#include "tst_fieldexchange.moc"

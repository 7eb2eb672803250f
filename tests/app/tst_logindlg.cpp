#include "app/ui/LoginDlg.h"

#include "app/ui/Logo.h"
#include "support/FakeFrontend.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <QSemaphore>

#include <atomic>
#include <functional>
#include <memory>

namespace {

QLineEdit* edit(QWidget& dlg, int id) {
    return dlg.findChild<QLineEdit*>(QStringLiteral("edit%1").arg(id));
}

// Acts on the login dialog once it is open modally (the test's stand-in for a person).
void whenLoginOpens(std::function<void(CLoginDlg&)> act) {
    QTimer::singleShot(0, [act] {
        auto* dlg = qobject_cast<CLoginDlg*>(QApplication::activeModalWidget());
        QVERIFY(dlg);
        act(*dlg);
    });
}

void click(QWidget& dlg, const char* button) {
    auto* b = dlg.findChild<QPushButton*>(button);
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
}

} // namespace

class TestLoginDlg : public QObject {
    Q_OBJECT
public:
    explicit TestLoginDlg(QString dataHome) : m_dataHome(std::move(dataHome)) {}

private slots:
    void init();
    void controls();
    void okChecks_data();
    void okChecks();
    void logoLetsBackgroundThrough();
    void runDialogUsesDefaultsAndReturnsValues();
    void runDialogKeepsPreviousValues();
    void runDialogCancel();
    void settingsRememberServerAndUserOnly();
    void demoRegistryIsDefaultServer();
    void triesConnectWhileTheDialogStays();
    void cancelAbandonsTheTryAndKeepsTheDialog();

private:
    QString demoDir() const { return m_dataHome + "/Query/demo-registry"; }
    QString m_dataHome;
};

void TestLoginDlg::init() {
    QSettings().clear();
    QDir(m_dataHome + "/Query").removeRecursively();
}

void TestLoginDlg::controls() {
    FakeFrontend fe;
    CLoginDlg dlg(&fe);
    QCOMPARE(dlg.windowTitle(), "Query Login");
    QStringList labels;
    for (auto* label : dlg.findChildren<QLabel*>())
        labels << label->text();
    for (const char* text : {"Kestwick.", "Username:", "Password:", "Server"})
        QVERIFY2(labels.contains(text), text);
    QCOMPARE(edit(dlg, 1115)->echoMode(), QLineEdit::Password);
    QCOMPARE(edit(dlg, 1114)->echoMode(), QLineEdit::Normal);
    QCOMPARE(edit(dlg, 1177)->echoMode(), QLineEdit::Normal);

    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.focusWidget(), edit(dlg, 1114));
    // Top to bottom: user, password, server; "Kestwick." right of them, at the top.
    QVERIFY(edit(dlg, 1114)->y() < edit(dlg, 1115)->y());
    QVERIFY(edit(dlg, 1115)->y() < edit(dlg, 1177)->y());
    auto* kestwick = dlg.findChild<QLabel*>("labelKestwick");
    QVERIFY(kestwick->x() > edit(dlg, 1114)->x() + edit(dlg, 1114)->width() / 2);
    QVERIFY(kestwick->y() < edit(dlg, 1114)->y());
    // The logo's corner is left free for the painting.
    QVERIFY(edit(dlg, 1114)->x() >= logoSize().width() - 10);
}

void TestLoginDlg::okChecks_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("message");

    QTest::newRow("all given") << "ann"
                               << "pw"
                               << "srv"
                               << "";
    QTest::newRow("empty password accepted") << "ann"
                                             << ""
                                             << "srv"
                                             << "";
    QTest::newRow("server with blanks as typed") << "ann"
                                                 << "pw"
                                                 << "  srv one  "
                                                 << "";
    QTest::newRow("empty user") << ""
                                << "pw"
                                << "srv"
                                << "You must enter a username";
    QTest::newRow("empty user and server: user first") << ""
                                                       << "pw"
                                                       << ""
                                                       << "You must enter a username";
    QTest::newRow("empty server") << "ann"
                                  << "pw"
                                  << ""
                                  << "Please provide Servername !!!";
}

void TestLoginDlg::okChecks() {
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, server);
    QFETCH(QString, message);

    FakeFrontend fe;
    CLoginDlg dlg(&fe);
    dlg.show();
    edit(dlg, 1114)->setText(user);
    edit(dlg, 1115)->setText(password);
    edit(dlg, 1177)->setText(server);
    click(dlg, "button1");

    const bool ok = message.isEmpty();
    QCOMPARE(dlg.isVisible(), !ok);
    QCOMPARE(dlg.result(), ok ? int(QDialog::Accepted) : int(QDialog::Rejected));
    if (ok) {
        QVERIFY(fe.messages.isEmpty());
        QCOMPARE(dlg.user(), user);
        QCOMPARE(dlg.password(), password);
        QCOMPARE(dlg.server(), server);
    } else {
        QCOMPARE(fe.texts(), QStringList{message});
        QCOMPARE(fe.messages.first().icon, Frontend::Error);
        // Nothing typed is lost for the next try.
        QCOMPARE(edit(dlg, 1114)->text(), user);
        QCOMPARE(edit(dlg, 1115)->text(), password);
        QCOMPARE(edit(dlg, 1177)->text(), server);
    }
}

void TestLoginDlg::logoLetsBackgroundThrough() {
    FakeFrontend fe;
    CLoginDlg dlg(&fe);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    const QImage image = dlg.grab().toImage();
    const QColor background = dlg.palette().color(QPalette::Window);

    const QRect logo(QPoint(0, 0), logoSize());
    int red = 0, blue = 0, other = 0;
    for (int y = logo.top(); y <= logo.bottom(); ++y) {
        for (int x = logo.left(); x <= logo.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c == background)
                continue;
            if (c.red() > 150 && c.green() < 100 && c.blue() < 100)
                ++red;
            else if (c.blue() > 150 && c.red() < 100)
                ++blue;
            else
                ++other;
        }
    }
    QVERIFY2(red > 30, "right-ear curve drawn");
    QVERIFY2(blue > 30, "left-ear curve drawn");
    QVERIFY(other > 30); // grid and caption
    // The corner and the inside of a grid cell away from the curves show the dialog itself.
    QCOMPARE(image.pixelColor(2, 2), background);
    QCOMPARE(image.pixelColor(86, 16), background);
}

void TestLoginDlg::runDialogUsesDefaultsAndReturnsValues() {
    CLoginDlg::storeDefaults("ann", "db-host");
    FakeFrontend fe;
    LoginValues values;
    QString shownUser, shownServer, shownPassword;
    whenLoginOpens([&](CLoginDlg& dlg) {
        shownUser = edit(dlg, 1114)->text();
        shownPassword = edit(dlg, 1115)->text();
        shownServer = edit(dlg, 1177)->text();
        edit(dlg, 1115)->setText("typed pw");
        click(dlg, "button1");
    });
    QVERIFY(runLoginDialog(nullptr, &fe, values));
    QCOMPARE(shownUser, "ann");
    QCOMPARE(shownServer, "db-host");
    QCOMPARE(shownPassword, QString());
    QCOMPARE(values.user, "ann");
    QCOMPARE(values.password, "typed pw");
    QCOMPARE(values.server, "db-host");
}

void TestLoginDlg::runDialogKeepsPreviousValues() {
    // After a failed login the dialog comes back with what was typed, not the defaults.
    CLoginDlg::storeDefaults("ann", "db-host");
    FakeFrontend fe;
    LoginValues values{"bob", "old pw", " other "};
    QStringList shown;
    whenLoginOpens([&](CLoginDlg& dlg) {
        shown << edit(dlg, 1114)->text() << edit(dlg, 1115)->text() << edit(dlg, 1177)->text();
        edit(dlg, 1114)->clear();
        click(dlg, "button1"); // refused: stays open
        shown << QString::number(dlg.isVisible());
        edit(dlg, 1114)->setText("carl");
        click(dlg, "button1");
    });
    QVERIFY(runLoginDialog(nullptr, &fe, values));
    QCOMPARE(shown, (QStringList{"bob", "old pw", " other ", "1"}));
    QCOMPARE(fe.texts(), QStringList{"You must enter a username"});
    QCOMPARE(values.user, "carl");
    QCOMPARE(values.server, " other ");
}

void TestLoginDlg::runDialogCancel() {
    FakeFrontend fe;
    LoginValues values{"bob", QString(), QString()};
    whenLoginOpens([&](CLoginDlg& dlg) {
        edit(dlg, 1114)->setText("changed");
        click(dlg, "button2");
    });
    QVERIFY(!runLoginDialog(nullptr, &fe, values));
    QCOMPARE(values.user, "bob");
    QVERIFY(values.password.isEmpty() && values.server.isEmpty());
    QVERIFY(fe.messages.isEmpty());
}

void TestLoginDlg::settingsRememberServerAndUserOnly() {
    const QString password = "Sup3r-Secret";
    FakeFrontend fe;
    LoginValues values;
    whenLoginOpens([&](CLoginDlg& dlg) {
        edit(dlg, 1114)->setText("dora");
        edit(dlg, 1115)->setText(password);
        edit(dlg, 1177)->setText("registry-host");
        click(dlg, "button1");
    });
    QVERIFY(runLoginDialog(nullptr, &fe, values));
    CLoginDlg::storeDefaults(values.user, values.server);

    const CLoginDlg::Defaults defaults = CLoginDlg::loadDefaults();
    QCOMPARE(defaults.user, "dora");
    QCOMPARE(defaults.server, "registry-host");

    QSettings settings;
    settings.sync();
    QCOMPARE(settings.allKeys(), (QStringList{"login/server", "login/user"}));
    QFile file(settings.fileName());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    QVERIFY(stored.contains("registry-host"));
    QVERIFY(!stored.contains(password.toUtf8()));
}

void TestLoginDlg::demoRegistryIsDefaultServer() {
    QCOMPARE(CLoginDlg::demoRegistryPath(), demoDir());
    // Without the registry's master database the directory is not proposed.
    QVERIFY(QDir().mkpath(demoDir()));
    QCOMPARE(CLoginDlg::loadDefaults().server, QString());

    QFile master(demoDir() + "/master.sqlite");
    QVERIFY(master.open(QIODevice::WriteOnly));
    master.close();
    QCOMPARE(CLoginDlg::loadDefaults().server, demoDir());
    QCOMPARE(CLoginDlg::loadDefaults().user, QString());

    // A remembered server wins over the demo registry.
    CLoginDlg::storeDefaults("ann", "db-host");
    QCOMPARE(CLoginDlg::loadDefaults().server, "db-host");
}

// Each OK tries the values off the window's thread; the dialog stays on
// screen meanwhile and says where it connects. A failed try shows its text and
// leaves the dialog; the kept try's accept runs on this thread.
void TestLoginDlg::triesConnectWhileTheDialogStays() {
    FakeFrontend fe;
    LoginValues values{"ann", QString(), "db-host"};
    auto gate = std::make_shared<QSemaphore>();
    std::atomic<int> tries{0};
    Qt::HANDLE acceptThread = nullptr;
    const LoginAttempt attempt = [gate, &tries, &acceptThread](const LoginValues& typed) {
        gate->acquire();
        if (++tries == 1)
            return LoginTry{false, QStringLiteral("Login Failed!"), {}};
        return LoginTry{
            typed.password == "right", {}, [&acceptThread] { acceptThread = QThread::currentThreadId(); }};
    };
    QStringList seen;
    whenLoginOpens([&](CLoginDlg& dlg) {
        edit(dlg, 1115)->setText("wrong");
        click(dlg, "button1");
        auto* connecting = dlg.findChild<QLabel*>("connecting");
        seen << QString::number(dlg.isConnecting()) << QString::number(connecting->isVisible())
             << connecting->text() << QString::number(edit(dlg, 1115)->isEnabled())
             << QString::number(dlg.isVisible());
        click(dlg, "button1"); // a second OK while connecting starts nothing
        gate->release();
        QTRY_VERIFY(!dlg.isConnecting());
        seen << QString::number(dlg.isVisible()) << QString::number(edit(dlg, 1115)->isEnabled());
        edit(dlg, 1115)->setText("right");
        click(dlg, "button1");
        gate->release();
    });
    QVERIFY(runLoginDialog(nullptr, &fe, values, attempt));
    QCOMPARE(seen,
             (QStringList{"1", "1", QString::fromUtf8("Connecting to db-host\u2026"), "0", "1", "1", "1"}));
    QCOMPARE(tries.load(), 2);
    QCOMPARE(fe.texts(), QStringList{"Login Failed!"});
    QCOMPARE(acceptThread, QThread::currentThreadId());
    QCOMPARE(values.password, "right");
    QTRY_COMPARE(CLoginDlg::triesRunning(), 0);
}

// Cancel while connecting abandons the try: the dialog stays for another,
// and the abandoned try is never kept, even when it succeeds later.
void TestLoginDlg::cancelAbandonsTheTryAndKeepsTheDialog() {
    FakeFrontend fe;
    LoginValues values{"ann", "pw", "db-host"};
    auto gate = std::make_shared<QSemaphore>();
    auto accepted = std::make_shared<std::atomic<int>>(0);
    const LoginAttempt attempt = [gate, accepted](const LoginValues&) {
        gate->acquire();
        return LoginTry{true, {}, [accepted] { ++*accepted; }};
    };
    QStringList seen;
    whenLoginOpens([&](CLoginDlg& dlg) {
        click(dlg, "button1");
        QVERIFY(dlg.isConnecting());
        click(dlg, "button2"); // abandons the try
        seen << QString::number(dlg.isConnecting()) << QString::number(dlg.isVisible())
             << QString::number(edit(dlg, 1114)->isEnabled());
        gate->release(); // the abandoned try now succeeds, too late
        QTRY_COMPARE(CLoginDlg::triesRunning(), 0);
        QTest::qWait(3 * 20);
        seen << QString::number(dlg.isVisible());
        click(dlg, "button2"); // not connecting: closes
    });
    QVERIFY(!runLoginDialog(nullptr, &fe, values, attempt));
    QCOMPARE(seen, (QStringList{"0", "1", "1", "1"}));
    QCOMPARE(accepted->load(), 0);
    QVERIFY(fe.messages.isEmpty());
}

// Settings and the demo registry go to a temporary home, set before Qt reads
// the locations.
int main(int argc, char** argv) {
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + "/data"));
    QApplication app(argc, argv);
    app.setOrganizationName("QueryTests");
    app.setApplicationName("tst_logindlg");
    TestLoginDlg test(home.path() + "/data");
    return QTest::qExec(&test, argc, argv);
}

#include "tst_logindlg.moc"

#include "app/Batch.h"
#include "app/main/QueryApp.h"
#include "base/CommandLine.h"
#include "base/Version.h"
#include "pindle/CoreDumps.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTextStream>

namespace {

QtMessageHandler defaultHandler = nullptr;

// Batch output is read by scripts: keep the platform's notes about the
// missing runtime directory of a display-less session off standard error.
void batchMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && text.contains("XDG_RUNTIME_DIR"))
        return;
    if (defaultHandler)
        defaultHandler(type, context, text);
}

void setApplicationNames() {
    // The per-user settings live under this key, as they always have.
    QCoreApplication::setOrganizationName("Local AppWizard-Generated Applications");
    QCoreApplication::setApplicationName("Query");
}
} // namespace

int main(int argc, char** argv) {
    // The process holds contact data and the session password.
    pindle::disableCoreDumps();
    // Answered before any display is looked for.
    const bool version = argc == 2 && qstrcmp(argv[1], "--version") == 0;
    if (version || (argc > 1 && (qstrcmp(argv[1], "--help") == 0 || qstrcmp(argv[1], "-h") == 0))) {
        QTextStream out(stdout);
        if (version)
            out << "query " << querybase::kVersion << '\n';
        else
            out << batch::programHelp();
        const QString failure = cli::flushFailure(out);
        if (failure.isEmpty())
            return 0;
        QTextStream(stderr) << "query: standard output: " << failure << Qt::endl;
        return 1;
    }
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (batch::wantsBatch(arguments)) {
        // Batch mode paints charts and reports without a display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        defaultHandler = qInstallMessageHandler(batchMessageHandler);
        QGuiApplication app(argc, argv);
        setApplicationNames();
        return batch::run(app.arguments());
    }
    QApplication app(argc, argv);
    setApplicationNames();
    CQueryApp theApp;
    const int code = theApp.run(app.arguments());
    if (code != 0)
        CQueryApp::endIfLoginTrying(code);
    return code;
}

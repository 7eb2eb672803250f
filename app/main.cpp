#include "app/Batch.h"
#include "app/ui/QueryApp.h"

#include <QApplication>
#include <QGuiApplication>

namespace {
void setApplicationNames() {
    // The per-user settings live under this key, as they always have.
    QCoreApplication::setOrganizationName("Local AppWizard-Generated Applications");
    QCoreApplication::setApplicationName("Query");
}
} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && batch::isCommand(QString::fromLocal8Bit(argv[1]))) {
        // Batch mode paints charts and reports without a display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        setApplicationNames();
        return batch::run(app.arguments());
    }
    QApplication app(argc, argv);
    setApplicationNames();
    CQueryApp theApp;
    return theApp.Run(app.arguments());
}

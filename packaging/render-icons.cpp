// Writes the program's icon as PNG files of the desktop's icon theme:
// render-icons DIR writes DIR/NxN/apps/org.zelvar.Query.png for each size.
#include "app/ui/Icons.h"

#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        QTextStream(stderr) << "usage: render-icons DIR\n";
        return 2;
    }
    constexpr int kProgramIcon = 128;
    for (int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString dir = QString("%1/%2x%2/apps").arg(args[1]).arg(side);
        const QString file = dir + "/org.zelvar.Query.png";
        if (!QDir().mkpath(dir) || !Icons::image(kProgramIcon, side).save(file, "PNG")) {
            QTextStream(stderr) << "render-icons: cannot write " << file << '\n';
            return 1;
        }
    }
    return 0;
}

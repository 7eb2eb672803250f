#pragma once
// What every benchmark shares: the --server/--user options, the login with
// the password from QUERY_PASSWORD, and criteria points placed by level code.

#include "pindle/MyADO.h"
#include "query/CriteriaPoint.h"

#include <QCommandLineParser>

namespace bench {

// Benchmarks paint pictures and reports without a window: they need no
// display, unless a platform is chosen explicitly. Call before the
// application object is made.
inline void useOffscreenUnlessChosen() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

inline void addLoginOptions(QCommandLineParser& parser) {
    parser.addOption({"server", "Registry directory or server.", "S"});
    parser.addOption({"user", "User name.", "U"});
}

inline QString password() {
    return qEnvironmentVariable("QUERY_PASSWORD");
}

// Opens "Core" as the user the options name.
inline bool logIn(MyADO& ado, const QCommandLineParser& parser) {
    return ado.SetDataSource(parser.value("server").toLocal8Bit(), parser.value("user").toLocal8Bit(),
                             password().toLocal8Bit().constData(), "Core");
}

// A level point at the frequency and level of its code, as the grid places it.
inline CCriteriaPoint point(int type, int ear, int code) {
    CCriteriaPoint p;
    p.m_nType = type;
    p.m_nEar = ear;
    p.m_nCode = code;
    p.m_x = 10 * (code / 100) + 1000 * ear;
    p.m_y = 5 * (code % 100);
    p.m_nResponse = RESPONSE_LEVEL;
    return p;
}

} // namespace bench

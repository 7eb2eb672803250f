#include "pindle/Connection.h"

#include <QAtomicInt>

#include <algorithm>

namespace pindle {

Connection::Connection() = default;

// Subclasses close in their own destructors, while their members still exist.
Connection::~Connection() = default;

void Connection::close() {
    // A result set may outlive the close through a copy of the MyADO; it becomes empty.
    const std::vector<LiveResult*> live = m_live;
    for (LiveResult* r : live)
        r->detach();
    m_live.clear();
    closeConnection();
}

void Connection::removeLiveResult(LiveResult* r) {
    m_live.erase(std::remove(m_live.begin(), m_live.end(), r), m_live.end());
}

QString Connection::uniqueConnectionName(const char* prefix) {
    static QAtomicInt counter;
    return QStringLiteral("pindle-%1-%2").arg(QLatin1String(prefix)).arg(counter.fetchAndAddRelaxed(1) + 1);
}

} // namespace pindle

#include "pindle/Connection.h"

#include "pindle/ResultSet.h"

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

std::vector<CallOutcome> Connection::runBatch(const std::vector<ProcedureCall>& calls) {
    std::vector<CallOutcome> outcomes;
    outcomes.reserve(calls.size());
    for (const ProcedureCall& call : calls)
        outcomes.push_back(runAlone(call));
    return outcomes;
}

CallOutcome Connection::runAlone(const ProcedureCall& call) {
    clearErrors();
    CallOutcome outcome;
    outcome.rows = call.text ? runText(call.name, call.params) : runProcedure(call.name, call.params);
    if (outcome.rows) {
        outcome.rows->settle(); // the next call must not find it pending
    } else if (!m_errors.isEmpty()) {
        outcome.error = m_errors.first();
        if (call.text)
            outcome.errors = m_errors;
    }
    clearErrors();
    return outcome;
}

bool Connection::claim() {
    const std::lock_guard lock(m_claimMutex);
    const std::thread::id self = std::this_thread::get_id();
    if (m_claims > 0 && m_claimant != self)
        return false;
    m_claimant = self;
    ++m_claims;
    return true;
}

void Connection::release() {
    const std::lock_guard lock(m_claimMutex);
    if (m_claims > 0)
        --m_claims;
}

void Connection::removeLiveResult(LiveResult* r) {
    m_live.erase(std::remove(m_live.begin(), m_live.end(), r), m_live.end());
}

QString Connection::procedureLookup() const {
    return QStringLiteral("SELECT count(*) AS n FROM information_schema.routines "
                          "WHERE lower(routine_name) = lower(?)");
}

int Connection::hasProcedure(const QString& name) {
    if (!isOpen())
        return -1;
    const QList<ProviderError> before = m_errors;
    int found = -1;
    {
        const std::shared_ptr<ResultSet> rows = runText(procedureLookup(), {{QStringLiteral("@name"), name}});
        if (rows && !rows->eof()) {
            const QVariant n = rows->value(0);
            if (!n.isNull())
                found = n.toInt() > 0 ? 1 : 0;
        }
        if (rows)
            rows->settle();
    }
    m_errors = before;
    return found;
}

QString Connection::uniqueConnectionName(const char* prefix) {
    static QAtomicInt counter;
    return QStringLiteral("pindle-%1-%2").arg(QLatin1String(prefix)).arg(counter.fetchAndAddRelaxed(1) + 1);
}

} // namespace pindle

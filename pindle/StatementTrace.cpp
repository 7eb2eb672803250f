#include "pindle/StatementTrace.h"

#include <QMutex>

namespace pindle {
namespace {

struct TraceHolder {
    QMutex mutex;
    StatementTraceFn trace;
};

TraceHolder& holder() {
    static TraceHolder h;
    return h;
}

} // namespace

void setStatementTrace(StatementTraceFn trace) {
    QMutexLocker lock(&holder().mutex);
    holder().trace = std::move(trace);
}

void traceStatement(const char* event) {
    StatementTraceFn trace;
    {
        QMutexLocker lock(&holder().mutex);
        trace = holder().trace;
    }
    if (trace)
        trace(event);
}

} // namespace pindle

#pragma once

#include <functional>

namespace pindle {

// A process-wide observer of what the back ends send, for tests and
// benchmarks: "run" when a statement or a batch goes to the database, "settle"
// when a pending result set is read to its end and closed. It carries no
// statement text and no value.
using StatementTraceFn = std::function<void(const char* event)>;

void setStatementTrace(StatementTraceFn trace);
void traceStatement(const char* event);

} // namespace pindle

#pragma once

#include <QString>
#include <QVariant>

#include <vector>

namespace pindle {

// One bound input parameter: the name as the caller gave it and its value
// (int, QString or double). Back ends pass parameters by position.
struct BoundParam {
    QString name;
    QVariant value;
};

// One stored procedure call of a batch: the name and its parameters in the
// procedure's order. With text set, a text statement instead (name holds its
// text, one complete statement), run as a text statement alone would run.
struct ProcedureCall {
    QString name;
    std::vector<BoundParam> params;
    bool text = false;
};

// The reusable command of a MyADO: its parameter collection. Copies of a MyADO
// share it, so parameters bound through one copy are seen by the others.
class Command {
public:
    std::vector<BoundParam> params;
};

} // namespace pindle

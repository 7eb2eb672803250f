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
// procedure's order.
struct ProcedureCall {
    QString name;
    std::vector<BoundParam> params;
};

// The reusable command of a MyADO: its parameter collection. Copies of a MyADO
// share it, so parameters bound through one copy are seen by the others.
class Command {
public:
    std::vector<BoundParam> params;
};

} // namespace pindle

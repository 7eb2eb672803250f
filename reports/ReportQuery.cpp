#include "reports/ReportQuery.h"

#include "pindle/MyADO.h"

bool ReportQuery::run(MyADO& ado) const {
    ado.RemoveParams();
    for (qsizetype i = 0; i < values.size(); ++i)
        ado.BindStringParam(QStringLiteral("@p%1").arg(i + 1), values.at(i));
    const int ok = ado.RunTextQuery(sql.toUtf8().constData());
    ado.RemoveParams();
    return ok != 0;
}

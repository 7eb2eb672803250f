#include "reports/AvailableDatasets.h"

#include "pindle/MyADO.h"
#include "reports/ReportStatements.h"

QStringList loadAvailableDatasets(MyADO& ado, const QString& irb) {
    QStringList names;
    if (!ReportStatements::availableDatasets(irb).run(ado))
        return names;
    for (; !ado.IsEOF(); ado.MoveNext())
        names.append(ado.GetStringField("Dataset"));
    return names;
}

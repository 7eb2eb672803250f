#include "reports/AvailableDatasets.h"

#include "pindle/MyADO.h"
#include "reports/ReportStatements.h"

QStringList LoadAvailableDatasets(MyADO& ado, const QString& irb) {
    QStringList names;
    if (!ReportStatements::AvailableDatasets(irb).Run(ado))
        return names;
    for (; !ado.IsEOF(); ado.MoveNext())
        names.append(ado.GetStringField("Dataset"));
    return names;
}

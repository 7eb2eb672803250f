#include "reports/SubjectReport.h"

#include "pindle/MyADO.h"
#include "records/TestDates.h"
#include "reports/ReportStatements.h"

QStringList SubjectReport::heading() {
    return {QStringLiteral("NAME"), QStringLiteral("AGE"), QStringLiteral("GENDER"),
            QStringLiteral("ETHNICITY"), QStringLiteral("DATASET")};
}

QList<int> SubjectReport::columnWidths() {
    return {150, 100, 100, 100, 100};
}

ReportRows SubjectReport::build(MyADO& ado, const QString& irb, const QStringList& datasets,
                                const QDate& today, bool* complete,
                                QHash<QString, QList<int>>* idsByDataset) {
    ReportRows rows{heading()};
    const bool ran = !datasets.isEmpty() && ReportStatements::subjectList(irb, datasets).run(ado);
    if (complete)
        *complete = ran;
    if (!ran)
        return rows;
    const QString todayText = today.toString(QStringLiteral("MM/dd/yyyy"));
    for (; !ado.IsEOF(); ado.MoveNext()) {
        const QString name =
            QStringLiteral("%1, %2").arg(ado.GetStringField("lastname"), ado.GetStringField("firstname"));
        const double age = AgeInYears(ado.GetStringField("birth"), todayText);
        const QString dataset = ado.GetStringField("dataset");
        rows.append({name, QString::asprintf("%.0f", age), ado.GetStringField("sex"),
                     ado.GetStringField("ethnicity"), dataset});
        if (idsByDataset)
            (*idsByDataset)[dataset.toLower()].append(ado.GetIntField("SubjectId"));
    }
    return rows;
}

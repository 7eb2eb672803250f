#include "reports/ReportStatements.h"

ReportQuery ReportStatements::availableDatasets(const QString& irb) {
    return {QStringLiteral("SELECT DISTINCT Dataset FROM dataset WHERE irb = ? ORDER BY Dataset"), {irb}};
}

ReportQuery ReportStatements::subjectList(const QString& irb, const QStringList& datasets) {
    // The IRB is part of the filter: dataset names are only unique within an
    // IRB, and another IRB's participants must not appear in this list.
    ReportQuery q;
    q.sql = QStringLiteral("SELECT s.Lastname, s.Firstname, convert(varchar(10), s.Birthdate, 101) AS birth, "
                           "s.Sex, s.Ethnicity, s.Email, p.Dataset, s.SubjectId "
                           "FROM ParticipationHistory p INNER JOIN Subjects s ON p.SubjectId = s.SubjectId "
                           "WHERE p.Irb = ? AND p.Dataset IN (%1) AND p.Participate = 0 "
                           "ORDER BY s.Lastname, s.Firstname, p.Dataset")
                .arg(markers(datasets.size()));
    q.values << irb << datasets;
    return q;
}

ReportQuery ReportStatements::demographic(Count count, const QString& irb, const QStringList& datasets,
                                          const ReportDateRange& range) {
    QString select;
    QString extra;
    QString group;
    const QString age = QStringLiteral("datediff(yy, Subjects.Birthdate, ParticipationHistory.Date1)");
    switch (count) {
    case Count::Total:
        select = QStringLiteral("count(Subjects.SubjectId) AS total");
        break;
    case Count::Adults:
    case Count::Children:
        select = QStringLiteral("Subjects.Sex, count(Subjects.SubjectId) AS total");
        extra = QStringLiteral(" AND %1 %2 %3")
                    .arg(age, count == Count::Adults ? QStringLiteral(">=") : QStringLiteral("<"))
                    .arg(kAdultYears);
        group = QStringLiteral(" GROUP BY Subjects.Sex");
        break;
    case Count::Ethnicity:
        select = QStringLiteral("Subjects.Ethnicity, Subjects.Sex, count(Subjects.SubjectId) AS total");
        group = QStringLiteral(" GROUP BY Subjects.Ethnicity, Subjects.Sex");
        break;
    case Count::Race:
    case Count::Hispanic:
        select = QStringLiteral("Subjects.Race, Subjects.Sex, count(Subjects.SubjectId) AS total");
        if (count == Count::Hispanic)
            extra = QStringLiteral(" AND Subjects.Ethnicity = 'Hispanic or Latino'");
        group = QStringLiteral(" GROUP BY Subjects.Race, Subjects.Sex");
        break;
    }

    ReportQuery q;
    q.values << range.lowerBound();
    QString dates = QStringLiteral("ParticipationHistory.Date1 >= ?");
    if (range.hasUpperBound()) {
        dates = QStringLiteral("ParticipationHistory.Date1 BETWEEN ? AND ?");
        q.values << range.upperBound();
    }
    q.values << irb << datasets;
    q.sql =
        QStringLiteral("SELECT %1 FROM Subjects INNER JOIN ParticipationHistory "
                       "ON Subjects.SubjectId = ParticipationHistory.SubjectId "
                       "WHERE %2 AND ParticipationHistory.Participate = 0 AND ParticipationHistory.Irb = ? "
                       "AND ParticipationHistory.Dataset IN (%3)%4%5")
            .arg(select, dates, markers(datasets.size()), extra, group);
    return q;
}

ReportQuery ReportStatements::inclusionCounts(const QString& irb, const QStringList& datasets) {
    ReportQuery q;
    q.sql = QStringLiteral(
                "SELECT Subjects.Race, Subjects.Ethnicity, Subjects.Sex, count(*) AS total FROM Subjects "
                "WHERE Subjects.SubjectId IN (SELECT release.SubjectId FROM release "
                "WHERE release.Irb = ? AND release.Title IN (%1)) "
                "GROUP BY Subjects.Race, Subjects.Ethnicity, Subjects.Sex")
                .arg(markers(datasets.size()));
    q.values << irb << datasets;
    return q;
}

QString ReportStatements::markers(qsizetype n) {
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

#pragma once

// A writable copy of the test registry with a handful of participations whose
// dates and birth dates sit on the edges the dataset reports must get right.

#include "pindle/MyADO.h"
#include "support/TestRegistry.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

struct EdgeSubject {
    int id;
    QString last;
    QString first;
    QString birth; // ISO, empty for none
    QString sex;
    QString ethnicity; // empty for none
    QString race;      // empty for none
};

struct EdgeParticipation {
    int id;
    QString irb;
    QString dataset;
    int participate;
    QString date1; // ISO
};

class ReportFixture {
public:
    static constexpr char kEdgeSet[] = "Edge Set";
    static constexpr char kQuotedSet[] = "O'Hare's Set";
    static constexpr char kOtherIrb[] = "OTHER-IRB";

    static QList<EdgeSubject> subjects() {
        return {
            // Born 3 March, started 1 February nineteen years later: an adult by calendar years.
            {990001, "Adams", "Ann", "2001-03-03", "Female", "Not Hispanic or Latino", "White"},
            // Started at 18 by calendar years: a child.
            {990002, "Baker", "Ben", "2002-06-01", "Male", "Hispanic or Latino", "White"},
            // Started after 2025.
            {990003, "Clark", "Cy", "1980-01-01", "Male", "Hispanic or Latino", "Asian"},
            // No birth date, ethnicity or race.
            {990004, "Dunn", "Di", "", "Female", "", ""},
            // Did not take part.
            {990005, "Evans", "Ed", "1990-01-01", "Male", "Not Hispanic or Latino", "White"},
            // Took part in another IRB's dataset of the same name.
            {990006, "Fox", "Flo", "1990-01-01", "Female", "Not Hispanic or Latino", "White"},
            {990007, "O'Neil", "Gus", "1970-07-04", "Male", "Not Hispanic or Latino",
             "Black or African American"},
        };
    }

    static QList<EdgeParticipation> participations() {
        const QString irb = TestRegistry::irb();
        return {
            {990001, irb, kEdgeSet, 0, "2020-02-01"},   {990002, irb, kEdgeSet, 0, "2020-12-31"},
            {990003, irb, kEdgeSet, 0, "2026-06-01"},   {990004, irb, kEdgeSet, 0, "2010-05-05"},
            {990005, irb, kEdgeSet, 1, "2015-01-01"},   {990006, kOtherIrb, kEdgeSet, 0, "2015-01-01"},
            {990007, irb, kQuotedSet, 0, "2015-01-01"}, {990001, irb, kQuotedSet, 0, "2019-01-01"},
        };
    }

    ReportFixture() {
        if (!m_copy.isValid() || !m_copy.connect(ado))
            return;
        bool ok = true;
        for (const EdgeSubject& s : subjects()) {
            ok &= exec(
                QString("INSERT INTO Subjects (SubjectId, Lastname, Firstname, BirthDate, Sex, Ethnicity, "
                        "Race, Email) VALUES (%1, %2, %3, %4, %5, %6, %7, 'x@example.org')")
                    .arg(s.id)
                    .arg(text(s.last), text(s.first), textOrNull(s.birth), text(s.sex),
                         textOrNull(s.ethnicity), textOrNull(s.race)));
        }
        for (const EdgeParticipation& p : participations()) {
            ok &=
                exec(QString("INSERT INTO ParticipationHistory (SubjectId, Irb, Dataset, Participate, Date1) "
                             "VALUES (%1, %2, %3, %4, %5)")
                         .arg(p.id)
                         .arg(text(p.irb), text(p.dataset))
                         .arg(p.participate)
                         .arg(text(p.date1)));
        }
        for (const auto& [irb, set] : QList<QPair<QString, QString>>{
                 {TestRegistry::irb(), kEdgeSet}, {TestRegistry::irb(), kQuotedSet}, {kOtherIrb, kEdgeSet}})
            ok &=
                exec(QString("INSERT INTO dataset (Irb, Dataset) VALUES (%1, %2)").arg(text(irb), text(set)));
        m_ok = ok;
    }

    bool isValid() const { return m_ok; }
    QString dir() const { return m_copy.dir(); }

    bool exec(const QString& sql) {
        const QByteArray text = sql.toUtf8();
        return ado.RunTextQuery(text.constData()) != 0;
    }

    static QString text(const QString& v) { return "'" + QString(v).replace("'", "''") + "'"; }
    static QString textOrNull(const QString& v) { return v.isEmpty() ? QString("NULL") : text(v); }

    MyADO ado;

private:
    TestRegistryCopy m_copy;
    bool m_ok = false;
};

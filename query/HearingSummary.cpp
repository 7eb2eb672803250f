#include "query/HearingSummary.h"

#include <cmath>
#include <limits>

namespace Hearing {

namespace {

// The grade limits in dB, each grade's lowest PTA4 (Table 1.3 of the report).
constexpr double kGradeFloors[kGradeCount] = {
    -std::numeric_limits<double>::infinity(), 20, 35, 50, 65, 80, 95};
constexpr double kUnilateralBetterBelow = 20;
constexpr double kUnilateralWorseFrom = 35;

} // namespace

QList<int> frequenciesOf(Average average) {
    switch (average) {
    case Average::Pta4:
        return {k500, k1000, k2000, k4000};
    case Average::Pta3:
        return {k500, k1000, k2000};
    case Average::HighFrequency:
        return {k1000, k2000, k4000};
    case Average::AaoHns:
        return {k500, k1000, k2000, k3000};
    }
    return {};
}

QString averageName(Average average) {
    switch (average) {
    case Average::Pta4:
        return QStringLiteral("PTA4");
    case Average::Pta3:
        return QStringLiteral("PTA3");
    case Average::HighFrequency:
        return QStringLiteral("High-frequency PTA");
    case Average::AaoHns:
        return QStringLiteral("AAO-HNS PTA");
    }
    return QString();
}

QString gradeName(Grade grade) {
    static const char* const names[kGradeCount] = {
        "Normal hearing", "Mild", "Moderate", "Moderately severe", "Severe", "Profound", "Complete or total"};
    return QString::fromLatin1(names[static_cast<int>(grade)]);
}

Grade gradeOf(double pta4) {
    int g = 0;
    while (g + 1 < kGradeCount && pta4 >= kGradeFloors[g + 1])
        ++g;
    return static_cast<Grade>(g);
}

double gradeFloor(Grade grade) {
    return kGradeFloors[static_cast<int>(grade)];
}

bool isUnilateral(double betterPta4, double worsePta4) {
    return betterPta4 < kUnilateralBetterBelow && worsePta4 >= kUnilateralWorseFrom;
}

QString Value::text() const {
    if (!present)
        return QStringLiteral("\u2014");
    const QString number =
        QString::number(db, 'f', db == std::floor(db) ? 0 : (db * 2 == std::floor(db * 2) ? 1 : 2));
    return (lowerBound ? QStringLiteral("\u2265 ") : QString()) + number + QStringLiteral(" dB");
}

} // namespace Hearing

using namespace Hearing;

namespace {

// The air-conduction ear of a symbol, or -1.
int airEar(int symbol) {
    switch (symbol > 128 ? symbol - 128 : symbol) {
    case 1:
    case 2:
        return Right;
    case 3:
    case 4:
        return Left;
    default:
        return -1;
    }
}

// The order in which points at one frequency of one ear are preferred: a
// masked point first, then a response, then the lower level. The statement
// that the criteria build computes the same key.
int preference(const Point& p) {
    return (p.mask != 0 ? 0 : 1000) + (p.symbol > 128 ? 100 : 0) + p.xy % 100;
}

Value averageOf(const Value (&ear)[11], Average average) {
    Value v;
    const QList<int> frequencies = frequenciesOf(average);
    double sum = 0;
    for (int f : frequencies) {
        if (!ear[f].present)
            return Value();
        sum += ear[f].db;
        v.lowerBound |= ear[f].lowerBound;
    }
    v.present = true;
    v.db = sum / frequencies.size();
    return v;
}

} // namespace

HearingSummary HearingSummary::fromPoints(const QList<Point>& points) {
    HearingSummary summary;
    int best[2][11];
    for (auto& ear : best)
        for (int& key : ear)
            key = std::numeric_limits<int>::max();
    for (const Point& p : points) {
        const int ear = airEar(p.symbol);
        const int f = p.xy / 100;
        if (ear < 0 || f < 0 || f > 10 || p.xy % 100 < 0)
            continue;
        const int key = preference(p);
        if (key >= best[ear][f])
            continue;
        best[ear][f] = key;
        const bool noResponse = p.symbol > 128;
        Value& v = summary.m_threshold[ear][f];
        v.present = true;
        v.lowerBound = noResponse;
        v.db = 5 * (p.xy % 100) - 5 + (noResponse ? 5 : 0);
    }
    return summary;
}

Value HearingSummary::threshold(Ear ear, int frequencyIndex) const {
    if (frequencyIndex < 0 || frequencyIndex > 10)
        return Value();
    return m_threshold[ear][frequencyIndex];
}

bool HearingSummary::hasBetterEar() const {
    return average(Average::Pta4, EarChoice::Right).present &&
           average(Average::Pta4, EarChoice::Left).present;
}

Value HearingSummary::average(Average which, EarChoice choice) const {
    if (choice == EarChoice::Right)
        return averageOf(m_threshold[Right], which);
    if (choice == EarChoice::Left)
        return averageOf(m_threshold[Left], which);
    if (!hasBetterEar())
        return Value();
    const double right = averageOf(m_threshold[Right], Average::Pta4).db;
    const double left = averageOf(m_threshold[Left], Average::Pta4).db;
    const bool better = choice == EarChoice::Better;
    if (right != left)
        return averageOf(m_threshold[(right < left) == better ? Right : Left], which);
    // Equal PTA4: the ears are told apart by the average asked for.
    const Value r = averageOf(m_threshold[Right], which);
    const Value l = averageOf(m_threshold[Left], which);
    if (!r.present || !l.present)
        return Value();
    return (r.db <= l.db) == better ? r : l;
}

bool HearingSummary::grade(Grade* grade, bool* lowerBound) const {
    const Value better = average(Average::Pta4, EarChoice::Better);
    if (!better.present)
        return false;
    *grade = gradeOf(better.db);
    if (lowerBound)
        *lowerBound = better.lowerBound;
    return true;
}

bool HearingSummary::unilateral() const {
    if (!hasBetterEar())
        return false;
    return isUnilateral(average(Average::Pta4, EarChoice::Better).db,
                        average(Average::Pta4, EarChoice::Worse).db);
}

Value HearingSummary::asymmetry() const {
    if (!hasBetterEar())
        return Value();
    const Value r = average(Average::Pta4, EarChoice::Right);
    const Value l = average(Average::Pta4, EarChoice::Left);
    return Value{true, std::fabs(r.db - l.db), r.lowerBound || l.lowerBound};
}

int HearingSummary::asymmetricFrequencies() const {
    int measured = 0;
    int count = 0;
    for (int f : kAsymmetryFrequencies) {
        const Value& r = m_threshold[Right][f];
        const Value& l = m_threshold[Left][f];
        if (!r.present || !l.present)
            continue;
        ++measured;
        if (std::fabs(r.db - l.db) >= kAsymmetricStepDb)
            ++count;
    }
    return measured == 0 ? -1 : count;
}

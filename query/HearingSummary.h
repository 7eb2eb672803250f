#pragma once

#include <QList>
#include <QString>

// The hearing measures of one audiogram, by the rules written in the README
// ("Hearing measures"): per ear the air-conduction threshold at each
// frequency (a masked point before an unmasked one, a response before a
// no-response point, then the lower level), the pure-tone averages, the
// better and worse ear, the WHO 2021 grade and the asymmetry. A no-response
// point counts at its level + 5 dB and makes whatever it enters a lower bound.
namespace Hearing {

enum Ear { Right = 0, Left = 1 };

enum class Average { Pta4, Pta3, HighFrequency, AaoHns };
inline constexpr int kAverageCount = 4;

enum class EarChoice { Right, Left, Better, Worse };

// World Report on Hearing (WHO, 2021), Table 1.3, on the better ear's PTA4.
enum class Grade { Normal, Mild, Moderate, ModeratelySevere, Severe, Profound, Complete };
inline constexpr int kGradeCount = 7;

// Frequency indexes of the level code: 500, 1000, 2000, 3000 and 4000 Hz.
inline constexpr int k500 = 2;
inline constexpr int k1000 = 4;
inline constexpr int k2000 = 6;
inline constexpr int k3000 = 7;
inline constexpr int k4000 = 8;
// The frequencies the asymmetry count compares (0.5 to 4 kHz).
inline constexpr int kAsymmetryFrequencies[] = {k500, k1000, k2000, k3000, k4000};
// Ears differing by at least this much at a frequency count as asymmetric there.
inline constexpr int kAsymmetricStepDb = 15;

// The frequency indexes an average takes.
QList<int> frequenciesOf(Average average);
// "PTA4", "PTA3", "High-frequency PTA", "AAO-HNS PTA".
QString averageName(Average average);
// "Normal hearing", "Mild", ... as the WHO table names the grades.
QString gradeName(Grade grade);
// The grade of a better-ear PTA4 in dB.
Grade gradeOf(double pta4);
// The lowest PTA4 of a grade (Normal: no lower limit, taken as -inf).
double gradeFloor(Grade grade);
// Unilateral: better ear below 20 dB, worse ear 35 dB or more.
bool isUnilateral(double betterPta4, double worsePta4);

// One stored point of an audiogram, as the registry holds it.
struct Point {
    int symbol = 0; // 1, 2 right AC; 3, 4 left AC; +128 no response
    int xy = 0;     // level code
    int mask = 0;   // non-zero when masked
};

// A threshold, an average or a difference: absent, or a value in dB, which is
// a lower bound when a no-response point entered it.
struct Value {
    bool present = false;
    double db = 0;
    bool lowerBound = false;

    bool operator==(const Value& o) const {
        return present == o.present && (!present || (db == o.db && lowerBound == o.lowerBound));
    }
    // "32.5 dB", "≥ 110 dB", or "—" when absent.
    QString text() const;
};

} // namespace Hearing

class HearingSummary {
public:
    // The measures of the air-conduction points of one audiogram; other points
    // are ignored.
    static HearingSummary fromPoints(const QList<Hearing::Point>& points);

    // The threshold chosen at one frequency index of one ear.
    Hearing::Value threshold(Hearing::Ear ear, int frequencyIndex) const;
    Hearing::Value average(Hearing::Average average, Hearing::EarChoice ear) const;
    // The ear with the lower PTA4 (with equal PTA4, the ear with the lower
    // value of the average asked for); false when either ear lacks its PTA4.
    bool hasBetterEar() const;
    // The WHO grade of the better ear's PTA4 (false when it has none); a
    // lower bound when that PTA4 is one.
    bool grade(Hearing::Grade* grade, bool* lowerBound = nullptr) const;
    bool unilateral() const;
    // The difference of the two ears' PTA4 (absolute).
    Hearing::Value asymmetry() const;
    // How many of 0.5, 1, 2, 3 and 4 kHz, of those measured in both ears,
    // differ by 15 dB or more; -1 when none is measured in both.
    int asymmetricFrequencies() const;

private:
    Hearing::Value m_threshold[2][11];
};

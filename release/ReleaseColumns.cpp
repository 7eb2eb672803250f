#include "release/ReleaseColumns.h"

#include "records/Subject.h"

namespace {

struct ColumnSpec {
    const char* heading;
    int width;
};

const ColumnSpec kColumns[ReleaseColumns::Count] = {
    {"Subject Name", 150}, {"Gender", 21},    {"Birth Date", 80},       {"Age", 70},
    {"Parent", 80},        {"Sibling", 40},   {"Phone", 115},           {"Phone", 115},
    {"Email", 80},         {"Address", 280},  {"School District", 150}, {"Pref. Contact", 80},
    {"Ethnicity", 80},     {"Race", 80},      {"Prim Language", 80},    {"Bilingual", 80},
    {"Pat. Imp.", 80},     {"Scr. Imp.", 80}, {"Participation", 70},    {"Availability", 80},
    {"Comments", 280},
};

} // namespace

QString ReleaseColumns::heading(int column) {
    return column >= 0 && column < Count ? QString::fromLatin1(kColumns[column].heading) : QString();
}

int ReleaseColumns::width(int column) {
    return column >= 0 && column < Count ? kColumns[column].width : 0;
}

QString ReleaseColumns::ageText(int months) {
    // C's integer division truncates toward zero, as the list always showed.
    return QStringLiteral("%1y%2mo").arg(months / 12).arg(months % 12);
}

QString ReleaseColumns::phoneText(const QString& type, const QString& number) {
    if (number == QLatin1String("0"))
        return {};
    return type + QLatin1String("  ") + number;
}

QString ReleaseColumns::availabilityText(const CSubject& s) {
    QString text;
    if (s.m_nEvenings)
        text += QLatin1String("Evenings, ");
    if (s.m_nWeekends)
        text += QLatin1String("Weekends, ");
    if (s.m_nWorkday)
        text += QLatin1String("Workday, ");
    if (s.m_nLongTerm)
        text += QLatin1String("Longterm ");
    if (s.m_nShortTerm)
        text += QLatin1String("Shortterm");
    return text;
}

QStringList ReleaseColumns::cells(const CSubject& s, bool hasSiblings, int particDateFlag) {
    QStringList cells;
    cells.reserve(Count);
    cells << s.m_strLastname + QLatin1String(", ") + s.m_strFirstname // Subject Name
          << s.m_strSex.left(1)                                       // Gender
          << s.m_strBirth                                             // Birth Date
          << ageText(s.m_nAge)                                        // Age
          << s.m_strParent                                            // Parent
          << QString(hasSiblings ? "Y" : "N")                         // Sibling
          << phoneText(s.m_strPhone1Type, s.m_strPhone1)              // Phone
          << phoneText(s.m_strPhone2Type, s.m_strPhone2)              // Phone
          << s.m_strEmail                                             // Email
          << QStringLiteral("%1 %2, %3  %4")                          // Address
                 .arg(s.m_strAddress, s.m_strCity, s.m_strState, s.m_strZip)
          << s.m_strSchool                            // School District
          << s.m_strContact                           // Pref. Contact
          << s.m_strEthnicity                         // Ethnicity
          << s.m_strRace                              // Race
          << s.m_strPrimaryLang                       // Prim Language
          << s.m_strBilingual                         // Bilingual
          << s.m_strPatImpression                     // Pat. Imp.
          << s.m_strScreeningImpr                     // Scr. Imp.
          << QString(particDateFlag == 1 ? "Y" : "N") // Participation
          << availabilityText(s)                      // Availability
          << s.m_strNotes;                            // Comments
    return cells;
}

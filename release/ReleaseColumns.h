#pragma once

#include <QString>
#include <QStringList>

class CSubject;

// The 21 columns of the released data list: heading, width in pixels, and the
// cell texts built from a subject's record. The column number is also the
// sort key and the cell index.
class ReleaseColumns {
public:
    enum Column {
        SubjectName = 0,
        Gender,
        BirthDate,
        Age,
        Parent,
        Sibling,
        Phone1,
        Phone2,
        Email,
        Address,
        SchoolDistrict,
        PrefContact,
        Ethnicity,
        Race,
        PrimLanguage,
        Bilingual,
        PatImp,
        ScrImp,
        Participation,
        Availability,
        Comments,
        Count
    };

    static QString heading(int column);
    static int width(int column);

    // The 21 cell texts of a row.
    static QStringList cells(const CSubject& subject, bool hasSiblings, int particDateFlag);

    // "%dy%dmo" of whole months (integer division, so -1 gives "0y-1mo").
    static QString ageText(int months);
    // "%s  %s" with type and number; empty when the number is "0".
    static QString phoneText(const QString& type, const QString& number);
    // The pieces for the availability flags set, each with its own trailing text.
    static QString availabilityText(const CSubject& subject);
};

#pragma once

#include <QString>

// General data of one subject, one field per result column of
// uspLoadSubjectbyId (the column is named beside each field). The document
// holds the current subject; the released-data list keeps one per row.
class CSubject {
public:
    int m_nAge = -1;            // "Age", in months
    int m_nUnit = -1;           // "Unit": the subject's number in the legacy database "Aud"
    int m_nSubjectId = -1;      // "SubjectId" (or the id asked for)
    QString m_strAddress;       // "Address"
    QString m_strBirth;         // "Birth"
    QString m_strCity;          // "City"
    QString m_strDateEntry;     // "DateEntry"
    QString m_strDateInitial;   // "DateInitial"
    QString m_strDateLast;      // "DateLast"
    QString m_strDateUpdate;    // "DateUpdate"
    QString m_strEmail;         // "Email"
    QString m_strEnteredBy;     // "EnteredBy"
    QString m_strEthnicity;     // "Ethnicity"
    QString m_strRace;          // "Race" (read by the released-data list only)
    QString m_strFirstname;     // "Firstname"
    QString m_strSex;           // "Sex"
    QString m_strPrimaryLang;   // "PrimaryLang"
    QString m_strLastname;      // "Lastname"
    QString m_strNotes;         // "Notes"
    QString m_strPatImpression; // "PatImpression"
    QString m_strPhone1;        // "Phone1"
    QString m_strPhone1Type;    // "Phone1Type"
    QString m_strPhone2;        // "Phone2"
    QString m_strPhone2Type;    // "Phone2Type"
    int m_nStatus = -1;         // "Status"
    int m_nDZone = 10;          // "DZone", distance zone
    QString m_strState;         // "state"
    QString m_strZip;           // "zip": read as int, kept as its digits, empty for 0
    int m_nLongTerm = 0;        // "LongTerm" availability
    int m_nWorkday = 0;         // "Workday" availability
    int m_nEvenings = 0;        // "Evenings" availability
    int m_nWeekends = 0;        // "Weekends" availability
    int m_nShortTerm = 0;       // "ShortTerm" availability
    QString m_strScreeningImpr; // "ScreeningImpr"
    QString m_strParent;        // "Parent"
    QString m_strContact;       // "Contact": preferred contact
    QString m_strBilingual;     // "Bilingual"
    QString m_strLossType;      // "LossType"
    QString m_strCochlear;      // "Cochlear"
    QString m_strSchool;        // "School"
    QString m_strCurrentSpeech; // "CurrentSpeech": current speech therapy
    QString m_strPastSpeech;    // "PastSpeech": past speech therapy

    // Every field back to its initial value.
    void reset() { *this = CSubject(); }

    // The zip column is an int; 0 means none, and so does a missing (NULL,
    // read as -1) or negative one, which is no zip code either.
    static QString zipText(int zip) { return zip > 0 ? QString::number(zip) : QString(); }
};

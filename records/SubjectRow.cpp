#include "records/SubjectRow.h"

#include "pindle/RowColumns.h"
#include "records/Subject.h"

namespace records {
namespace {

using Column = pindle::RowColumn<CSubject>;

constexpr unsigned kRecord = static_cast<unsigned>(SubjectRowReader::Record);
constexpr unsigned kList = static_cast<unsigned>(SubjectRowReader::ReleasedList);
constexpr unsigned kBoth = kRecord | kList;

// In the procedure's column order.
const Column kColumns[] = {
    Column::Number("SubjectId", &CSubject::m_nSubjectId, kList),
    Column::Number("Unit", &CSubject::m_nUnit, kRecord),
    Column::Number("Status", &CSubject::m_nStatus, kRecord),
    Column::text("Lastname", &CSubject::m_strLastname, kBoth),
    Column::text("Firstname", &CSubject::m_strFirstname, kBoth),
    Column::text("Birth", &CSubject::m_strBirth, kBoth),
    Column::Number("Age", &CSubject::m_nAge, kBoth),
    Column::text("Sex", &CSubject::m_strSex, kBoth),
    Column::text("Race", &CSubject::m_strRace, kList),
    Column::text("Ethnicity", &CSubject::m_strEthnicity, kBoth),
    Column::text("PrimaryLang", &CSubject::m_strPrimaryLang, kBoth),
    Column::text("Bilingual", &CSubject::m_strBilingual, kBoth),
    Column::text("School", &CSubject::m_strSchool, kBoth),
    Column::text("Address", &CSubject::m_strAddress, kBoth),
    Column::text("City", &CSubject::m_strCity, kBoth),
    Column::text("State", &CSubject::m_strState, kBoth),
    Column::converted("Zip", &CSubject::m_strZip, &CSubject::zipText, kBoth),
    Column::text("Phone1", &CSubject::m_strPhone1, kBoth),
    Column::text("Phone1Type", &CSubject::m_strPhone1Type, kBoth),
    Column::text("Phone2", &CSubject::m_strPhone2, kBoth),
    Column::text("Phone2Type", &CSubject::m_strPhone2Type, kBoth),
    Column::text("Email", &CSubject::m_strEmail, kBoth),
    Column::text("Parent", &CSubject::m_strParent, kBoth),
    Column::text("Contact", &CSubject::m_strContact, kBoth),
    Column::Number("DZone", &CSubject::m_nDZone, kRecord),
    Column::Number("Workday", &CSubject::m_nWorkday, kBoth),
    Column::Number("Evenings", &CSubject::m_nEvenings, kBoth),
    Column::Number("Weekends", &CSubject::m_nWeekends, kBoth),
    Column::Number("LongTerm", &CSubject::m_nLongTerm, kBoth),
    Column::Number("ShortTerm", &CSubject::m_nShortTerm, kBoth),
    Column::text("PatImpression", &CSubject::m_strPatImpression, kBoth),
    Column::text("ScreeningImpr", &CSubject::m_strScreeningImpr, kBoth),
    Column::text("LossType", &CSubject::m_strLossType, kRecord),
    Column::text("Cochlear", &CSubject::m_strCochlear, kRecord),
    Column::text("CurrentSpeech", &CSubject::m_strCurrentSpeech, kRecord),
    Column::text("PastSpeech", &CSubject::m_strPastSpeech, kRecord),
    Column::text("Notes", &CSubject::m_strNotes, kBoth),
    Column::text("DateEntry", &CSubject::m_strDateEntry, kRecord),
    Column::text("DateInitial", &CSubject::m_strDateInitial, kRecord),
    Column::text("DateLast", &CSubject::m_strDateLast, kRecord),
    Column::text("DateUpdate", &CSubject::m_strDateUpdate, kRecord),
    Column::text("EnteredBy", &CSubject::m_strEnteredBy, kRecord),
};

} // namespace

void readSubjectRow(MyADO& core, CSubject& subject, SubjectRowReader reader) {
    pindle::readRowColumns<CSubject>(core, subject, kColumns, static_cast<unsigned>(reader));
}

} // namespace records

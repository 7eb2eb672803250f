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
    Column::Text("Lastname", &CSubject::m_strLastname, kBoth),
    Column::Text("Firstname", &CSubject::m_strFirstname, kBoth),
    Column::Text("Birth", &CSubject::m_strBirth, kBoth),
    Column::Number("Age", &CSubject::m_nAge, kBoth),
    Column::Text("Sex", &CSubject::m_strSex, kBoth),
    Column::Text("Race", &CSubject::m_strRace, kList),
    Column::Text("Ethnicity", &CSubject::m_strEthnicity, kBoth),
    Column::Text("PrimaryLang", &CSubject::m_strPrimaryLang, kBoth),
    Column::Text("Bilingual", &CSubject::m_strBilingual, kBoth),
    Column::Text("School", &CSubject::m_strSchool, kBoth),
    Column::Text("Address", &CSubject::m_strAddress, kBoth),
    Column::Text("City", &CSubject::m_strCity, kBoth),
    Column::Text("State", &CSubject::m_strState, kBoth),
    Column::Converted("Zip", &CSubject::m_strZip, &CSubject::ZipText, kBoth),
    Column::Text("Phone1", &CSubject::m_strPhone1, kBoth),
    Column::Text("Phone1Type", &CSubject::m_strPhone1Type, kBoth),
    Column::Text("Phone2", &CSubject::m_strPhone2, kBoth),
    Column::Text("Phone2Type", &CSubject::m_strPhone2Type, kBoth),
    Column::Text("Email", &CSubject::m_strEmail, kBoth),
    Column::Text("Parent", &CSubject::m_strParent, kBoth),
    Column::Text("Contact", &CSubject::m_strContact, kBoth),
    Column::Number("DZone", &CSubject::m_nDZone, kRecord),
    Column::Number("Workday", &CSubject::m_nWorkday, kBoth),
    Column::Number("Evenings", &CSubject::m_nEvenings, kBoth),
    Column::Number("Weekends", &CSubject::m_nWeekends, kBoth),
    Column::Number("LongTerm", &CSubject::m_nLongTerm, kBoth),
    Column::Number("ShortTerm", &CSubject::m_nShortTerm, kBoth),
    Column::Text("PatImpression", &CSubject::m_strPatImpression, kBoth),
    Column::Text("ScreeningImpr", &CSubject::m_strScreeningImpr, kBoth),
    Column::Text("LossType", &CSubject::m_strLossType, kRecord),
    Column::Text("Cochlear", &CSubject::m_strCochlear, kRecord),
    Column::Text("CurrentSpeech", &CSubject::m_strCurrentSpeech, kRecord),
    Column::Text("PastSpeech", &CSubject::m_strPastSpeech, kRecord),
    Column::Text("Notes", &CSubject::m_strNotes, kBoth),
    Column::Text("DateEntry", &CSubject::m_strDateEntry, kRecord),
    Column::Text("DateInitial", &CSubject::m_strDateInitial, kRecord),
    Column::Text("DateLast", &CSubject::m_strDateLast, kRecord),
    Column::Text("DateUpdate", &CSubject::m_strDateUpdate, kRecord),
    Column::Text("EnteredBy", &CSubject::m_strEnteredBy, kRecord),
};

} // namespace

void readSubjectRow(MyADO& core, CSubject& subject, SubjectRowReader reader) {
    pindle::readRowColumns<CSubject>(core, subject, kColumns, static_cast<unsigned>(reader));
}

} // namespace records

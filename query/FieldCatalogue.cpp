#include "query/FieldCatalogue.h"

#include "base/SiteLists.h"
#include "pindle/MyADO.h"
#include "query/HearingCriteria.h"

#include <QRegularExpression>
#include <QSettings>

#include <vector>

namespace {

// Join needs of a row, combined as bits.
enum Join : unsigned {
    NONE = 0,
    AUD = 1,
    CI = 2,
    CISPEECH = 4,
    SPEECH = 8,
    PARTICIPATION = 16,
};

// Marks a prefill that takes today's date.
const char* const kToday = "\x01today";
// The lower prefill of every date range, by which date fields are known.
const char* const kFirstDate = "1/1/1900";

struct Row {
    const char* label;
    const char* expr;
    int kind;
    unsigned joins;
    const char* min;
    const char* max;
    QStringList values;
};

struct Category {
    const char* name;
    std::vector<Row> rows;
};

const QStringList kNoYes{"No", "Yes"};
const QStringList kNonePresent{"None", "Present"};
const QStringList kPassFail{"Pass", "Fail"};
const QStringList kYesNoUnknown{"Yes", "No", "Unknown"};
const QStringList kHearingImpression{"Normal Hearing", "Hearing Impaired"};
const QStringList kEarImpression{"Normal", "Conductive", "Sensorineural", "Mixed", "Undetermined"};
const QStringList kTympStatus{"Normal", "Abnormal", "Pat. Tube/ Perf"};
const QStringList kDegree{"Moderate-Profound", "Severe", "Severe-Profound", "Profound"};
const QStringList kNature{"Progressive", "Sudden from NH", "Sudden from established SNHL", "Congenital"};
const QStringList kEtiology{"Menieres",  "CMV", "Rubella",    "Otosclerosis",
                            "T-bone fx", "EVA", "Meningitis", "Connexin 26"};

// The catalogue in list order (Demographics, Hearing Status, Hearing Test
// Results, then the order of the form). The IRB list and the school districts
// are filled in when the catalogue is built.
std::vector<Category> catalogueTable() {
    return {
        {"Demographics",
         {
             {"Birth Date", "Subjects.BirthDate", 0, NONE, kFirstDate, kToday, {}},
             {"Current Age (Years, Months)", "datediff(mm,birthdate,GetDate())", 3, NONE, "0", "", {}},
             {"Age At Time of Test (Years, Months)",
              "datediff(mm,birthdate,aud.testdate)",
              3,
              AUD,
              "0",
              "",
              {}},
             {"Gender", "Subjects.Sex", 1, NONE, "", "", {"Female", "Male"}},
             {"Race",
              "Subjects.Race",
              1,
              NONE,
              "",
              "",
              {"American Indian or Alaskan Native", "Asian", "Black or African American", "More Than One",
               "Native Hawaiian or Other Pacific Islander", "White", "Other"}},
             {"Ethnicity",
              "Subjects.Ethnicity",
              1,
              NONE,
              "",
              "",
              {"Hispanic or Latino", "Not Hispanic or Latino"}},
             {"School District", "Subjects.School", 1, NONE, "", "", {}},
             {"Primary Language",
              "Subjects.PrimaryLang",
              1,
              NONE,
              "",
              "",
              {"English", "Spanish", "Chinese", "Mong", "French", "German", "Italian", "Swahili", "Japanese",
               "Korean"}},
             {"Bilingual", "Subjects.Bilingual", 1, NONE, "", "", kYesNoUnknown},
             {"Zipcode", "Subjects.Zip", 8, NONE, "", "", {}},
             {"Distance from Kestwick",
              "Subjects.DZone",
              2,
              NONE,
              "",
              "",
              {"within 10 miles", "within 25 miles", "within 50 miles", "within 100 miles"}},
             {"Availiability",
              "Subjects.Availiability",
              1,
              NONE,
              "",
              "",
              {"Workday", "Evenings", "Weekends"}},
         }},
        {"Hearing Status",
         {
             {"Patient Impression", "Subjects.PatImpression", 1, NONE, "", "", kHearingImpression},
             {"Left Ear Impression", "Aud.ImpressL", 2, AUD, "", "", kEarImpression},
             {"Right Ear Impression", "Aud.ImpressR", 2, AUD, "", "", kEarImpression},
             {"Sound Field Impression", "Aud.ImpressSF", 2, AUD, "", "", {"Normal", "Undetermined"}},
             {"Screening Impression", "Subjects.ScreeningImpr", 1, NONE, "", "", kHearingImpression},
             {"Loss Type", "Subjects.LossType", 1, NONE, "", "", {"Unilateral", "Bilateral", "Unknown"}},
             {"Cochlear Implant", "Subjects.CochlearImplant", 1, NONE, "", "", kNoYes},
             {"Bilateral Cochlear Implant",
              "Subjects.CochlearImplant='Yes' and Subjects.Cochlear",
              1,
              NONE,
              "",
              "",
              {"Any", "None", "Sequential", "Simultaneous"}},
         }},
        {"Hearing Test Results",
         {
             {"Test Date", "Aud.TestDate", 0, AUD, kFirstDate, kToday, {}},
             {"Method",
              "Aud.Method",
              2,
              AUD,
              "",
              "",
              {"VRA", "CPA - Traditional", "CPA - Computer", "Conventional", "ABR", "OAE"}},
             {"Reliability",
              "Aud.Reliability",
              2,
              AUD,
              "",
              "",
              {"Good", "Good - Fair", "Fair", "Fair - Poor", "Poor"}},
             {"Left Hearing Aid", "Aud.HearingAidsL", 2, AUD, "", "", kNonePresent},
             {"Right Hearing Aid", "Aud.HearingAidsR", 2, AUD, "", "", kNonePresent},
             {"Left Cochlear Implant", "Aud.CochImpL", 2, AUD, "", "", kNonePresent},
             {"Right Cochlear Implant", "Aud.CochImpR", 2, AUD, "", "", kNonePresent},
             {"Tinnitus - Left Ear", "TinnitusL", 2, AUD, "", "", kNoYes},
             {"Tinnitus - Right Ear", "TinnitusR", 2, AUD, "", "", kNoYes},
             {"Fullness - Left Ear", "FullnessL", 2, AUD, "", "", kNoYes},
             {"Fullness - Right Ear", "FullnessR", 2, AUD, "", "", kNoYes},
             {"History of OM", "OM", 2, AUD, "", "", kNoYes},
             {"History of Noise Exp.", "NoiseExp", 2, AUD, "", "", kNoYes},
             {"Family History of Hearing Loss", "HxHearingLoss", 2, AUD, "", "", kNoYes},
             {"Dizziness", "Dizziness", 2, AUD, "", "", kNoYes},
             {"Enrolled in SPED", "Sped", 2, AUD, "", "", kNoYes},
             {"Enrolled in Speech/Lang tx", "SpchLang", 2, AUD, "", "", kNoYes},
         }},
        {"Hearing - Immittance",
         {
             {"Status - Left Ear", "Aud.TympL", 2, AUD, "", "", kTympStatus},
             {"Status - Right Ear", "Aud.TympR", 2, AUD, "", "", kTympStatus},
             {"Peak Y - Right Ear", "Aud.PeakYR", 0, AUD, "0", "10", {}},
             {"Peak Y - Left Ear", "Aud.PeakYL", 0, AUD, "0", "10", {}},
             {"Peak Pressure - Right Ear", "Aud.PeakPressR", 0, AUD, "-200", "800", {}},
             {"Peak Pressure - Left Ear", "Aud.PeakPressL", 0, AUD, "-200", "800", {}},
             {"Acoustic Reflexes: Right Ear", "Aud.ReflexR", 2, AUD, "", "", {"Present", "Absent"}},
             {"Acoustic Reflexes: Left Ear", "Aud.ReflexL", 2, AUD, "", "", {"Present", "Absent"}},
             {"Ear Canal Volume: Left Ear", "Aud.ETFVolL", 0, AUD, "0", "10", {}},
             {"Ear Canal Volume: Right Ear", "Aud.ETFVolR", 0, AUD, "0", "10", {}},
             {"ETF Release: Right Ear", "Aud.ETFRelR", 0, AUD, "0", "100", {}},
             {"ETF Release: Left Ear", "Aud.ETFRelL", 0, AUD, "0", "100", {}},
             {"OAE: Left Ear", "Aud.OAEL", 2, AUD, "", "", kPassFail},
             {"OAE: Right Ear", "Aud.OAER", 2, AUD, "", "", kPassFail},
             {"ABR: Left Ear", "Aud.ABRL", 2, AUD, "", "", kPassFail},
             {"ABR: Right Ear", "Aud.ABRR", 2, AUD, "", "", kPassFail},
         }},
        {"Hearing - Speech",
         {
             {"SRT - Right Ear", "Aud.SrtR", 0, AUD, "-20", "120", {}},
             {"SRT - Left Ear", "Aud.SrtL", 0, AUD, "-20", "120", {}},
             {"SAT - Left Ear", "Aud.SatL", 0, AUD, "-20", "120", {}},
             {"SAT - Right Ear", "Aud.SatR", 0, AUD, "-20", "120", {}},
             {"Scores - Right Ear", "Aud.PcR", 5, AUD, "0", "100", {}},
             {"Scores - Left Ear", "Aud.PcL", 5, AUD, "0", "100", {}},
         }},
        {"Cochlear Implant",
         {
             {"Duration of Deafness Prior to Implant - Left Ear",
              "cidata.DurationPriorL",
              3,
              CI,
              "0",
              "",
              {}},
             {"Duration of Deafness Prior to Implant - Right Ear",
              "cidata.DurationPriorR",
              3,
              CI,
              "0",
              "",
              {}},
             {"Degree of Deafness Prior to Implant - Left Ear", "cidata.DegreePriorL", 1, CI, "", "",
              kDegree},
             {"Degree of Deafness Prior to Implant - Right Ear", "cidata.DegreePriorR", 1, CI, "", "",
              kDegree},
             {"Nature of Onset - Left Ear", "cidata.NatureL", 1, CI, "", "", kNature},
             {"Nature of Onset - Right Ear", "cidata.NatureR", 1, CI, "", "", kNature},
             {"Etiology - Left Ear", "cidata.EtiologyL", 1, CI, "", "", kEtiology},
             {"Etiology - Right Ear", "cidata.EtiologyR", 1, CI, "", "", kEtiology},
             {"Length of Hearing Aid Use - Left Ear (Years, Months)", "cidata.HaTimeL", 3, CI, "0", "", {}},
             {"Length of Hearing Aid Use - Right Ear (Years, Months)", "cidata.HaTimeR", 3, CI, "0", "", {}},
             {"Duration Unaided - Left Ear (Years, Months)", "cidata.DurationUnaidedL", 3, CI, "0", "", {}},
             {"Duration Unaided - Right Ear (Years, Months)", "cidata.DurationUnaidedR", 3, CI, "0", "", {}},
             {"Internal Device",
              "cidevice.Device",
              1,
              CI,
              "",
              "",
              {"Clarion 1.0 RBP", "Clarion 1.2 EBP (S-series)", "Clarion 1.2 Hi-Focus", "Clarion 1.2 RBP",
               "Clarion 90k", "Clarion CII", "Ineraid", "Med-El Combi 40", "Med-El Combi 40+", "Nucleus 22",
               "Nucleus 24k", "Nucleus 24M", "Nucleus 24R(CS)", "Nucleus Freedom 24RE(CA)",
               "Nucleus Freedom 24RE(ST)"}},
             {"Positioner", "cidevice.Positioner", 2, CI, "", "", {"Yes", "No"}},
             {"Surgery Date", "cidevice.SurgeryDate", 0, CI, kFirstDate, kToday, {}},
             {"Age at Implant (Years, Months)", "cidevice.AgeAtImplant", 3, CI, "0", "", {}},
             {"Initial Stimulation Date", "cidevice.StimDate", 0, CI, kFirstDate, kToday, {}},
             {"Processor",
              "cidata.Processor1",
              1,
              CI,
              "",
              "",
              {"Clarion 1.0", "Clarion 1.2", "Clarion Auria", "Clarion CII BTE", "Clarion Platinum BTE",
               "Clarion PSP", "Clarion S-series", "Med-El CIS-Pro+", "Med-El Tempo+", "Nucleus 22 3G",
               "Nucleus 24 3G", "Nucleus Esprit 22", "Nucleus Esprit 24", "Nucleus Freedom", "Nucleus MSP",
               "Nucleus Spectra", "Nucleus SPrint", "Nucleus WSP"}},
             {"Implant Status", "cidevice.Status", 1, CI, "", "", {"In Use", "In Situ/Non-Use", "Explanted"}},
         }},
        {"CI Speech",
         {
             {"Pre/Post Implant Type",
              "cispeech.datatype",
              1,
              CISPEECH,
              "",
              "",
              {"Pre Implant", "Post Implant"}},
             {"Test Type",
              "cispeech.testtype",
              1,
              CISPEECH,
              "",
              "",
              {"Discrimination", "Parent Inventory", "Phoneme Recognition", "Sentence Recognition",
               "Word Identification", "Word Recognition"}},
             {"Test Name",
              "cispeech.testname",
              1,
              CISPEECH,
              "",
              "",
              {"CID Sentences", "BKB-SIN", "CNC phonemes", "CNC words", "CUNY, Noise", "CUNY, Quiet", "ESP",
               "GASP", "HINT-C", "HINT, Noise", "HINT, Quiet", "PBK", "WIPI", "CNC", "CUNY", "HINT", "NU-6",
               "W-22"}},
             {"Score", "cispeech.score", 0, CISPEECH, "0", "100", {}},
             {"Time Post IS", "cispeech.timeis", 3, CISPEECH, "0", "", {}},
         }},
        {"Speech/Language/Learning",
         {
             {"Current Speech/Language Therapy", "subjects.currentspeech", 1, NONE, "", "", kYesNoUnknown},
             {"Past Speech/Language Therapy", "subjects.PastSpeech", 1, NONE, "", "", kYesNoUnknown},
             {"Speech Test Name",
              "speech.TestName",
              1,
              SPEECH,
              "",
              "",
              {"Test of Auditory Comprehension", "MLU", "PSL-4", "Rosetti", "CASL", "CELF",
               "Oral Written Language Scales", "Digit Span screen", "Speech Intelligibility Measure",
               "Preschool Language Assessment Instrument", "Test of Problem Solving",
               "MacArthur Communication Development Inventory", "PPVT-III", "PPVT-IV",
               "Expressive One Word Vocab Test", "GFTA", "GFTA-II", "BBQSPS"}},
             {"Test Date", "speech.TestDate", 0, SPEECH, kFirstDate, "1/1/2020", {}},
             {"Age At Test (Years, Months)",
              "datediff(mm,birthdate,speech.testdate)",
              3,
              SPEECH,
              "0",
              "",
              {}},
             {"Screening Test", "speech.screening", 1, SPEECH, "", "", {"No", "Pass", "Fail"}},
             {"Raw Score", "speech.RawScore", 0, SPEECH, "0", "", {}},
             {"Standard Score", "speech.StandardScore", 0, SPEECH, "0", "", {}},
             {"Age Equivalent  (Years, Months)", "speech.AgeEquivalent", 3, SPEECH, "0", "", {}},
             {"Percentile", "speech.Percentile", 0, SPEECH, "0", "100", {}},
             {"Standard Deviation", "speech.SD", 0, SPEECH, "", "", {}},
         }},
        {"Miscellaneous",
         {
             {"Date Subjects Added or Renewed in DB",
              "Subjects.LastDateofConsent",
              0,
              NONE,
              kFirstDate,
              kToday,
              {}},
             {"Previous Participation in any IRB protocol",
              "ParticipationHistory.Participate",
              2,
              PARTICIPATION,
              "",
              "",
              {"Yes", "No"}},
             {"Previous Participation in IRB #",
              "ParticipationHistory.Participate='0' and ParticipationHistory.irb",
              1,
              PARTICIPATION,
              "",
              "",
              {}},
         }},
    };
}

const char* const kSchoolExpr = "Subjects.School";
const char* const kIrbExpr = "ParticipationHistory.Participate='0' and ParticipationHistory.irb";

QString prefill(const char* text, const QString& today) {
    return text == kToday ? today : QString::fromUtf8(text);
}

} // namespace

QStringList FieldCatalogue::categories() {
    return {"Demographics",     "Hearing Test Results",    "Hearing Status", "Hearing - Immittance",
            "Hearing - Speech", "Cochlear Implant",        "CI Speech",      "Speech/Language/Learning",
            "Miscellaneous",    HearingCriteria::kCategory};
}

QString FieldCatalogue::todayText(const QDate& date) {
    return QString::asprintf("%d/%d/%d", date.month(), date.day(), date.year());
}

void FieldCatalogue::BuildFieldCatalogue(QueryFieldList& catalogue, const QString& today,
                                         const QStringList& irbNumbers) {
    const QStringList schools = schoolDistricts();
    for (const Category& category : catalogueTable()) {
        for (const Row& row : category.rows) {
            auto entry = std::make_unique<CQueryField>();
            entry->m_strLabel = QString::fromUtf8(row.label);
            entry->m_strSqlExpr = QString::fromUtf8(row.expr);
            entry->m_nKind = row.kind;
            entry->m_strMin = prefill(row.min, today);
            entry->m_strMax = prefill(row.max, today);
            entry->m_values = row.values;
            entry->m_bNeedsAud = (row.joins & AUD) ? 1 : 0;
            entry->m_bNeedsCi = (row.joins & CI) ? 1 : 0;
            entry->m_bNeedsCiSpeech = (row.joins & CISPEECH) ? 1 : 0;
            entry->m_bNeedsSpeech = (row.joins & SPEECH) ? 1 : 0;
            entry->m_bNeedsParticipation = (row.joins & PARTICIPATION) ? 1 : 0;
            entry->m_strCategory = QString::fromUtf8(category.name);
            if (entry->m_strSqlExpr == QLatin1String(kSchoolExpr))
                entry->m_values = schools;
            else if (entry->m_strSqlExpr == QLatin1String(kIrbExpr))
                entry->m_values += irbNumbers;
            catalogue.append(std::move(entry));
        }
    }
    for (const CQueryField& entry : HearingCriteria::catalogueEntries())
        catalogue.append(entry);
}

QStringList FieldCatalogue::LoadIrbNumbers(MyADO& ado) {
    QStringList numbers;
    ado.RemoveParams();
    if (!ado.RunTextQuery("SELECT distinct idno from Certification where type=0 order by idno"))
        return numbers; // reported by the database layer; the stale result set is not read
    while (!ado.IsEOF()) {
        numbers.append(ado.GetStringField("idno"));
        ado.MoveNext();
    }
    return numbers;
}

void FieldCatalogue::LoadIrbNumbers(MyADO& ado, CQueryField& entry) {
    entry.m_values += LoadIrbNumbers(ado);
}

QStringList FieldCatalogue::defaultSchoolDistricts() {
    return site::schoolDistricts();
}

QStringList FieldCatalogue::schoolDistricts() {
    QSettings settings;
    QStringList districts = settings.contains("catalogue/schoolDistricts")
                                ? settings.value("catalogue/schoolDistricts").toStringList()
                                : defaultSchoolDistricts();
    districts.removeAll(QStringLiteral("Home Schooled"));
    districts.removeAll(QString());
    districts.prepend(QStringLiteral("Home Schooled"));
    return districts;
}

const CQueryField* FieldCatalogue::findByExpr(const QueryFieldList& catalogue, const QString& expr) {
    for (const CQueryField& entry : catalogue)
        if (entry.m_strSqlExpr == expr)
            return &entry;
    return nullptr;
}

QList<const CQueryField*> FieldCatalogue::entriesOfCategory(const QueryFieldList& catalogue,
                                                            const QString& category) {
    QList<const CQueryField*> entries;
    for (const CQueryField& entry : catalogue)
        if (entry.m_strCategory == category)
            entries.append(&entry);
    return entries;
}

bool FieldCatalogue::isDateField(const CQueryField& field) {
    if (field.m_nKind != KIND_RANGE)
        return false;
    const CQueryField* entry = findByExpr(reference(), field.m_strSqlExpr);
    return entry && entry->m_strMin == QLatin1String(kFirstDate);
}

bool FieldCatalogue::isDateText(const QString& text) {
    // M/D/YYYY or M-D-YYYY as the form prefills and users type them, or
    // YYYY-MM-DD; the day must exist in its month.
    static const QRegularExpression us(QStringLiteral("^(\\d{1,2})[/-](\\d{1,2})[/-](\\d{4})$"));
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    const QString trimmed = text.trimmed();
    if (const QRegularExpressionMatch m = us.match(trimmed); m.hasMatch())
        return QDate(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt()).isValid();
    if (const QRegularExpressionMatch m = iso.match(trimmed); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()).isValid();
    return false;
}

FieldCatalogue::NumberKind FieldCatalogue::numberKind(const CQueryField& field) {
    if (field.m_nKind != KIND_RANGE && field.m_nKind != KIND_SCORE && field.m_nKind != KIND_EXACT)
        return NumberKind::None;
    if (isDateField(field) || !findByExpr(reference(), field.m_strSqlExpr))
        return NumberKind::None;
    // The columns of decimal numbers; every other typed number is whole.
    static const QStringList decimals{"Aud.PeakYR",     "Aud.PeakYL",  "Aud.PeakPressR", "Aud.PeakPressL",
                                      "Aud.ETFVolL",    "Aud.ETFVolR", "Aud.ETFRelR",    "Aud.ETFRelL",
                                      "cispeech.score", "speech.SD"};
    // The hearing measures take levels in dB, which may fall between steps.
    const bool hearingLevel = HearingCriteria::isHearingParam(field) &&
                              field.m_strSqlExpr != QLatin1String(HearingCriteria::kFrequencyCountExpr);
    return decimals.contains(field.m_strSqlExpr) || hearingLevel ? NumberKind::Decimal : NumberKind::Whole;
}

bool FieldCatalogue::isNumberText(const QString& text, NumberKind kind) {
    static const QRegularExpression whole(QStringLiteral("^[-+]?[0-9]+$"));
    static const QRegularExpression decimal(QStringLiteral("^[-+]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"));
    const QString trimmed = text.trimmed();
    switch (kind) {
    case NumberKind::Whole: {
        bool inRange = false;
        return whole.match(trimmed).hasMatch() && (trimmed.toInt(&inRange), inRange);
    }
    case NumberKind::Decimal:
        return decimal.match(trimmed).hasMatch();
    case NumberKind::None:
        break;
    }
    return false;
}

const QueryFieldList& FieldCatalogue::reference() {
    static const QueryFieldList reference = [] {
        QueryFieldList list;
        BuildFieldCatalogue(list, todayText(QDate::currentDate()), {});
        return list;
    }();
    return reference;
}

#include "records/LegacyReader.h"

#include "records/LegacyTables.h"
#include "records/LevelCode.h"

#include "pindle/MyADO.h"

namespace {

constexpr const char* kTestInfo =
    "SELECT CONVERT(char, Info.[Date], 101) AS date, Info.Testedby, Other.Reliability, Other.Method, "
    "Other.Comment, Other.Recomm FROM Info INNER JOIN Other ON Info.PatientIndex = Other.PatientIndex WHERE "
    "(Info.PatientIndex = %1)";

constexpr const char* kImmittance =
    "SELECT     TympNormR AS tympr, TympNormL AS tympl, TympPeakYL AS peakyl, TympPeakYR AS peakyr, "
    "TympAnormLVal AS peakpressl, TympAnormRVal AS peakpressr, TestedL AS reflexl, TestedR AS reflexr, "
    "DecayL as "
    "reflexal, DecayR as reflexar, EFTVolL AS etfvoll, EFTVolR AS etfvolr, EFTRelL AS etfrell, EFTRelR AS "
    "etfrelr "
    "FROM Immit WHERE (PatientIndex = %1)";

constexpr const char* kImpression =
    "SELECT Impress.normal_r AS NormalR, Impress.normal_l AS NormalL, Impress.conductive_r AS ConductR, "
    "Impress.conductive_l AS ConductL, Impress.sensorineural_r AS SensR, Impress.sensorineural_l AS SensL, "
    "Impress.sensorineural_sf AS SensSF, Impress.mixed_r AS MixedR, Impress.mixed_l AS MixedL, "
    "Impress.mixed_sf AS "
    "MixedSF, Impress.undetermined_r AS UndetR, Impress.undetermined_l AS UndetL, Impress.undetermined_sf AS "
    "UndetSF, Special.tinnitus_r AS TinnitusR, Special.tinnitus_l AS TinnitusL, Special.fullness_r AS "
    "FullnessR, "
    "Special.fullness_l AS FullnessL, Special.hearing_aids_r AS HaR, Special.hearing_aids_l AS HaL, "
    "Special.dizziness AS Dizziness, Special.hx_of_om AS OM, Special.hx_of_noise_exp AS NoiseExp, "
    "Special.enrolled_sped AS Sped, Special.enrolled_speech AS SpchLang, Special.famhx AS HxHearingLoss, "
    "Impress.conductive_sf AS ConductSF, Impress.normal_sf AS NormalSF FROM Impress INNER JOIN Special ON "
    "Impress.PatientIndex = Special.PatientIndex Where Impress.PatientIndex = %1";

constexpr const char* kSpeech = "SELECT sata AS SatR, srta AS SrtR, lev1a AS Lev1R, lev2a AS Lev2R, pc1a AS "
                                "Pc1R, pc2a AS Pc2R, mata AS MatR, "
                                "satb AS SatL, srtb AS SrtL, lev1b AS Lev1L, lev2b AS Lev2L, pc1b AS Pc1L, "
                                "pc2b AS Pc2L, matb AS MatL, satc AS "
                                "SatSF, srtc AS SrtSF, matc AS MatSF FROM Speech Where Patientindex = %1";

constexpr const char* kPoints =
    "select x,y,symbol,mask from newpoints where patientindex = %1 order by symbol,x";

QString format(const char* statement, int patientIndex) {
    return QString::fromLatin1(statement).arg(patientIndex);
}

int run(MyADO& aud, const QString& statement) {
    return aud.RunTextQuery(statement.toUtf8().constData());
}

// A legacy yes/no column. NULL reads as -1 through MyADO; a missing answer is
// not a "yes", so only a positive value counts as set.
bool isSet(int value) {
    return value > 0;
}
int flag(int value) {
    return isSet(value) ? value : 0;
}

// The first set column of the list gives its position as the code; none, -1.
int firstSet(MyADO& aud, std::initializer_list<const char*> columns) {
    int code = 0;
    for (const char* column : columns) {
        if (isSet(aud.GetIntField(column)))
            return code;
        ++code;
    }
    return -1;
}

int reflex(MyADO& aud, const char* tested, const char* decay) {
    if (isSet(aud.GetIntField(tested)))
        return 0; // Present
    const int decayValue = aud.GetIntField(decay);
    return decayValue != 0 ? decayValue : -1;
}

float etfRelease(float value) {
    return value == -1.0f ? -999.0f : value;
}

} // namespace

QString LegacyReader::testInfoStatement(int patientIndex) {
    return format(kTestInfo, patientIndex);
}
QString LegacyReader::immittanceStatement(int patientIndex) {
    return format(kImmittance, patientIndex);
}
QString LegacyReader::impressionStatement(int patientIndex) {
    return format(kImpression, patientIndex);
}
QString LegacyReader::speechStatement(int patientIndex) {
    return format(kSpeech, patientIndex);
}
QString LegacyReader::pointsStatement(int patientIndex) {
    return format(kPoints, patientIndex);
}

int LegacyReader::readLegacyTestInfo(MyADO& aud, int ran, CAudiogram& target) {
    if (!ran || aud.IsEOF())
        return ran;
    CAudTestInfo& info = target.m_testInfo;
    info.Imported = true;
    info.Comments = aud.GetStringField("Comment");
    info.Reliability = aud.GetIntField("Reliability");
    info.Recommend = aud.GetStringField("Recomm");
    info.TestDate = aud.GetStringField("Date");
    info.TestedBy = aud.GetStringField("TestedBy");
    info.Method = LegacyTables::Method(aud.GetIntField("Method"));
    return ran;
}

int LegacyReader::readLegacyImmittance(MyADO& aud, int ran, CAudiogram& target) {
    if (!ran || aud.IsEOF())
        return ran;
    CAudImmittance& im = target.m_immittance;
    im.TympL = LegacyTables::tympanogram(aud.GetIntField("TympL"));
    im.TympR = LegacyTables::tympanogram(aud.GetIntField("TympR"));
    im.ReflexL = reflex(aud, "ReflexL", "ReflexAL");
    im.ReflexR = reflex(aud, "ReflexR", "ReflexAR");
    im.PeakPressL = aud.GetFloatField("PeakPressL");
    im.PeakPressR = aud.GetFloatField("PeakPressR");
    im.PeakYL = aud.GetFloatField("PeakYL");
    im.PeakYR = aud.GetFloatField("PeakYR");
    im.ETFVolL = aud.GetFloatField("ETFVolL");
    im.ETFVolR = aud.GetFloatField("ETFVolR");
    im.ETFRelL = etfRelease(aud.GetFloatField("ETFRelL"));
    im.ETFRelR = etfRelease(aud.GetFloatField("ETFRelR"));
    return ran;
}

int LegacyReader::readLegacyImpression(MyADO& aud, int ran, CAudiogram& target) {
    if (!ran || aud.IsEOF())
        return ran;
    CAudImpression& ip = target.m_impression;
    ip.ImpressR = firstSet(aud, {"NormalR", "ConductR", "SensR", "MixedR", "UndetR"});
    ip.ImpressL = firstSet(aud, {"NormalL", "ConductL", "SensL", "MixedL", "UndetL"});
    if (isSet(aud.GetIntField("NormalSF")))
        ip.ImpressSF = 0;
    else if (firstSet(aud, {"ConductSF", "SensSF", "MixedSF", "UndetSF"}) >= 0)
        ip.ImpressSF = 1; // undetermined: the only other sound-field value
    else
        ip.ImpressSF = -1;
    ip.TinnitusL = flag(aud.GetIntField("TinnitusL"));
    ip.TinnitusR = flag(aud.GetIntField("TinnitusR"));
    ip.FullnessL = flag(aud.GetIntField("FullnessL"));
    ip.FullnessR = flag(aud.GetIntField("FullnessR"));
    ip.HearingAidsL = flag(aud.GetIntField("HaL"));
    ip.HearingAidsR = flag(aud.GetIntField("HaR"));
    struct YesColumn {
        const char* column;
        int CAudImpression::*field;
    };
    static constexpr YesColumn kYes[] = {
        {"HxHearingLoss", &CAudImpression::HxHearingLoss},
        {"NoiseExp", &CAudImpression::NoiseExp},
        {"Dizziness", &CAudImpression::Dizziness},
        {"SpchLang", &CAudImpression::SpchLang},
        {"Sped", &CAudImpression::Sped},
        {"OM", &CAudImpression::OM},
    };
    for (const YesColumn& yes : kYes) {
        if (aud.GetIntField(yes.column) == 1)
            ip.*yes.field = 1;
    }
    return ran;
}

int LegacyReader::readLegacySpeech(MyADO& aud, int ran, CAudiogram& target) {
    if (!ran || aud.IsEOF())
        return ran;
    CAudSpeech& sp = target.m_speech;
    sp.SRTR = aud.GetIntField("SrtR");
    sp.SATR = aud.GetIntField("SatR");
    sp.Lev1R = aud.GetIntField("Lev1R");
    sp.Lev2R = aud.GetIntField("Lev2R");
    sp.PC1R = aud.GetIntField("Pc1R");
    sp.PC2R = aud.GetIntField("Pc2R");
    sp.MatR = LegacyTables::materials(aud.GetIntField("MatR"));
    sp.SRTL = aud.GetIntField("SrtL");
    sp.SATL = aud.GetIntField("SatL");
    sp.Lev1L = aud.GetIntField("Lev1L");
    sp.Lev2L = aud.GetIntField("Lev2L");
    sp.PC1L = aud.GetIntField("Pc1L");
    sp.PC2L = aud.GetIntField("Pc2L");
    sp.MatL = LegacyTables::materials(aud.GetIntField("MatL"));
    sp.SRTSF = aud.GetIntField("SrtSF");
    sp.SATSF = aud.GetIntField("SatSF");
    return ran;
}

int LegacyReader::readLegacyPoints(MyADO& aud, int ran, CAudiogram& target) {
    if (!ran)
        return ran;
    for (; !aud.IsEOF(); aud.MoveNext()) {
        CAudPoint& p = target.m_points.append();
        p.x = aud.GetIntField("x");
        p.y = aud.GetIntField("y");
        p.symbol = aud.GetIntField("symbol");
        p.mask = aud.GetIntField("mask");
        p.recent = 1;
        ConvertLegacyPoint(p);
    }
    return ran;
}

namespace {

// The five parts of a legacy audiogram in their order: the statement and its reader.
struct Part {
    QString (*statement)(int patientIndex);
    int (*read)(MyADO& aud, int ran, CAudiogram& target);
};
constexpr Part kParts[] = {
    {LegacyReader::testInfoStatement, LegacyReader::readLegacyTestInfo},
    {LegacyReader::immittanceStatement, LegacyReader::readLegacyImmittance},
    {LegacyReader::impressionStatement, LegacyReader::readLegacyImpression},
    {LegacyReader::speechStatement, LegacyReader::readLegacySpeech},
    {LegacyReader::pointsStatement, LegacyReader::readLegacyPoints},
};

int loadPart(MyADO& aud, const Part& part, int patientIndex, CAudiogram& target) {
    return part.read(aud, run(aud, part.statement(patientIndex)), target);
}

void markLoaded(CAudiogram& target) {
    target.m_testInfo.Imported = true;
    target.m_bFound = 1;
}

} // namespace

void LegacyReader::loadLegacyAudiogram(MyADO& aud, int patientIndex, CAudiogram& target) {
    for (const Part& part : kParts)
        loadPart(aud, part, patientIndex, target);
    markLoaded(target);
}

void LegacyReader::loadLegacyAudiograms(MyADO& aud, const QList<int>& patientIndices,
                                        const QList<CAudiogram*>& targets) {
    if (patientIndices.isEmpty())
        return;
    // Every statement depends only on its index: all of them go in one batch.
    for (int patientIndex : patientIndices)
        for (const Part& part : kParts)
            aud.addBatchText(part.statement(patientIndex).toUtf8().constData());
    aud.runBatch();
    int call = 0;
    for (qsizetype i = 0; i < patientIndices.size(); ++i) {
        for (const Part& part : kParts)
            part.read(aud, aud.selectBatchResult(call++), *targets.at(i));
        markLoaded(*targets.at(i));
    }
}

void LegacyReader::ConvertLegacyPoint(CAudPoint& point) {
    point.xy = LevelCode::make(point.x, point.y);
    const LegacyTables::SymbolEntry entry = LegacyTables::symbol(point.symbol);
    point.symbol = entry.symbol;
    point.type = entry.type;
}

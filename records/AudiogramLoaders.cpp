#include "records/AudiogramLoaders.h"

#include "records/LevelCode.h"

#include "pindle/MyADO.h"
#include "pindle/ParamsGuard.h"

namespace {

// The columns shared by uspLoadAudiogram and uspLoadHistoryAudiogram; only
// the current audiogram carries CochImpL / CochImpR.
void readAudiogramRow(MyADO& core, CAudiogram& a, bool withCochImp) {
    CAudTestInfo& info = a.m_testInfo;
    info.TestDate = core.GetStringField("TestDate");
    info.TestedBy = core.GetStringField("TestedBy");
    info.Recommend = core.GetStringField("Recommend");
    info.Method = core.GetIntField("Method");
    info.Reliability = core.GetIntField("Reliability");
    info.Comments = core.GetStringField("Comments");
    info.Imported = core.GetIntField("Imported") > 0;

    CAudImmittance& im = a.m_immittance;
    im.TympL = core.GetIntField("TympL");
    im.TympR = core.GetIntField("TympR");
    im.PeakYL = core.GetFloatField("PeakYL");
    im.PeakYR = core.GetFloatField("PeakYR");
    im.PeakPressL = core.GetFloatField("PeakPressL");
    im.PeakPressR = core.GetFloatField("PeakPressR");
    im.ReflexL = core.GetIntField("ReflexL");
    im.ReflexR = core.GetIntField("ReflexR");
    im.ETFVolL = core.GetFloatField("ETFVolL");
    im.ETFVolR = core.GetFloatField("ETFVolR");
    im.ETFRelL = core.GetFloatField("ETFRelL");
    im.ETFRelR = core.GetFloatField("ETFRelR");

    CAudImpression& ip = a.m_impression;
    ip.ImpressL = core.GetIntField("ImpressL");
    ip.ImpressR = core.GetIntField("ImpressR");
    ip.ImpressSF = core.GetIntField("ImpressSF");
    ip.ABRL = core.GetIntField("ABRL");
    ip.ABRR = core.GetIntField("ABRR");
    ip.Dizziness = core.GetIntField("Dizziness");
    ip.FullnessL = core.GetIntField("FullnessL");
    ip.FullnessR = core.GetIntField("FullnessR");
    ip.HearingAidsL = core.GetIntField("HearingAidsL");
    ip.HearingAidsR = core.GetIntField("HearingAidsR");
    ip.HxHearingLoss = core.GetIntField("HxHearingLoss");
    ip.NoiseExp = core.GetIntField("NoiseExp");
    ip.OAEL = core.GetIntField("OAEL");
    ip.OAER = core.GetIntField("OAER");
    ip.OM = core.GetIntField("OM");
    ip.SpchLang = core.GetIntField("SpchLang");
    ip.Sped = core.GetIntField("Sped");
    ip.TinnitusL = core.GetIntField("TinnitusL");
    ip.TinnitusR = core.GetIntField("TinnitusR");
    if (withCochImp) {
        ip.CochImpL = core.GetIntField("CochImpL");
        ip.CochImpR = core.GetIntField("CochImpR");
    }

    CAudSpeech& sp = a.m_speech;
    sp.SRTR = core.GetIntField("SRTR");
    sp.SATR = core.GetIntField("SATR");
    for (int i = 0; i < 5; ++i)
        sp.*CAudSpeech::kLevR[i] =
            core.GetIntField(QStringLiteral("Lev%1R").arg(i + 1).toLatin1().constData());
    for (int i = 0; i < 5; ++i)
        sp.*CAudSpeech::kPcr[i] = core.GetIntField(QStringLiteral("PC%1R").arg(i + 1).toLatin1().constData());
    sp.MatR = core.GetStringField("MatR");
    sp.SRTL = core.GetIntField("SRTL");
    sp.SATL = core.GetIntField("SATL");
    for (int i = 0; i < 5; ++i)
        sp.*CAudSpeech::kLevL[i] =
            core.GetIntField(QStringLiteral("Lev%1L").arg(i + 1).toLatin1().constData());
    for (int i = 0; i < 5; ++i)
        sp.*CAudSpeech::kPcl[i] = core.GetIntField(QStringLiteral("PC%1L").arg(i + 1).toLatin1().constData());
    sp.MatL = core.GetStringField("MatL");
    sp.SRTSF = core.GetIntField("SRTSF");
    sp.SATSF = core.GetIntField("SATSF");
}

} // namespace

namespace {

// uspGetTestId: the subject's latest test id into target.TestId (kept when no
// row comes back); false when the procedure failed.
// Each statement in two halves: binding its parameters, and reading its
// current result set, so that one call or a batch of them share the reading.

void bindTestId(MyADO& core, int subjectId) {
    core.BindIntParam(QStringLiteral("@subjectid"), subjectId);
}

void readTestIdRow(MyADO& core, CAudiogram& target) {
    if (!core.IsEOF())
        target.TestId = core.GetIntField("TestId");
}

bool readTestId(MyADO& core, int subjectId, CAudiogram& target) {
    ParamsGuard params(core);
    bindTestId(core, subjectId);
    if (!core.RunStoredProcedure("uspGetTestId"))
        return false;
    readTestIdRow(core, target);
    return true;
}

void bindAudiogram(MyADO& core, const CAudiogram& target) {
    core.BindIntParam(QStringLiteral("@testid"), target.TestId);
}

void readAudiogramResult(MyADO& core, CAudiogram& target, bool current) {
    if (!core.IsEOF()) {
        readAudiogramRow(core, target, current);
        target.m_bFound = 1;
    } else if (current) {
        target.m_bFound = 0;
    }
}

// Runs the audiogram procedure for target.TestId and reads its row; returns
// the run result.
int readAudiogram(MyADO& core, const char* procedure, CAudiogram& target, bool current) {
    ParamsGuard params(core);
    bindAudiogram(core, target);
    const int ran = core.RunStoredProcedure(procedure);
    if (!ran)
        return 0;
    readAudiogramResult(core, target, current);
    return ran;
}

void bindPoints(MyADO& core, const CAudiogram& target) {
    core.BindIntParam(QStringLiteral("TestId"), target.TestId);
}

void readPoints(MyADO& core, CAudiogram& target) {
    for (; !core.IsEOF(); core.MoveNext()) {
        CAudPoint& p = target.m_points.append();
        p.xy = core.GetIntField("xy");
        p.symbol = core.GetIntField("symbol");
        p.mask = core.GetIntField("mask");
        p.recent = core.GetIntField("recent");
        p.type = core.GetIntField("type");
        p.x = LevelCode::frequencyIndex(p.xy);
        p.y = LevelCode::levelIndex(p.xy);
    }
}

} // namespace

int LoadAudiogram(MyADO& core, int subjectId, CAudiogram& target) {
    target.m_bFound = 1;
    if (subjectId == -1 || !readTestId(core, subjectId, target))
        return 0;
    const int ran = readAudiogram(core, "uspLoadAudiogram", target, true);
    if (!ran)
        return 0;
    LoadAudiogramPoints(core, target, 0);
    return ran;
}

void addTestIdCall(MyADO& core, int subjectId) {
    bindTestId(core, subjectId);
    core.addBatchCall("uspGetTestId");
}

int loadAudiogramAfter(MyADO& core, int index, CAudiogram& target) {
    target.m_bFound = 1;
    if (!core.selectBatchResult(index))
        return 0;
    readTestIdRow(core, target);
    bindAudiogram(core, target);
    core.addBatchCall("uspLoadAudiogram");
    bindPoints(core, target);
    core.addBatchCall("uspLoadAudPts");
    core.runBatch();
    if (!core.selectBatchResult(0))
        return 0;
    readAudiogramResult(core, target, true);
    if (core.selectBatchResult(1))
        readPoints(core, target);
    return 1;
}

void LoadAudiogramPoints(MyADO& core, CAudiogram& target, int history) {
    ParamsGuard params(core);
    bindPoints(core, target);
    if (core.RunStoredProcedure(history ? "uspLoadAudHistoryPts" : "uspLoadAudPts"))
        readPoints(core, target);
}

QList<int> loadAudiograms(MyADO& core, const QList<int>& subjectIds, const QList<CAudiogram*>& targets) {
    QList<int> ran(subjectIds.size(), 0);
    // The test ids first: the audiograms' statements depend on them.
    QList<qsizetype> asked;
    for (qsizetype i = 0; i < subjectIds.size(); ++i) {
        targets[i]->m_bFound = 1;
        if (subjectIds[i] == -1)
            continue;
        bindTestId(core, subjectIds[i]);
        core.addBatchCall("uspGetTestId");
        asked.append(i);
    }
    core.runBatch();
    QList<qsizetype> found;
    for (qsizetype k = 0; k < asked.size(); ++k) {
        if (!core.selectBatchResult(int(k)))
            continue;
        CAudiogram& target = *targets[asked[k]];
        readTestIdRow(core, target);
        bindAudiogram(core, target);
        core.addBatchCall("uspLoadAudiogram");
        bindPoints(core, target);
        core.addBatchCall("uspLoadAudPts");
        found.append(asked[k]);
    }
    core.runBatch();
    for (qsizetype k = 0; k < found.size(); ++k) {
        CAudiogram& target = *targets[found[k]];
        if (!core.selectBatchResult(int(2 * k)))
            continue;
        readAudiogramResult(core, target, true);
        ran[found[k]] = 1;
        if (core.selectBatchResult(int(2 * k + 1)))
            readPoints(core, target);
    }
    return ran;
}

QList<int> loadHistoryAudiograms(MyADO& core, const QList<int>& testIds, const QList<CAudiogram*>& targets) {
    for (qsizetype i = 0; i < testIds.size(); ++i) {
        CAudiogram& target = *targets[i];
        target.TestId = testIds[i];
        bindAudiogram(core, target);
        core.addBatchCall("uspLoadHistoryAudiogram");
        bindPoints(core, target);
        core.addBatchCall("uspLoadAudHistoryPts");
    }
    core.runBatch();
    QList<int> ran(testIds.size(), 0);
    for (qsizetype i = 0; i < testIds.size(); ++i) {
        if (!core.selectBatchResult(int(2 * i)))
            continue;
        readAudiogramResult(core, *targets[i], false);
        ran[i] = 1;
        if (core.selectBatchResult(int(2 * i + 1)))
            readPoints(core, *targets[i]);
    }
    return ran;
}

int LoadHistoryAudiogram(MyADO& core, int testId, CAudiogram& target) {
    target.TestId = testId;
    const int ran = readAudiogram(core, "uspLoadHistoryAudiogram", target, false);
    if (!ran)
        return 0;
    LoadAudiogramPoints(core, target, 1);
    return ran;
}

#include "records/AudHistory.h"

#include "records/AudiogramLoaders.h"
#include "records/LegacyReader.h"
#include "records/TestDates.h"

#include "base/BusyScope.h"
#include "pindle/MyADO.h"

#include <QList>

#include <memory>

namespace {

// The PatientIndex values of the subject's legacy audiograms, newest first.
QList<int> legacyIndices(MyADO& aud, int unit) {
    QList<int> indices;
    const QString sql =
        QStringLiteral("Select PatientIndex from info WHERE PatientNum = %1 order by date desc ").arg(unit);
    if (!aud.RunTextQuery(sql.toUtf8().constData()))
        return indices;
    for (; !aud.IsEOF() && indices.size() < AudHistory::kMaxPerSource; aud.MoveNext())
        indices.append(aud.GetIntField("PatientIndex"));
    return indices;
}

// The test ids of the subject's earlier "Core" audiograms, newest first.
QList<int> coreHistoryIds(MyADO& core, int subjectId) {
    QList<int> ids;
    core.BindIntParam(QStringLiteral("@subjectid"), subjectId);
    if (core.RunStoredProcedure("uspGetAudHistoryTestIds")) {
        for (; !core.IsEOF() && ids.size() < AudHistory::kMaxPerSource; core.MoveNext())
            ids.append(core.GetIntField("TestId"));
    }
    core.RemoveParams();
    return ids;
}

} // namespace

const QString& AudHistory::audConnectFailedText() {
    static const QString text = QStringLiteral("Unable to connect to Database Aud!");
    return text;
}

void AudHistory::clear() {
    m_audHistory.clear();
    m_posHistory = 0;
    m_nHistoryDir = 0;
    m_nHistoryCount = 0;
    m_bHistoryLoaded = 0;
    m_nAudiogramNumber = 1;
    m_nSubjectId = -1;
    m_nUnit = -1;
}

bool AudHistory::OnAudPrev(CAudiogram& active, const Sources& sources) {
    if (m_bHistoryLoaded == 0) {
        startHistory(active);
        LoadAudHistory(active.m_testInfo.TestDate, sources);
    }
    return stepPrev(active);
}

bool AudHistory::OnAudPrev(CAudiogram& active, Gathered& gathered) {
    if (m_bHistoryLoaded == 0) {
        startHistory(active);
        m_nHistoryCount = static_cast<int>(gathered.earlier.size());
        while (!gathered.earlier.isEmpty())
            m_audHistory.append(gathered.earlier.takeFirst());
        m_nAudiogramNumber = m_nHistoryCount + 1;
    }
    return stepPrev(active);
}

void AudHistory::startHistory(const CAudiogram& active) {
    m_audHistory.clear();
    m_posHistory = 0;
    m_nHistoryCount = 0;
    m_nAudiogramNumber = 1;
    auto home = std::make_unique<CAudiogram>();
    home->CopyAudiogram(active);
    m_audHistory.append(std::move(home));
    m_bHistoryLoaded = 1;
}

bool AudHistory::stepPrev(CAudiogram& active) {
    if (m_nHistoryDir == 0 && m_nHistoryCount == 0)
        return false;
    if (m_posHistory + 1 >= m_audHistory.size())
        return false; // already at the oldest
    ++m_posHistory;
    --m_nAudiogramNumber;
    m_nHistoryDir = 1;
    showElement(m_posHistory, active);
    return true;
}

bool AudHistory::OnAudNext(CAudiogram& active) {
    if (m_posHistory <= 0 || m_posHistory >= m_audHistory.size())
        return false; // already at the newest
    --m_posHistory;
    ++m_nAudiogramNumber;
    m_nHistoryDir = 2;
    showElement(m_posHistory, active);
    return true;
}

bool AudHistory::OnAudHome(CAudiogram& active) {
    if (m_audHistory.isEmpty())
        return false;
    showElement(0, active);
    m_nHistoryDir = 0;
    m_nAudiogramNumber = m_nHistoryCount + 1;
    m_posHistory = 0;
    return true;
}

void AudHistory::showElement(int index, CAudiogram& active) {
    active.CopyAudiogram(m_audHistory.at(index));
}

void AudHistory::LoadAudHistory(const QString& activeTestDate, const Sources& sources) {
    BusyScope busy(sources.frontend);
    Gathered gathered;
    gather(activeTestDate, sources, gathered);
    if (gathered.audFailed && sources.frontend)
        sources.frontend->message(audConnectFailedText(), Frontend::Error);
    m_nHistoryCount = static_cast<int>(gathered.earlier.size());
    while (!gathered.earlier.isEmpty())
        m_audHistory.append(gathered.earlier.takeFirst());
    m_nAudiogramNumber = m_nHistoryCount + 1;
}

void AudHistory::gather(const QString& activeTestDate, const Sources& sources, Gathered& out) const {
    // A subject without a Unit has no legacy audiograms: "Aud" is not needed,
    // and only the "Core" history is gathered.
    const bool legacyToo = m_nUnit >= 0;
    if (legacyToo && !sources.aud.IsConnected()) {
        const int connected = sources.connectAud ? sources.connectAud() : 0;
        if (!connected || !sources.aud.IsConnected()) {
            out.audFailed = true;
            return;
        }
    }

    const QList<int> indices = legacyToo ? legacyIndices(sources.aud, m_nUnit) : QList<int>();
    CAudiogramList legacy;
    QList<CAudiogram*> legacyTargets;
    for (qsizetype i = 0; i < indices.size(); ++i)
        legacyTargets.append(&legacy.append());
    if (legacyToo)
        LegacyReader::loadLegacyAudiograms(sources.aud, indices, legacyTargets);

    CAudiogramList core;
    const QList<int> testIds = coreHistoryIds(sources.core, m_nSubjectId);
    QList<CAudiogram*> targets;
    for (qsizetype i = 0; i < testIds.size(); ++i)
        targets.append(&core.append());
    loadHistoryAudiograms(sources.core, testIds, targets);

    merge(legacy, core, activeTestDate, out.earlier);
}

int AudHistory::merge(CAudiogramList& legacy, CAudiogramList& core, const QString& activeTestDate,
                      CAudiogramList& out) {
    int appended = 0;
    while (!legacy.isEmpty() && !core.isEmpty()) {
        const int c = CompareTestDates(legacy.first().m_testInfo.TestDate, core.first().m_testInfo.TestDate);
        if (c == 1) {
            out.append(legacy.takeFirst());
        } else {
            if (c == 0)
                legacy.takeFirst(); // the "Core" copy of the same test wins
            out.append(core.takeFirst());
        }
        ++appended;
    }
    while (!core.isEmpty()) {
        out.append(core.takeFirst());
        ++appended;
    }
    while (!legacy.isEmpty()) {
        std::unique_ptr<CAudiogram> aud = legacy.takeFirst();
        if (CompareTestDates(aud->m_testInfo.TestDate, activeTestDate) != 0) {
            out.append(std::move(aud));
            ++appended;
        }
    }
    return appended;
}

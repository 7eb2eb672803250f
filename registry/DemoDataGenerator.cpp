#include "registry/DemoDataGenerator.h"

#include "registry/AudiogramWriter.h"
#include "registry/CivilDate.h"
#include "registry/ImplantWriter.h"
#include "registry/LegacyAudiogramWriter.h"
#include "registry/SpeechTestWriter.h"
#include "registry/StudyWriter.h"
#include "registry/SubjectWriter.h"

#include <vector>

namespace registry {

namespace {

const int kAsOfDay = CivilDate::toDays(2025, 12, 1);
const int kFirstSubjectId = 1001;

} // namespace

DemoDataGenerator::DemoDataGenerator(int subjects, quint32 seed, QString user, QString irb)
    : m_subjects(subjects), m_seed(seed), m_user(std::move(user)), m_irb(std::move(irb)) {}

bool DemoDataGenerator::generate(SqliteDb& core, SqliteDb& aud, QString* error) {
    DemoContext ctx((static_cast<uint64_t>(m_seed) << 32) ^ 0x5DEECE66Dull);
    ctx.today = kAsOfDay;
    SubjectWriter subjects;
    AudiogramWriter audiograms;
    LegacyAudiogramWriter legacy;
    ImplantWriter implants;
    SpeechTestWriter speech;
    StudyWriter studies(m_user.toStdString(), m_irb.toStdString());
    if (!subjects.prepare(core, error) || !audiograms.prepare(core, error) || !legacy.prepare(aud, error) ||
        !implants.prepare(core, error) || !speech.prepare(core, error) || !studies.prepare(core, error))
        return false;

    studies.writeStaff(ctx);
    std::vector<int> active;
    active.reserve(static_cast<size_t>(m_subjects));
    for (int id = kFirstSubjectId; id < kFirstSubjectId + m_subjects; ++id) {
        const DemoSubject subject = subjects.write(id, ctx);
        const std::vector<int> dates = audiograms.write(subject, ctx);
        legacy.write(subject, dates, ctx);
        implants.write(subject, ctx);
        speech.write(subject, ctx);
        studies.writeHistory(subject, ctx);
        if (subject.status == 0)
            active.push_back(id);
    }
    subjects.finish();
    studies.writeStudies(active, ctx);

    for (const QString& failure : {subjects.error(), audiograms.error(), legacy.error(), implants.error(),
                                   speech.error(), studies.error()}) {
        if (!failure.isEmpty()) {
            *error = failure;
            return false;
        }
    }
    return true;
}

} // namespace registry

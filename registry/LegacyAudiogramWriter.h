#pragma once

#include "registry/DemoSubject.h"
#include "registry/SqliteDb.h"

#include <vector>

namespace registry {

// Writes a subject's audiograms of the years before the registry into the legacy
// database (Info, Other, Immit, Impress, Special, Speech, newpoints), in the
// legacy codes that the program converts when it reads them.
class LegacyAudiogramWriter {
public:
    bool prepare(SqliteDb& aud, QString* error);
    // coreDates: the subject's Core test dates, newest first. Now and then a
    // legacy audiogram repeats the oldest of them (the same test kept in both
    // databases), which the program lists once.
    void write(const DemoSubject& subject, const std::vector<int>& coreDates, DemoContext& ctx);
    QString error() const;

private:
    void writeTest(const DemoSubject& subject, int days, DemoContext& ctx);

    SqliteStatement m_info;
    SqliteStatement m_other;
    SqliteStatement m_immit;
    SqliteStatement m_impress;
    SqliteStatement m_special;
    SqliteStatement m_speech;
    SqliteStatement m_point;
    int m_nextIndex = 1;
};

} // namespace registry

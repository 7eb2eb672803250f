#pragma once

#include "registry/DemoSubject.h"
#include "registry/SqliteDb.h"

#include <vector>

namespace registry {

// Writes a subject's audiograms into Core (aud and audpts): the current one and
// 1 to 6 earlier ones, drawn from the subject's hearing profile with the method
// that suits the age at each test.
class AudiogramWriter {
public:
    bool prepare(SqliteDb& core, QString* error);
    // Returns the test dates (day numbers), newest first; empty for a subject
    // without audiograms.
    std::vector<int> write(const DemoSubject& subject, DemoContext& ctx);
    QString error() const;

private:
    struct Test;
    void writeTest(const DemoSubject& subject, const Test& test, DemoContext& ctx);
    void writePoints(const DemoSubject& subject, const Test& test, DemoContext& ctx, int thresholds[2][11]);
    void point(int symbol, int freq, int db, int maxDb, int mask);

    SqliteStatement m_aud;
    SqliteStatement m_point;
    int m_nextTestId = 1;
    int m_testId = 0;
};

} // namespace registry

#pragma once

#include "registry/DemoSubject.h"
#include "registry/SqliteDb.h"

namespace registry {

// Writes speech, language and learning test results, mostly of children with a
// hearing loss.
class SpeechTestWriter {
public:
    bool prepare(SqliteDb& core, QString* error);
    void write(const DemoSubject& subject, DemoContext& ctx);
    QString error() const { return m_test.error(); }

private:
    SqliteStatement m_test;
};

} // namespace registry

#pragma once

#include "registry/DemoSubject.h"
#include "registry/SqliteDb.h"

namespace registry {

// Writes the cochlear-implant data of an implant user: the history before the
// implant (cidata), one device per implanted ear (cidevice) and speech
// perception results before and after implantation (cispeech).
class ImplantWriter {
public:
    bool prepare(SqliteDb& core, QString* error);
    void write(const DemoSubject& subject, DemoContext& ctx);
    QString error() const;

private:
    SqliteStatement m_data;
    SqliteStatement m_device;
    SqliteStatement m_speech;
};

} // namespace registry

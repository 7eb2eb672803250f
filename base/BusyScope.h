#pragma once

#include "base/Frontend.h"

// Shows the wait cursor for the lifetime of the object.
class BusyScope {
public:
    explicit BusyScope(Frontend* frontend) : m_frontend(frontend) {
        if (m_frontend)
            m_frontend->busy(true);
    }
    ~BusyScope() {
        if (m_frontend)
            m_frontend->busy(false);
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    Frontend* m_frontend;
};

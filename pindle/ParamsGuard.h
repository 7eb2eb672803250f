#pragma once

#include "pindle/MyADO.h"

// Removes the parameters bound on a connection when the scope ends, on every
// way out, so that the next statement starts clean. Bind after making it.
class ParamsGuard {
public:
    explicit ParamsGuard(MyADO& ado) : m_ado(ado) {}
    ~ParamsGuard() { m_ado.RemoveParams(); }
    ParamsGuard(const ParamsGuard&) = delete;
    ParamsGuard& operator=(const ParamsGuard&) = delete;

private:
    MyADO& m_ado;
};

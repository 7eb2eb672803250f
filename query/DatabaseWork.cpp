#include "query/DatabaseWork.h"

#include "base/Frontend.h"
#include "pindle/MyADO.h"

bool DatabaseWork::run(Frontend* frontend, MyADO& ado, const QString& what,
                       const std::function<void()>& work) {
    ado.clearCancel();
    if (frontend)
        frontend->runLong(what, work, [&ado] { ado.cancel(); });
    else
        work();
    if (!ado.isCancelled())
        return true;
    ado.clearCancel();
    return false;
}

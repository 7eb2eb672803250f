#include "query/DatabaseWork.h"

#include "base/Frontend.h"
#include "pindle/MyADO.h"

bool DatabaseWork::Run(Frontend* frontend, MyADO& ado, const QString& what,
                       const std::function<void()>& work) {
    ado.ClearCancel();
    if (frontend)
        frontend->runLong(what, work, [&ado] { ado.Cancel(); });
    else
        work();
    if (!ado.IsCancelled())
        return true;
    ado.ClearCancel();
    return false;
}

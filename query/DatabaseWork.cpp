#include "query/DatabaseWork.h"

#include "base/Frontend.h"
#include "pindle/MyADO.h"

bool DatabaseWork::run(Frontend* frontend, MyADO& ado, const QString& what, const std::function<void()>& work,
                       MyADO* also) {
    ado.clearCancel();
    if (also)
        also->clearCancel();
    // The connection is the work's alone until it returns: anything else that
    // tries a statement on it meanwhile is refused.
    const auto held = [&] {
        const MyADO::Hold hold(ado);
        work();
    };
    if (frontend)
        frontend->runLong(what, held, [&ado, also] {
            ado.cancel();
            if (also)
                also->cancel();
        });
    else
        held();
    const bool cancelled = ado.isCancelled();
    ado.clearCancel();
    if (also)
        also->clearCancel();
    return !cancelled;
}

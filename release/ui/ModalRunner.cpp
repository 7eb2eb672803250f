#include "release/ui/ModalRunner.h"

#include <QDialog>

ModalRunner& FollowUpModalRunner() {
    static ModalRunner runner;
    return runner;
}

int RunModal(QDialog& dialog) {
    if (const ModalRunner& runner = FollowUpModalRunner())
        return runner(dialog);
    return dialog.exec();
}

#include "release/ui/ModalRunner.h"

#include <QDialog>

int RunModal(const ModalRunner& runner, QDialog& dialog) {
    return runner ? runner(dialog) : dialog.exec();
}

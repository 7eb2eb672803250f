#include "release/ui/ModalRunner.h"

#include <QDialog>

int runModal(const ModalRunner& runner, QDialog& dialog) {
    return runner ? runner(dialog) : dialog.exec();
}

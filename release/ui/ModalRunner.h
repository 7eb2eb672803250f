#pragma once

#include <functional>

class QDialog;

// How the follow-up commands run their modal dialogs: exec() in the program.
// The released list and the phone call log keep one each; tests put their own
// there to fill and close a dialog without a modal event loop.
using ModalRunner = std::function<int(QDialog& dialog)>;

// Runs the dialog through the runner, or exec() when it is empty; returns
// QDialog::Accepted or QDialog::Rejected.
int runModal(const ModalRunner& runner, QDialog& dialog);

#pragma once

#include <functional>

class QDialog;

// How the follow-up commands run their modal dialogs: exec() in the program.
// Tests put their own runner here to fill and close a dialog without a modal
// event loop; an empty runner means exec().
using ModalRunner = std::function<int(QDialog& dialog)>;
ModalRunner& FollowUpModalRunner();

// Runs the dialog through the current runner; returns QDialog::Accepted or
// QDialog::Rejected.
int RunModal(QDialog& dialog);

#pragma once

#include "base/Frontend.h"

#include <QString>

class QLineEdit;
class QWidget;

// One pass of data exchange between a dialog's members and its edit controls:
// either load the controls from the members or save the controls into the
// members, checking each typed field. The first failed check shows its message
// once, puts the focus on the offending control and marks the exchange failed;
// every later DDX call on a failed exchange does nothing, so the members of the
// controls after it keep their values.
struct CDataExchange {
    CDataExchange(QWidget* dialog, bool saveAndValidate, Frontend* frontend = nullptr)
        : m_bSaveAndValidate(saveAndValidate), dialog(dialog), frontend(frontend) {}

    bool m_bSaveAndValidate; // true: controls -> members (with checks); false: members -> controls
    QWidget* dialog;         // where controls are looked up by id
    Frontend* frontend;      // shows the failure message; a message box when null
    bool failed = false;
    QWidget* failedControl = nullptr;

    // The QLineEdit named "edit<id>" under the dialog, or null.
    QLineEdit* edit(int controlId) const;
    // Reports the message, focuses the control and marks the exchange failed.
    void fail(QWidget* control, const QString& message);
};

// Shows an error through the frontend, or in a message box over parent when
// there is none.
void reportError(Frontend* frontend, QWidget* parent, const QString& text,
                 Frontend::Icon icon = Frontend::Error);

// Each returns false once the exchange has failed (at this call or before).
// The id overloads find the edit "edit<id>" under the exchange's dialog.

// int field, empty value -1, shown with "%d"; reads at most 9 characters of
// "0123456789-".
bool DDX_IntField(CDataExchange& dx, int controlId, int& member);
bool DDX_IntField(CDataExchange& dx, QLineEdit* edit, int& member);
// float field, empty value -999.0, shown with "%.02f"; reads at most 9
// characters of "0123456789.+-".
bool DDX_FloatField(CDataExchange& dx, int controlId, float& member);
bool DDX_FloatField(CDataExchange& dx, QLineEdit* edit, float& member);
// Date text MM/DD/YYYY (also with '-' or '\'), empty allowed; reads at most 19
// characters and keeps them in the member even when the check fails.
bool DDX_DateField(CDataExchange& dx, int controlId, QString& member);
bool DDX_DateField(CDataExchange& dx, QLineEdit* edit, QString& member);
// Time text HH:MM on a twelve-hour clock, empty allowed; reads at most 19
// characters and keeps them in the member even when the check fails. Loading
// an empty member leaves the control's text as it is.
bool DDX_TimeField(CDataExchange& dx, int controlId, QString& member);
bool DDX_TimeField(CDataExchange& dx, QLineEdit* edit, QString& member);
// Plain text without a check, for the dialogs' untyped fields.
bool DDX_Text(CDataExchange& dx, int controlId, QString& member);
bool DDX_Text(CDataExchange& dx, QLineEdit* edit, QString& member);

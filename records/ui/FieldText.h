#pragma once

#include <QString>

class QWidget;

// How the display-only forms show numbers, as the typed fields of the
// dialogs do: an int field's missing value -1 and a float field's -999 show
// as empty text; other values as "%d" and "%.02f".
QString intFieldText(int value);
QString floatFieldText(float value);

// Sets the text of the control "edit<id>" under form (a line edit or a
// multi-line edit); warns when the form has no such control.
void setEditText(QWidget* form, int id, const QString& text);

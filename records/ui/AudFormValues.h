#pragma once

#include "records/Audiogram.h"
#include "records/ui/CodeTables.h"

#include <QList>
#include <QVariant>

#include <functional>

class CSubject;
class QWidget;

// What the audiometric data form shows: a copy of the audiogram's parts with
// the subject id and the age at the test. The form keeps its copy between
// updates, so an update that does not copy shows the values of the last one.
struct AudFormValues {
    int subjectId = -1; // kept from the last copy when the subject's id is not > 0
    int ageAtTest = -1; // whole years; -1 (empty) when a date is missing
    CAudTestInfo info;
    CAudImmittance immittance;
    CAudImpression impression;
    CAudSpeech speech;

    void copyFrom(const CSubject& subject, const CAudiogram& audiogram);
};

// One control of the form and how its value is shown.
struct AudFormField {
    enum Rule {
        Text,  // the text as stored
        Int,   // -1 empty, else "%d"
        Float, // -999 empty, else "%.02f"
        Check, // check box checked when nonzero
        Code,  // the text of the code in its table
    };
    int id; // the control "edit<id>" or "check<id>"
    Rule rule;
    CodeTable table; // for Code
    std::function<QVariant(const AudFormValues&)> value;
};

// Every control of the form, in the order of its groups.
const QList<AudFormField>& audFormFields();

// Puts the values into the controls found under form.
void showAudFormValues(QWidget* form, const AudFormValues& values);

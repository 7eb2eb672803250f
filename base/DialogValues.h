#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// What the dialogs of the Frontend take in and give back.

// The login: filled in with the last values, given back as typed.
struct LoginValues {
    QString user;
    QString password;
    QString server;
};

// One try of the login's values. `accept` (when it succeeded) takes the
// session it opened; it runs on the caller's thread, and only for the try
// that the login keeps.
struct LoginTry {
    bool ok = false;
    QString failure; // shown when it failed; empty when already reported
    std::function<void()> accept;
};
// Tries the values. It may run off the caller's thread and outlive an
// abandoned login: it touches nothing but what it captures by value.
using LoginAttempt = std::function<LoginTry(const LoginValues& values)>;

// The Records Request dialog: the IRB's released titles to append to, the
// mode (0 a new dataset, 1 an existing one) and the chosen name.
struct RecordsRequestValues {
    QStringList titles;
    QString name;
    int mode = 0;
};

// One dataset offered by Select Dataset.
struct DatasetChoice {
    QString title;
    int subjects = 0;
};

// The Reports dialog: the IRB, the datasets available and included (in their
// order), the report kind (0 Subject Data, 1 Demographics, 2 Inclusion
// Enrollment) and the date range as typed.
struct ReportsValues {
    QString irb;
    QStringList available;
    QStringList included;
    int kind = 1;
    QString from;
    QString to;
};

// The result dialogs of the Reports dialog.
enum class ReportResult { Subjects, Demographics, Inclusion };

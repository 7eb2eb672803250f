#include "release/FeedbackChoices.h"

#include "base/SiteLists.h"

namespace FeedbackChoices {

namespace {
QString Entry(const QStringList& entries, int code) {
    return code >= 0 && code < entries.size() ? entries.at(code) : QString();
}
} // namespace

QStringList ContactEntries() {
    return {"Contacted", "Could Not Contact", "Did Not Contact", ""};
}
QStringList ParticipatedEntries() {
    return {"Yes", "No", ""};
}
QStringList YesNoEntries() {
    return {"Yes", "No"};
}
QStringList ApptsEntries() {
    return {"All", "Most", "Some", "None"};
}
QStringList ShowEntries() {
    return {"On Time", "Late"};
}

const QStringList& Labs() {
    return site::Labs();
}

int LabPosition(const QString& name) {
    const QStringList& labs = Labs();
    for (int i = 0; i < labs.size(); ++i)
        if (labs.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString LabName(int position) {
    return Entry(Labs(), position);
}

QString HistoryContact(int code) {
    switch (code) {
    case Contacted:
        return "Yes";
    case CouldNotContact:
        return "CNC";
    case DidNotContact:
        return "DNC";
    default:
        return "CKD";
    }
}

QString HistoryParticipated(int code) {
    return HistoryYesNo(code);
}

QString HistoryShow(int code) {
    if (code < 0)
        return {};
    return code == 0 ? "On Time" : "Late";
}

QString HistoryYesNo(int code) {
    if (code < 0)
        return {};
    return code == 0 ? "Yes" : "No";
}

QString ApptsText(int code) {
    return Entry(ApptsEntries(), code);
}

QString DetailContact(int code) {
    if (code == ContactBlank)
        return "Could Not Contact";
    return Entry(ContactEntries(), code);
}

QString DetailYesNo(int code) {
    return code == 0 ? "Yes" : "No";
}

QString DetailShow(int code) {
    return Entry(ShowEntries(), code);
}

QString SessionsText(int sessions) {
    return sessions == -1 ? QString() : QString::number(sessions);
}

} // namespace FeedbackChoices

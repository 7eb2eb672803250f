#include "release/FeedbackChoices.h"

#include "base/SiteLists.h"

namespace FeedbackChoices {

namespace {
QString entry(const QStringList& entries, int code) {
    return code >= 0 && code < entries.size() ? entries.at(code) : QString();
}
} // namespace

QStringList contactEntries() {
    return {"Contacted", "Could Not Contact", "Did Not Contact", ""};
}
QStringList participatedEntries() {
    return {"Yes", "No", ""};
}
QStringList yesNoEntries() {
    return {"Yes", "No"};
}
QStringList apptsEntries() {
    return {"All", "Most", "Some", "None"};
}
QStringList showEntries() {
    return {"On Time", "Late"};
}

const QStringList& labs() {
    return site::labs();
}

int labPosition(const QString& name) {
    const QStringList& labs = FeedbackChoices::labs();
    for (int i = 0; i < labs.size(); ++i)
        if (labs.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString labName(int position) {
    return entry(labs(), position);
}

QString historyContact(int code) {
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

QString historyParticipated(int code) {
    return historyYesNo(code);
}

QString historyShow(int code) {
    if (code < 0)
        return {};
    return code == 0 ? "On Time" : "Late";
}

QString historyYesNo(int code) {
    if (code < 0)
        return {};
    return code == 0 ? "Yes" : "No";
}

QString apptsText(int code) {
    return entry(apptsEntries(), code);
}

QString detailContact(int code) {
    if (code == ContactBlank)
        return "Could Not Contact";
    return entry(contactEntries(), code);
}

QString detailYesNo(int code) {
    return code == 0 ? "Yes" : "No";
}

QString detailShow(int code) {
    return entry(showEntries(), code);
}

QString sessionsText(int sessions) {
    return sessions == -1 ? QString() : QString::number(sessions);
}

} // namespace FeedbackChoices

#pragma once

#include <QString>
#include <QStringList>

// The entries of the feedback dialog's lists, in list order (a stored code is
// the position in its list), and the texts that the feedback views show for
// the stored codes.
namespace FeedbackChoices {

// Positions with a meaning of their own in the code.
enum Contact { Contacted = 0, CouldNotContact = 1, DidNotContact = 2, ContactBlank = 3 };
enum Participated { ParticipatedYes = 0, ParticipatedNo = 1, ParticipatedBlank = 2 };

QStringList contactEntries();      // "Contacted", "Could Not Contact", "Did Not Contact", ""
QStringList participatedEntries(); // "Yes", "No", ""
QStringList yesNoEntries();        // "Yes", "No": Completed, Would Call Again
QStringList apptsEntries();        // "All", "Most", "Some", "None"
QStringList showEntries();         // "On Time", "Late"

// The labs, sorted alphabetically without regard to case, as the sorted lab
// list shows them.
const QStringList& labs();
// The position of a stored lab name in labs(), compared without regard to
// case; -1 when it matches none.
int labPosition(const QString& name);
// The lab's name at a position, or "" for -1 and positions outside the list.
QString labName(int position);

// The history list's short texts.
QString historyContact(int code);      // "Yes", "CNC", "DNC", "CKD" for any other
QString historyParticipated(int code); // "" negative, "Yes" 0, "No" other
QString historyShow(int code);         // "" negative, "On Time" 0, "Late" other
QString historyYesNo(int code);        // "" negative, "Yes" 0, "No" other
// Appointments, history and detail alike: "All" .. "None", "" for other codes.
QString apptsText(int code);

// The detail fields' texts.
QString detailContact(int code);    // the list entry for 0..2, "Could Not Contact" for 3, else ""
QString detailYesNo(int code);      // "Yes" for 0, "No" for every other value, -1 included
QString detailShow(int code);       // "On Time" 0, "Late" 1, else ""
QString sessionsText(int sessions); // "%d", "" for -1

} // namespace FeedbackChoices

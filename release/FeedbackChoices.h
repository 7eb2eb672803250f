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

QStringList ContactEntries();      // "Contacted", "Could Not Contact", "Did Not Contact", ""
QStringList ParticipatedEntries(); // "Yes", "No", ""
QStringList YesNoEntries();        // "Yes", "No": Completed, Would Call Again
QStringList ApptsEntries();        // "All", "Most", "Some", "None"
QStringList ShowEntries();         // "On Time", "Late"

// The labs, sorted alphabetically without regard to case, as the sorted lab
// list shows them.
const QStringList& Labs();
// The position of a stored lab name in Labs(), compared without regard to
// case; -1 when it matches none.
int LabPosition(const QString& name);
// The lab's name at a position, or "" for -1 and positions outside the list.
QString LabName(int position);

// The history list's short texts.
QString HistoryContact(int code);      // "Yes", "CNC", "DNC", "CKD" for any other
QString HistoryParticipated(int code); // "" negative, "Yes" 0, "No" other
QString HistoryShow(int code);         // "" negative, "On Time" 0, "Late" other
QString HistoryYesNo(int code);        // "" negative, "Yes" 0, "No" other
// Appointments, history and detail alike: "All" .. "None", "" for other codes.
QString ApptsText(int code);

// The detail fields' texts.
QString DetailContact(int code);    // the list entry for 0..2, "Could Not Contact" for 3, else ""
QString DetailYesNo(int code);      // "Yes" for 0, "No" for every other value, -1 included
QString DetailShow(int code);       // "On Time" 0, "Late" 1, else ""
QString SessionsText(int sessions); // "%d", "" for -1

} // namespace FeedbackChoices

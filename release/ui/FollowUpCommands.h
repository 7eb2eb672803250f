#pragma once

class CListRelease;

// Registers the released list's row commands Call Log, Feedback, Siblings...
// and View Comments... through its follow-up hook. Call once at start-up.
void RegisterFollowUp();

// The row commands on the marked row of the released list (cmd::CallLog,
// cmd::Feedback, cmd::Siblings, cmd::ViewComments); false for other ids.
bool OnFollowUpCommand(int commandId, CListRelease& list);

// The commands one by one.
void OnCallLog(CListRelease& list);
void OnFeedback(CListRelease& list);
void OnSiblings(CListRelease& list);
void OnViewComments(CListRelease& list);

#pragma once

class CListRelease;

// The row commands of the released list's context menu (Call Log 32802,
// Feedback 32803, Siblings... 32804, View Comments... 32805), which the list
// runs on its marked row (cmd::CallLog,
// cmd::Feedback, cmd::Siblings, cmd::ViewComments); false for other ids.
bool OnFollowUpCommand(int commandId, CListRelease& list);

// The commands one by one.
void OnCallLog(CListRelease& list);
void OnFeedback(CListRelease& list);
void OnSiblings(CListRelease& list);
void OnViewComments(CListRelease& list);

#pragma once

#include <functional>

class CListRelease;

// The row commands of the released list's context menu (Call Log 32802,
// Feedback 32803, Siblings... 32804, View Comments... 32805) run dialogs of the
// follow-up module, which sets this hook when it registers. The list calls it
// only when a row is marked (it answers an unmarked list itself); the hook
// returns whether it handled the command.
inline std::function<bool(int commandId, CListRelease& list)>& FollowUpHook() {
    static std::function<bool(int, CListRelease&)> hook;
    return hook;
}

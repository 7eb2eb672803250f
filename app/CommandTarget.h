#pragma once

// The state a command shows in menus and toolbars.
struct CmdUI {
    bool enabled = true;
    bool checked = false;
};

// Something that can run commands by their numeric id: the active view, the
// document and the application, asked in that order by the main frame.
class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    // Runs the command and returns true when this target handles it.
    virtual bool OnCmdMsg(int id) = 0;
    // Fills the state and returns true when this target handles the command.
    virtual bool OnUpdateCmdUI(int id, CmdUI& ui) {
        (void)id;
        (void)ui;
        return false;
    }
};

#pragma once

#include <QString>

#include <span>
#include <vector>

// The main window's menu bar, context menu and toolbar as data: which command
// ids they hold, in which order, with which texts, prompts and tooltips.
namespace commandtable {

struct MenuItem {
    const char* text; // "&New\tCtrl+N": the menu text, a tab, the shortcut
    int id;           // 0: a separator
};

struct MenuSpec {
    const char* title;
    std::vector<MenuItem> items;
};

// The menu bar, menu by menu.
const std::vector<MenuSpec>& menuBar();
// The released list's context menu ("clickMenu").
const std::vector<MenuItem>& clickMenu();
// Toolbar-only commands, named by their tooltip.
const std::vector<MenuItem>& toolbarOnly();
// The toolbar buttons in order; 0 is a separator.
std::span<const int> toolBar();
// The status-bar prompt and the tooltip of a command, "prompt\ntip"; empty
// for a command without one.
QString prompt(int id);

} // namespace commandtable

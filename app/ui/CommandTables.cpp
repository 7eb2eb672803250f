#include "app/ui/CommandTables.h"

#include "app/CommandIds.h"
#include "app/ui/MainFrame.h"

#include <QHash>

namespace commandtable {

const std::vector<MenuSpec>& menuBar() {
    static const std::vector<MenuSpec> menus{
        {"&File",
         {{"&New\tCtrl+N", cmd::FileNew},
          {"&Open...\tCtrl+O", cmd::FileOpen},
          {"&Save\tCtrl+S", cmd::FileSave},
          {"Save &As...", cmd::FileSaveAs},
          {nullptr, 0},
          {"&Print...\tCtrl+P", cmd::FilePrint},
          {"Print Pre&view", cmd::FilePrintPreview},
          {"P&rint Setup...", cmd::FilePrintSetup},
          {nullptr, 0},
          {"Recent File", cmd::FileMru},
          {nullptr, 0},
          {"E&xit\tCtrl+Q", cmd::AppExit}}},
        // Every menu and command has its Alt letter; Query, Request and Exit
        // take keys the program uses nowhere else (F5, Ctrl+R, Ctrl+Q).
        {"&Tools",
         {{"&Query\tF5", cmd::Query},
          {"Select &All", cmd::SelectAll},
          {"&Request\tCtrl+R", cmd::Request},
          {"Change &Password", cmd::ChangePassword},
          {"&New Dataset", cmd::NewDataset},
          {"Re&turn Dataset", cmd::ReturnDataset}}},
        {"&Symbol",
         {{"AC M&in", cmd::SymbolAcMin},
          {"AC M&ax", cmd::SymbolAcMax},
          {"BC Mi&n", cmd::SymbolBcMin},
          {"BC Ma&x", cmd::SymbolBcMax},
          {"&Erase", cmd::SymbolErase}}},
        {"&Reports", {{"&Dataset Info", cmd::DatasetInfo}}},
        // The released list's context menu, for the keyboard.
        {"Released &Data",
         {{"&Call Log\tCtrl+Shift+L", cmd::CallLog},
          {"&Feedback\tCtrl+Shift+F", cmd::Feedback},
          {"&Siblings...\tCtrl+Shift+I", cmd::Siblings},
          {"View Co&mments...\tCtrl+Shift+M", cmd::ViewComments}}},
        {"&View", {{"&Toolbar", cmd::ViewToolbar}, {"&Status Bar", cmd::ViewStatusBar}}},
        {"&Help", {{"&About Query...", cmd::AppAbout}}},
    };
    return menus;
}

const std::vector<MenuItem>& clickMenu() {
    // The same commands as the Released Data menu (one action each).
    static const std::vector<MenuItem> items{{"&Call Log", cmd::CallLog},
                                             {"&Feedback", cmd::Feedback},
                                             {"&Siblings...", cmd::Siblings},
                                             {"View Co&mments...", cmd::ViewComments}};
    return items;
}

const std::vector<MenuItem>& toolbarOnly() {
    static const std::vector<MenuItem> items{{"Prev", cmd::Prev},
                                             {"Home", cmd::Home},
                                             {"Next", cmd::Next},
                                             {"View Query Parameters", cmd::ViewQueryParams}};
    return items;
}

namespace {
// clang-format off
const int kToolbar[] = {
    cmd::FileNew, cmd::FileOpen, cmd::FileSave, cmd::FilePrint, 0,
    cmd::Query, cmd::SelectAll, cmd::Request, cmd::NewDataset, cmd::ReturnDataset, cmd::ViewQueryParams, 0,
    cmd::SymbolAcMin, cmd::SymbolAcMax, cmd::SymbolBcMin, cmd::SymbolBcMax, 0,
    cmd::SymbolErase, 0,
    cmd::Prev, cmd::Home, cmd::Next, 0,
    cmd::AppAbout,
};
// clang-format on
} // namespace

std::span<const int> toolBar() {
    return kToolbar;
}

QString prompt(int id) {
    static const QHash<int, QString> table{
        {cmd::FileNew, "Start a new query\nNew"},
        {cmd::FileOpen, "Open a saved query file\nOpen"},
        {cmd::FileSave, "Save the query to its file\nSave"},
        {cmd::FileSaveAs, "Save the query to a new file\nSave As"},
        {cmd::FilePrint, "Print the active view\nPrint"},
        {cmd::FilePrintPreview, "Show the printout of the active view\nPrint Preview"},
        {cmd::FilePrintSetup, "Choose the printer and the page\nPrint Setup"},
        {cmd::FileMru, "Open this file\nRecent File"},
        {cmd::AppExit, "Quit the program\nExit"},
        {cmd::AppAbout, "Show the program's version and copyright\nAbout"},
        {cmd::ViewToolbar, "Show or hide the toolbar\nToolbar"},
        {cmd::ViewStatusBar, "Show or hide the status bar\nStatus Bar"},
        {cmd::Query, "Query using current parameters\nQuery"},
        {cmd::SelectAll, "Select All\nSelect All"},
        {cmd::Request, "Submit Request\nSubmit Request"},
        {cmd::ChangePassword, "Change your password\nChange Password"},
        {cmd::NewDataset, "Load New Dataset\nNew Dataset"},
        {cmd::ReturnDataset, "Return Dataset\nReturn Dataset"},
        {cmd::ViewQueryParams, "View Query Parameters\nView Query Parameters"},
        {cmd::DatasetInfo, "Report on the datasets of the IRB\nDataset Info"},
        {cmd::SymbolAcMin, "Ac Min\nAC Min"},
        {cmd::SymbolAcMax, "AC Max\nAC Max"},
        {cmd::SymbolBcMin, "BC Min\nBC Min"},
        {cmd::SymbolBcMax, "BC Max\nBC Max"},
        {cmd::SymbolErase, "Eraser\nEraser"},
        {cmd::Prev, "View Previous Audiogram\nPrev"},
        {cmd::Home, "Return to current Audiogram\nHome"},
        {cmd::Next, "View Next Audiogram\nNext"},
        {cmd::CallLog, "Phone call log of the selected subject\nCall Log"},
        {cmd::Feedback, "Feedback on the selected subject\nFeedback"},
        {cmd::Siblings, "Siblings of the selected subject\nSiblings"},
        {cmd::ViewComments, "Comments on the selected subject\nView Comments"},
        {CMainFrame::kNextPane, "Switch to the next pane\nNext Pane"},
        {CMainFrame::kPrevPane, "Switch back to the previous pane\nPrevious Pane"},
    };
    return table.value(id);
}

} // namespace commandtable

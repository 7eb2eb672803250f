#pragma once

// Command ids of the menus, toolbar and context menus.
namespace cmd {
enum : int {
    FileNew = 57600,
    FileOpen = 57601,
    FileSave = 57603,
    FileSaveAs = 57604,
    FilePrintSetup = 57606,
    FilePrint = 57607,
    FilePrintPreview = 57609,
    FileMru = 57616,
    AppExit = 57665,
    AppAbout = 57664,
    ViewToolbar = 59392,
    ViewStatusBar = 59393,

    SymbolBcMax = 32774,
    SymbolErase = 32783,
    SymbolAcMin = 32784,
    SymbolAcMax = 32785,
    SymbolBcMin = 32786,
    Query = 32787,
    Prev = 32788,
    Home = 32789,
    Next = 32790,
    ChangePassword = 32792,
    Request = 32793,
    SelectAll = 32794,
    NewDataset = 32796,
    ReturnDataset = 32798,
    ViewQueryParams = 32800,
    DatasetInfo = 32801,
    CallLog = 32802,
    Feedback = 32803,
    Siblings = 32804,
    ViewComments = 32805,
};
} // namespace cmd

// Hints of CDoc::UpdateAllViews.
enum : int {
    HINT_PLAIN = 0,
    HINT_QUERY_SAVING = 1,
    HINT_COLLECT_CHECKED = 2,
    HINT_SELECT_ALL = 123,
    HINT_RELEASE_SUBJECT = 124,
    HINT_NEW_SESSION = 127,
};

#pragma once

class Frontend;

// Makes the released data list known to the view factory ("CListRelease").
void RegisterReleaseListViews();
// Makes the dialogs "recordsRequest" and "selectDataset" known to the
// windowed Frontend.
void RegisterReleaseListDialogs(Frontend* frontend);

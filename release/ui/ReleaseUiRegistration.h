#pragma once

class Frontend;

// Makes the dialogs "recordsRequest" and "selectDataset" known to the
// windowed Frontend.
void RegisterReleaseListDialogs(Frontend* frontend);

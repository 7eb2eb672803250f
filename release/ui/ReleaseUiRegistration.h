#pragma once

class WidgetFrontend;

// Makes the dialogs "recordsRequest" and "selectDataset" known to the
// windowed Frontend.
void RegisterReleaseListDialogs(WidgetFrontend& frontend);

#pragma once

class WidgetFrontend;

// Makes the report dialogs (the Reports dialog and its result dialogs
// "subjects", "demographics", "inclusion") known to the windowed frontend.
void RegisterReportDialogs(WidgetFrontend& frontend);

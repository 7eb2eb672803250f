#pragma once

class WidgetFrontend;

// Makes the report dialogs ("reports", "subjects", "demographics") known to
// WidgetFrontend::runDialog. The application calls this once at start-up.
void RegisterReportDialogs(WidgetFrontend& frontend);

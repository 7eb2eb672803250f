#pragma once

class WidgetFrontend;

// Makes the query-building dialogs known to the windowed frontend:
// "queryParams" (values "text") and "textAudiogram" (values "fields", the 40
// levels of the text audiogram). Their messages go through frontend.
void RegisterQueryDialogs(WidgetFrontend& frontend);

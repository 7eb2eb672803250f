#pragma once

// Puts the subject-record views into the view factory: "CListResults",
// "CViewAud", "CViewReleaseAud", "CFormData", "CFormViewAud1", "CFormCi" and
// "CFormSLL". Called once at start-up, before the main frame is built.
void RegisterRecordViews();

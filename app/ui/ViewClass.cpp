#include "app/ui/ViewClass.h"

const char* viewClassName(ViewClass view) {
    switch (view) {
    case ViewClass::FormQuery:
        return "CFormQuery";
    case ViewClass::ViewQuery:
        return "CViewQuery";
    case ViewClass::ListResults:
        return "CListResults";
    case ViewClass::ViewAud:
        return "CViewAud";
    case ViewClass::FormData:
        return "CFormData";
    case ViewClass::FormCi:
        return "CFormCi";
    case ViewClass::FormSLL:
        return "CFormSLL";
    case ViewClass::FormFeedback:
        return "FormFeedback";
    case ViewClass::ViewCohort:
        return "CViewCohort";
    case ViewClass::ListRelease:
        return "CListRelease";
    case ViewClass::ViewReleaseAud:
        return "CViewReleaseAud";
    case ViewClass::FormViewAud1:
        return "CFormViewAud1";
    }
    return "";
}

#include "records/ui/RecordsUiRegistration.h"

#include "app/ui/ViewFactory.h"
#include "records/ui/FormCi.h"
#include "records/ui/FormData.h"
#include "records/ui/FormSLL.h"
#include "records/ui/FormViewAud1.h"
#include "records/ui/ListResults.h"
#include "records/ui/ViewAud.h"
#include "records/ui/ViewCohort.h"
#include "records/ui/ViewReleaseAud.h"

namespace {
template <class View> QWidget* Create(CDoc* doc, QWidget* parent) {
    return new View(doc, parent);
}
} // namespace

void RegisterRecordViews() {
    ViewFactory::registerClass(QStringLiteral("CListResults"), Create<CListResults>);
    ViewFactory::registerClass(QStringLiteral("CViewAud"), Create<CViewAud>);
    ViewFactory::registerClass(QStringLiteral("CViewCohort"), Create<CViewCohort>);
    ViewFactory::registerClass(QStringLiteral("CViewReleaseAud"), Create<CViewReleaseAud>);
    ViewFactory::registerClass(QStringLiteral("CFormData"), Create<CFormData>);
    ViewFactory::registerClass(QStringLiteral("CFormViewAud1"), Create<CFormViewAud1>);
    ViewFactory::registerClass(QStringLiteral("CFormCi"), Create<CFormCi>);
    ViewFactory::registerClass(QStringLiteral("CFormSLL"), Create<CFormSLL>);
}

#include "app/Doc.h"

#include "base/BusyScope.h"

#include "release/ReleaseRequest.h"

#include <QDate>

#include <algorithm>

// Tools > Request: the checked subjects of the results list are requested for
// a new or existing dataset of the IRB, which is then released.
void CDoc::OnRequest() {
    UpdateAllViews(nullptr, HINT_COLLECT_CHECKED);
    const int count = std::clamp(m_nCheckedCount, 0, 500);
    if (count == 0) {
        if (m_frontend)
            m_frontend->message(ReleaseRequest::kNoSelection, Frontend::Error);
        return;
    }

    // The dialog offers the IRB's released titles for appending.
    RecordsRequestValues values;
    values.titles = ReleaseRequest::loadTitles(m_adoCore, m_strIrb);
    values.mode = ReleaseRequest::CreateNew;
    if (!m_frontend || !m_frontend->recordsRequest(values))
        return;

    BusyScope busy(m_frontend);
    ReleaseRequest::Input input;
    input.irb = m_strIrb;
    input.persId = m_nPersId;
    input.subjectIds.reserve(count);
    for (int i = 0; i < count; ++i)
        input.subjectIds.append(m_checkedIds[i]);
    input.name = values.name;
    input.mode = values.mode;
    input.description = m_strQueryDescription;
    input.date = QDate::currentDate();
    ReleaseRequest::submit(m_adoCore, m_frontend, input);
}

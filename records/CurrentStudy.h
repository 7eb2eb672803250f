#pragma once

#include <QList>

class MyADO;

// uspGetCurrentStudy: whether a subject takes part in a study now (any row
// marks it), shown as the results list's marker.
class CurrentStudy {
public:
    // One call; false when the call failed (MyADO has reported it) or there is no connection.
    static bool inStudy(MyADO& core, int subjectId);
    // The same for every subject, in one batch; a failed call marks its subject false.
    static QList<bool> marks(MyADO& core, const QList<int>& subjectIds);

private:
    static void bind(MyADO& core, int subjectId);
};

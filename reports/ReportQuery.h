#pragma once

#include <QString>
#include <QStringList>

class MyADO;

// One report statement: SQL text with "?" markers and the text values bound to
// them in order. Values a user chose or typed (IRB, dataset names, dates) only
// ever travel as these bound values, never inside the SQL text.
struct ReportQuery {
    QString sql;
    QStringList values;

    // Binds the values, runs the text on the connection and removes the
    // parameters again. On failure MyADO has already shown its error and its
    // previous result set is still current, so the caller must not read rows.
    bool run(MyADO& ado) const;
};

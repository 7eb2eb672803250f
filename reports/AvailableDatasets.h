#pragma once

#include <QString>
#include <QStringList>

class MyADO;

// The IRB's datasets that the Reports dialog offers, ordered by name; empty
// (after MyADO's error) when the statement fails.
QStringList loadAvailableDatasets(MyADO& ado, const QString& irb);

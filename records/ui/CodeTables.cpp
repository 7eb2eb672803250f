#include "records/ui/CodeTables.h"

#include <QHash>

const QStringList& codeTableEntries(CodeTable table) {
    static const QHash<CodeTable, QStringList> tables{
        {CodeTable::Screening, {"Pass", "Fail"}},
        {CodeTable::TypeOfLoss, {"Normal", "Conductive", "Sensorineural", "Mixed", "Undetermined"}},
        {CodeTable::SoundField, {"Normal", "Undetermined"}},
        {CodeTable::Method, {"VRA", "CPA - Traditional", "CPA - Computer", "Conventional", "ABR", "OAE"}},
        {CodeTable::Reliability, {"Good", "Good - Fair", "Fair", "Fair - Poor", "Poor"}},
        {CodeTable::Reflexes, {"Present", "Absent"}},
        {CodeTable::Tympanogram, {"Normal", "Abnormal", "Pat. Tube/ Perf", "DNT", "CNT"}},
    };
    static const QStringList none;
    const auto it = tables.constFind(table);
    return it == tables.constEnd() ? none : *it;
}

QString codeText(CodeTable table, int code) {
    const QStringList& entries = codeTableEntries(table);
    return code >= 0 && code < entries.size() ? entries.at(code) : QString();
}

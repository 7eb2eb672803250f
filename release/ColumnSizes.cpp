#include "release/ColumnSizes.h"

namespace ColumnSizes {

namespace {

struct Size {
    Column column;
    int limit;
    const char* label;
};

// One row per column: the sizes the registry's procedures declare.
constexpr Size kSizes[] = {
    {Column::DatasetName, 100, "The dataset name"},
    {Column::ContactExplanation, 255, "The explanation of the contact"},
    {Column::ParticipationExplanation, 255, "The explanation of the participation"},
    {Column::Lab, 100, "The lab name"},
    {Column::FeedbackComments, 1000, "The comments"},
};

const Size& find(Column column) {
    for (const Size& s : kSizes)
        if (s.column == column)
            return s;
    return kSizes[0];
}

} // namespace

int limit(Column column) {
    return find(column).limit;
}

QString label(Column column) {
    return QString::fromLatin1(find(column).label);
}

int length(const QString& text) {
    int n = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++n)
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
    return n;
}

QString tooLong(Column column, const QString& value) {
    const int length = ColumnSizes::length(value);
    if (length <= limit(column))
        return {};
    return QStringLiteral("%1 can hold at most %2 characters; this one has %3.")
        .arg(label(column))
        .arg(limit(column))
        .arg(length);
}

} // namespace ColumnSizes

#include "query/QueryParams.h"

#include "base/Frontend.h"
#include "query/SqlLiteral.h"

#include <algorithm>
#include <climits>

const char* const QueryParams::kMsgSelectFromList = "Please select from the droplist!";
const char* const QueryParams::kMsgEnterValue = "Please enter a value for the parameter!";
const char* const QueryParams::kMsgMakeSelection = "Please Make a Selection";

namespace {

void tell(Frontend* frontend, const char* text) {
    if (frontend)
        frontend->message(QString::fromUtf8(text), Frontend::NoIcon);
}

// Fills the parameter's values from the input; false (after the message) when
// a required value is missing.
bool fillValues(CQueryField& param, const CQueryField& entry, const ParamInput& input, Frontend* frontend) {
    switch (entry.m_nKind) {
    case KIND_LIST_TEXT:
        if (input.selectionText.isEmpty()) {
            tell(frontend, QueryParams::kMsgSelectFromList);
            return false;
        }
        param.m_values = QStringList{input.selectionText};
        return true;
    case KIND_LIST_INDEX:
        if (input.selectionIndex < 0 || input.selectionIndex >= entry.m_values.size()) {
            tell(frontend, QueryParams::kMsgSelectFromList);
            return false;
        }
        param.m_values = QStringList{QString::number(input.selectionIndex)} + entry.m_values;
        return true;
    case KIND_EXACT:
        if (input.selectionText.isEmpty()) {
            tell(frontend, QueryParams::kMsgEnterValue);
            return false;
        }
        param.m_strMin = input.selectionText;
        return true;
    case KIND_YEARS_MONTHS:
        param.m_strMin = QString::number(QueryParams::yearsMonthsToMonths(input.lower));
        param.m_strMax = QString::number(QueryParams::yearsMonthsToMonths(input.upper));
        return true;
    default: // KIND_RANGE, KIND_SCORE: taken as typed; the statement quotes them
        param.m_strMin = input.lower;
        param.m_strMax = input.upper;
        return true;
    }
}

} // namespace

bool QueryParams::add(QueryFieldList& params, const CQueryField* entry, const ParamInput& input,
                      Frontend* frontend) {
    if (!entry)
        return false; // no field chosen (or the catalogue was rebuilt since)
    CQueryField param;
    param.m_strLabel = entry->m_strLabel;
    param.m_strSqlExpr = entry->m_strSqlExpr;
    param.m_nKind = entry->m_nKind;
    param.m_bNeedsAud = entry->m_bNeedsAud;
    param.m_bNeedsCi = entry->m_bNeedsCi;
    param.m_bNeedsCiSpeech = entry->m_bNeedsCiSpeech;
    param.m_bNeedsSpeech = entry->m_bNeedsSpeech;
    param.m_bNeedsParticipation = entry->m_bNeedsParticipation;
    param.m_bNot = input.notFlag ? 1 : 0;
    if (!fillValues(param, *entry, input, frontend))
        return false;

    for (CQueryField& present : params) {
        if (present.m_strSqlExpr != param.m_strSqlExpr)
            continue;
        present.m_strMin = param.m_strMin;
        present.m_strMax = param.m_strMax;
        if (param.m_nKind == KIND_LIST_TEXT || param.m_nKind == KIND_LIST_INDEX) {
            if (present.m_values.isEmpty())
                present.m_values = param.m_values;
            else
                present.m_values[0] = param.m_values.value(0);
        }
        return true;
    }
    params.append(param);
    return true;
}

bool QueryParams::add(QueryFieldList& params, const CQueryField* entry, const QString& lower,
                      const QString& upper, const QString& selectionText, int selectionIndex, bool notFlag,
                      Frontend* frontend) {
    ParamInput input;
    input.lower = lower;
    input.upper = upper;
    input.selectionText = selectionText;
    input.selectionIndex = selectionIndex;
    input.notFlag = notFlag;
    return add(params, entry, input, frontend);
}

int QueryParams::indexOfRow(const QueryFieldList& params, int row) {
    if (row < 0 || row >= params.size())
        return -1;
    return params.size() - 1 - row;
}

bool QueryParams::remove(QueryFieldList& params, int row) {
    const int index = indexOfRow(params, row);
    if (index < 0)
        return false;
    params.removeAt(index);
    return true;
}

QList<SelectedParamRow> QueryParams::selectedRows(const QueryFieldList& params) {
    QList<SelectedParamRow> rows;
    for (const CQueryField& param : params)
        rows.prepend({param.m_strLabel, valueText(param), param.m_bNot == 1});
    return rows;
}

QString QueryParams::chosenText(const CQueryField& param) {
    const QString v = param.m_values.value(0);
    if (param.m_nKind != KIND_LIST_INDEX)
        return v;
    bool ok = false;
    const int index = v.toInt(&ok);
    // Compared without index + 1, which overflows for the largest index.
    if (!ok || index < 0 || index >= param.m_values.size() - 1)
        return v;
    return param.m_values.at(index + 1);
}

QString QueryParams::valueText(const CQueryField& param) {
    switch (param.m_nKind) {
    case KIND_EXACT:
        return QStringLiteral(" equals %1").arg(param.m_strMin);
    case KIND_RANGE:
    case KIND_SCORE:
        return QStringLiteral("between %1 and %2").arg(param.m_strMin, param.m_strMax);
    case KIND_YEARS_MONTHS: {
        const int lower = SqlLiteral::parseInt(param.m_strMin);
        const int upper = SqlLiteral::parseInt(param.m_strMax);
        return QString::asprintf("between %d,%d and %d,%d", lower / 12, lower % 12, upper / 12, upper % 12);
    }
    case KIND_LIST_INDEX:
    case KIND_LIST_TEXT:
        return QStringLiteral("= %1").arg(chosenText(param));
    default:
        return QString();
    }
}

int QueryParams::yearsMonthsToMonths(const QString& text) {
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    long long years = 0;
    long long months = 0;
    if (comma > 0) {
        years = SqlLiteral::parseInt(text.left(comma));
        months = SqlLiteral::parseInt(text.mid(comma + 1));
    } else {
        years = SqlLiteral::parseInt(text);
    }
    // Absurd ages are clamped rather than wrapped round.
    return static_cast<int>(
        std::clamp(years * 12 + months, static_cast<long long>(INT_MIN), static_cast<long long>(INT_MAX)));
}

bool QueryParams::usesRangeEdits(const CQueryField& entry) {
    return entry.m_nKind == KIND_RANGE || entry.m_nKind == KIND_YEARS_MONTHS || entry.m_nKind == KIND_SCORE;
}

#include "query/QueryParamsText.h"

QString QueryParamsText::displayText(const QString& description) {
    QString text = description;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

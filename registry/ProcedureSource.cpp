/*
 * Turns the text of one procedure file into name, parameter list and body, and rejects it when
 * header and body disagree about the parameters. parse() walks the lines down to AS and takes the
 * rest as the body; splitParams() cuts up the header's parameter text, and usedNames() collects
 * the body's @names for the comparison. The caller's result is assigned only after the last check,
 * so a failed parse leaves it unchanged.
 */
#include "registry/ProcedureSource.h"

#include <QRegularExpression>
#include <QSet>

namespace registry {

namespace {

// Splits "a int, b decimal(10,2)" at the commas outside parentheses.
QStringList splitParams(const QString& text) {
    QStringList parts;
    QString current;
    int depth = 0;
    for (const QChar c : text) {
        if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        if (c == u',' && depth == 0) {
            parts << current.trimmed();
            current.clear();
        } else {
            current += c;
        }
    }
    // An empty last piece counts once a comma was seen: "@a int," gives "@a int" and "", and
    // parse() rejects the second as malformed. Blank text gives no parts at all.
    if (!current.trimmed().isEmpty() || !parts.isEmpty())
        parts << current.trimmed();
    return parts;
}

// The @names used in the body, outside string literals and comments.
QSet<QString> usedNames(const QString& body) {
    QSet<QString> names;
    const int n = body.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = body.at(i);
        if (c == u'\'') {
            // Skip the literal; a doubled quote stays inside it.
            ++i;
            while (i < n && !(body.at(i) == u'\'' && (i + 1 >= n || body.at(i + 1) != u'\'')))
                i += body.at(i) == u'\'' ? 2 : 1;
        } else if (c == u'-' && i + 1 < n && body.at(i + 1) == u'-') {
            while (i < n && body.at(i) != u'\n')
                ++i;
        } else if (c == u'@') {
            int j = i + 1;
            while (j < n && (body.at(j).isLetterOrNumber() || body.at(j) == u'_'))
                ++j;
            names.insert(body.mid(i, j - i));
            // Stay on the last character of the name, because the loop's own ++i steps past it.
            i = j - 1;
        }
    }
    return names;
}

} // namespace

QString ProcedureSource::signature() const {
    return params.isEmpty() ? name : name + u' ' + params;
}

bool ProcedureSource::parse(const QString& text, ProcedureSource* out, QString* error) {
    // Matched against a single line, so the whole parameter list has to stand on the CREATE
    // PROCEDURE line.
    static const QRegularExpression header(QStringLiteral("^CREATE\\s+PROCEDURE\\s+(\\w+)\\s*(.*)$"),
                                           QRegularExpression::CaseInsensitiveOption);
    // The type is one word with an optional bracketed size: "@b decimal(10,2)" matches, "@b int =
    // 5" does not.
    static const QRegularExpression param(QStringLiteral("^(@\\w+)\\s+(\\w+(\\s*\\([^)]*\\))?)$"));
    const QStringList lines = text.split(u'\n');
    int i = 0;
    while (i < lines.size() && (lines[i].trimmed().isEmpty() || lines[i].trimmed().startsWith(u"--")))
        ++i;
    const auto match = i < lines.size() ? header.match(lines[i].trimmed()) : QRegularExpressionMatch();
    if (!match.hasMatch()) {
        *error = QStringLiteral("no \"CREATE PROCEDURE name params\" line");
        return false;
    }
    ProcedureSource result;
    result.name = match.captured(1);
    QStringList normalised;
    for (const QString& part : splitParams(match.captured(2))) {
        const auto p = param.match(part.simplified());
        if (!p.hasMatch()) {
            *error = QStringLiteral("%1: malformed parameter \"%2\"").arg(result.name, part);
            return false;
        }
        // The comparison respects letter case, so @a and @A count as two parameters.
        if (result.paramNames.contains(p.captured(1))) {
            *error = QStringLiteral("%1: parameter %2 declared twice").arg(result.name, p.captured(1));
            return false;
        }
        result.paramNames << p.captured(1);
        normalised << p.captured(1) + u' ' + p.captured(2);
    }
    result.params = normalised.join(QStringLiteral(", "));
    ++i;
    while (i < lines.size() && lines[i].trimmed().isEmpty())
        ++i;
    if (i >= lines.size() || lines[i].trimmed().compare(u"AS", Qt::CaseInsensitive) != 0) {
        *error = QStringLiteral("%1: no \"AS\" line after the header").arg(result.name);
        return false;
    }
    result.body = lines.mid(i + 1).join(u'\n').trimmed();
    // A body made of semicolons alone ends up empty here and is refused below.
    while (result.body.endsWith(u';'))
        result.body.chop(1);
    if (result.body.isEmpty()) {
        *error = QStringLiteral("%1: empty body").arg(result.name);
        return false;
    }
    // Checked in both directions: first names used but not declared, then names declared but not
    // used. The set has no fixed order, so with several undeclared names any of them may be the
    // one reported.
    const QSet<QString> used = usedNames(result.body);
    for (const QString& name : used) {
        if (!result.paramNames.contains(name)) {
            *error = QStringLiteral("%1: %2 is not a declared parameter").arg(result.name, name);
            return false;
        }
    }
    for (const QString& name : result.paramNames) {
        if (!used.contains(name)) {
            *error = QStringLiteral("%1: parameter %2 is never used").arg(result.name, name);
            return false;
        }
    }
    *out = result;
    return true;
}

} // namespace registry

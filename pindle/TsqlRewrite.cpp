#include "pindle/SqliteCompat.h"

namespace pindle {
namespace {

bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Copies a quoted or bracketed stretch (string literal, quoted name, [name]) or a
// comment unchanged; returns the index after it, or `i` when none starts there.
qsizetype skipOpaque(const QString& sql, qsizetype i, QString& out) {
    const QChar c = sql[i];
    qsizetype end = -1;
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
        // A doubled quote inside is part of the text.
        end = i + 1;
        while (end < sql.size()) {
            if (sql[end] == c) {
                if (end + 1 < sql.size() && sql[end + 1] == c) {
                    end += 2;
                    continue;
                }
                break;
            }
            ++end;
        }
        end = qMin(end + 1, sql.size());
    } else if (c == QLatin1Char('[')) {
        end = sql.indexOf(QLatin1Char(']'), i + 1);
        end = end < 0 ? sql.size() : end + 1;
    } else if (sql.mid(i, 2) == QLatin1String("--")) {
        end = sql.indexOf(QLatin1Char('\n'), i);
        end = end < 0 ? sql.size() : end;
    } else if (sql.mid(i, 2) == QLatin1String("/*")) {
        end = sql.indexOf(QLatin1String("*/"), i + 2);
        end = end < 0 ? sql.size() : end + 2;
    }
    if (end < 0)
        return i;
    out += QStringView(sql).mid(i, end - i);
    return end;
}

qsizetype skipBlanks(const QString& sql, qsizetype i) {
    while (i < sql.size() && sql[i].isSpace())
        ++i;
    return i;
}

// After "datediff(" or "convert(" at `open` (the index of the parenthesis): the
// bare word that SQL Server reads as a keyword, with convert's "(n)" or "(p,s)"
// size. Returns the end index of that word and its text, or -1 when the argument
// is not a bare word (already quoted, a column expression, ...).
qsizetype keywordArgument(const QString& sql, qsizetype open, bool withSize, QString& word) {
    qsizetype i = skipBlanks(sql, open + 1);
    const qsizetype start = i;
    while (i < sql.size() && isWordChar(sql[i]))
        ++i;
    if (i == start || sql[start].isDigit())
        return -1;
    word = sql.mid(start, i - start);
    qsizetype after = skipBlanks(sql, i);
    if (withSize && after < sql.size() && sql[after] == QLatin1Char('(')) {
        const qsizetype close = sql.indexOf(QLatin1Char(')'), after);
        if (close < 0)
            return -1;
        QString size = sql.mid(after + 1, close - after - 1);
        size.remove(QLatin1Char(' '));
        word += QLatin1Char('(') + size + QLatin1Char(')');
        i = close + 1;
        after = skipBlanks(sql, i);
    }
    // The keyword is a whole argument: a comma must follow.
    if (after >= sql.size() || sql[after] != QLatin1Char(','))
        return -1;
    return i;
}

} // namespace

QString rewriteTsql(const QString& sql) {
    QString out;
    out.reserve(sql.size() + 16);
    qsizetype i = 0;
    while (i < sql.size()) {
        const qsizetype skipped = skipOpaque(sql, i, out);
        if (skipped != i) {
            i = skipped;
            continue;
        }
        const QChar c = sql[i];
        const bool wordStart =
            isWordChar(c) && (i == 0 || (!isWordChar(sql[i - 1]) && sql[i - 1] != QLatin1Char('.') &&
                                         sql[i - 1] != QLatin1Char('@')));
        if (!wordStart) {
            out += c;
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < sql.size() && isWordChar(sql[end]))
            ++end;
        const QString name = sql.mid(i, end - i);
        out += name;
        i = end;
        const bool isDatediff = name.compare(QLatin1String("datediff"), Qt::CaseInsensitive) == 0;
        const bool isConvert = name.compare(QLatin1String("convert"), Qt::CaseInsensitive) == 0;
        if (!isDatediff && !isConvert)
            continue;
        const qsizetype open = skipBlanks(sql, i);
        if (open >= sql.size() || sql[open] != QLatin1Char('('))
            continue;
        QString word;
        const qsizetype wordEnd = keywordArgument(sql, open, isConvert, word);
        if (wordEnd < 0)
            continue;
        out += QStringView(sql).mid(i, open + 1 - i);
        out += QLatin1Char('\'') + word + QLatin1Char('\'');
        i = wordEnd;
    }
    return out;
}

} // namespace pindle

// Seeded mutations of valid query files through the reader and the statement
// builder, and every input that once crashed them (tests/query/qry-regressions).
//
// The default run is short enough for every test run. For a long run, build
// with the sanitizers (README) and set QUERY_FUZZ_ITERATIONS (and optionally
// QUERY_FUZZ_SEED); QUERY_FUZZ_LAST names a file that holds the input being
// tried, so that the input of a crash is left behind.

#include "QueryTestHelpers.h"

#include "query/CriteriaEditor.h"
#include "query/CriteriaGrid.h"
#include "query/QueryFile.h"
#include "query/QueryParams.h"
#include "query/SqlBuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

using namespace qt;

namespace {

const CriteriaGrid kGrid(1000, 700);

// Numbers that sit on the edges of the ranges the reader checks.
const char* const kEdgeNumbers[] = {"0",
                                    "1",
                                    "2",
                                    "-1",
                                    "27",
                                    "28",
                                    "100",
                                    "427",
                                    "428",
                                    "1028",
                                    "1029",
                                    "65535",
                                    "65536",
                                    "2147483647",
                                    "-2147483648",
                                    "2147483648",
                                    "4294967296",
                                    "-0",
                                    "",
                                    "00000000001",
                                    "1e3",
                                    "99999999999999999999"};

// Texts that the format or the statement treat specially.
const char* const kEdgeTexts[] = {";",    "\n",       "\r",   "'",    "''",          "\xe9",
                                  "\xc3", "\xc3\xa9", "\x80", "\x00", "DATA POINTS", ".",
                                  "V1.1", "V1.2",     "Any",  "--",   "Subjects.Sex"};

// The valid files the mutations start from: every catalogue field with a
// value of its kind, criteria of every type and ear, both versions.
QList<QByteArray> seedTexts() {
    QList<QByteArray> seeds;
    QueryFieldList all;
    for (const CQueryField& entry : FieldCatalogue::reference()) {
        ParamInput in;
        // Typed numbers must be numbers; the other values keep a comma in them.
        const bool number = FieldCatalogue::numberKind(entry) != FieldCatalogue::NumberKind::None;
        in.lower = FieldCatalogue::isDateField(entry) ? QStringLiteral("1/1/1990")
                   : number                           ? QStringLiteral("-2")
                                                      : QStringLiteral("2,6");
        in.upper = FieldCatalogue::isDateField(entry) ? QStringLiteral("12/31/2010") : QStringLiteral("30");
        in.selectionText = entry.m_values.value(0, QStringLiteral("53705"));
        in.selectionIndex = entry.m_values.isEmpty() ? -1 : int(entry.m_values.size()) - 1;
        if (entry.m_nKind == KIND_LIST_INDEX && entry.m_values.isEmpty())
            continue;
        QueryParams::add(all, &entry, in, nullptr);
    }
    CriteriaPointList points;
    for (int ear : {EAR_RIGHT, EAR_LEFT}) {
        for (int f = 1; f <= CriteriaGrid::kFrequencies; f += 3) {
            points.append(point(AC_MIN, ear, 100 * f + 3));
            points.append(point(AC_MAX, ear, 100 * f + (f == 4 ? 28 : 20)));
            points.append(point(BC_MIN, ear, 100 * f));
            points.append(point(BC_MAX, ear, 100 * f + 9));
        }
    }
    seeds << QueryFile::format(all, points);
    all[3].m_bNot = 1;
    all[20].m_bNot = 1;
    seeds << QueryFile::format(all, CriteriaPointList());
    QueryFieldList few;
    add(few, "Subjects.Sex", text("Female", true));
    add(few, "Aud.Method", index(2));
    seeds << QueryFile::format(few, points);
    seeds << QueryFile::format(QueryFieldList(), CriteriaPointList());
    return seeds;
}

class Mutator {
public:
    explicit Mutator(quint32 seed) : m_random(seed) {}

    QByteArray mutate(QByteArray text) {
        const int steps = 1 + bounded(4);
        for (int i = 0; i < steps; ++i)
            step(text);
        return text;
    }

private:
    int bounded(int n) { return n <= 0 ? 0 : int(m_random.bounded(quint32(n))); }

    void step(QByteArray& text) {
        QList<QByteArray> lines = text.split('\n');
        switch (bounded(9)) {
        case 0: // one byte changed
            if (!text.isEmpty())
                text[bounded(int(text.size()))] = char(bounded(256));
            return;
        case 1: // a few bytes inserted
            text.insert(bounded(int(text.size()) + 1), QByteArray(1 + bounded(3), char(bounded(256))));
            return;
        case 2: // a range removed
            if (!text.isEmpty()) {
                const int at = bounded(int(text.size()));
                text.remove(at, 1 + bounded(int(text.size()) - at));
            }
            return;
        case 3: // a number replaced by an edge value
        {
            static const QRegularExpression number(QStringLiteral("-?[0-9]+"));
            QList<QRegularExpressionMatch> matches;
            for (auto it = number.globalMatch(QString::fromLatin1(text)); it.hasNext();)
                matches << it.next();
            if (matches.isEmpty())
                return;
            const QRegularExpressionMatch& m = matches[bounded(int(matches.size()))];
            text.replace(m.capturedStart(), m.capturedLength(),
                         kEdgeNumbers[bounded(int(std::size(kEdgeNumbers)))]);
            return;
        }
        case 4: // a field replaced by a special text
        {
            const int at = bounded(int(text.size()) + 1);
            const int end = text.indexOf(';', at);
            const QByteArray edge = kEdgeTexts[bounded(int(std::size(kEdgeTexts)))];
            text.replace(at, end < 0 ? 0 : end - at, edge.isEmpty() ? QByteArray(1, '\0') : edge);
            return;
        }
        case 5: // a line doubled
            if (!lines.isEmpty()) {
                const int at = bounded(int(lines.size()));
                lines.insert(at, lines[at]);
            }
            break;
        case 6: // two lines swapped
            if (lines.size() > 1)
                lines.swapItemsAt(bounded(int(lines.size())), bounded(int(lines.size())));
            break;
        case 7: // a line dropped
            if (!lines.isEmpty())
                lines.removeAt(bounded(int(lines.size())));
            break;
        default: // the other version
            if (!lines.isEmpty())
                lines[0] = lines[0] == "V1.1" ? "V1.2" : "V1.1";
            break;
        }
        text = lines.join('\n');
    }

    QRandomGenerator m_random;
};

bool sameParams(const QueryFieldList& a, const QueryFieldList& b) {
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (a[i].m_strSqlExpr != b[i].m_strSqlExpr || a[i].m_strMin != b[i].m_strMin ||
            a[i].m_strMax != b[i].m_strMax || a[i].m_values != b[i].m_values || a[i].m_bNot != b[i].m_bNot ||
            a[i].m_nKind != b[i].m_nKind)
            return false;
    return true;
}

bool samePoints(const CriteriaPointList& a, const CriteriaPointList& b) {
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (a[i].m_nCode != b[i].m_nCode || a[i].m_nType != b[i].m_nType || a[i].m_nEar != b[i].m_nEar ||
            a[i].m_nResponse != b[i].m_nResponse || a[i].m_x != b[i].m_x || a[i].m_y != b[i].m_y)
            return false;
    return true;
}

// Runs one input through everything that reads a query's numbers, as the
// document does after File > Open (which keeps what was read before a bad
// line). Returns an empty text, or what went wrong.
QString exercise(const QByteArray& text, bool* parsed = nullptr) {
    QueryFieldList params;
    CriteriaPointList points;
    const bool ok = QueryFile::parse(text, FieldCatalogue::reference(), params, points);
    if (parsed)
        *parsed = ok;
    if (ok) {
        // What was read is written and read back unchanged.
        QueryFieldList again;
        CriteriaPointList againPoints;
        if (!QueryFile::parse(QueryFile::format(params, points), FieldCatalogue::reference(), again,
                              againPoints))
            return QStringLiteral("its own text does not read back");
        if (!sameParams(params, again) || !samePoints(points, againPoints))
            return QStringLiteral("reads back differently");
        // Every point read names a grid point.
        for (const CCriteriaPoint& p : points)
            if (!kGrid.positionOf(p.m_nEar, p.m_nCode, nullptr))
                return QStringLiteral("a point off the grid was read");
    }
    const BuiltQuery built = SqlBuilder::build(params, points);
    if (!built.ok && built.error.isEmpty())
        return QStringLiteral("a refused statement without a message");
    if (built.ok) {
        if (!built.sql.startsWith(QLatin1String(SqlBuilder::kHead)) ||
            !built.sql.endsWith(QLatin1String(SqlBuilder::kOrder)))
            return QStringLiteral("a statement of the wrong shape");
        if (built.sql.count(QLatin1Char('\'')) % 2 != 0)
            return QStringLiteral("a literal left open");
    }
    QueryParams::selectedRows(params);
    CriteriaEditor::toTextFields(points);
    CriteriaEditor::relayout(points, kGrid);
    return QString();
}

QString escaped(const QByteArray& text) {
    return QString::fromLatin1(text.toPercentEncoding(" ;./,-=()'"));
}

} // namespace

class TestQueryFileFuzz : public QObject {
    Q_OBJECT

private slots:
    void seedsAreValid() {
        for (const QByteArray& seed : seedTexts()) {
            bool parsed = false;
            QCOMPARE(exercise(seed, &parsed), QString());
            QVERIFY2(parsed, qPrintable(escaped(seed)));
            QueryFieldList params;
            CriteriaPointList points;
            QVERIFY(QueryFile::parse(seed, FieldCatalogue::reference(), params, points));
            const BuiltQuery built = SqlBuilder::build(params, points);
            QVERIFY2(built.ok, qPrintable(built.error));
        }
    }

    void mutations() {
        const int iterations = qEnvironmentVariableIsSet("QUERY_FUZZ_ITERATIONS")
                                   ? qEnvironmentVariableIntValue("QUERY_FUZZ_ITERATIONS")
                                   : 10000;
        const quint32 seed = qEnvironmentVariableIsSet("QUERY_FUZZ_SEED")
                                 ? quint32(qEnvironmentVariableIntValue("QUERY_FUZZ_SEED"))
                                 : 1;
        const QString last = qEnvironmentVariable("QUERY_FUZZ_LAST");
        const QList<QByteArray> seeds = seedTexts();
        Mutator mutator(seed);
        int read = 0;
        int refused = 0;
        for (int i = 0; i < iterations; ++i) {
            const QByteArray input = mutator.mutate(seeds[i % seeds.size()]);
            if (!last.isEmpty()) {
                QFile file(last);
                QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                file.write(input);
            }
            bool parsed = false;
            const QString problem = exercise(input, &parsed);
            QVERIFY2(problem.isEmpty(),
                     qPrintable(QStringLiteral("iteration %1: %2: %3").arg(i).arg(problem, escaped(input))));
            (parsed ? read : refused)++;
        }
        // The mutations reach both sides of the reader.
        if (iterations >= 1000) {
            QVERIFY(read > iterations / 20);
            QVERIFY(refused > iterations / 20);
        }
        qInfo("%d inputs: %d read, %d refused", iterations, read, refused);
    }

    // Files named invalid-* must be refused, refused-* read but build no
    // statement, valid-* read and build.
    void regressions_data() {
        QTest::addColumn<QString>("path");
        const QDir dir(QStringLiteral(QUERY_TESTS_SOURCE_DIR "/query/qry-regressions"));
        const QStringList files = dir.entryList({"*.qry"}, QDir::Files, QDir::Name);
        QVERIFY(!files.isEmpty());
        for (const QString& name : files)
            QTest::newRow(qPrintable(name)) << dir.filePath(name);
    }
    void regressions() {
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        bool parsed = false;
        QCOMPARE(exercise(text, &parsed), QString());
        const QString name = QFileInfo(path).fileName();
        QueryFieldList params;
        CriteriaPointList points;
        if (name.startsWith("invalid-")) {
            QVERIFY(!parsed);
        } else {
            QVERIFY(parsed);
            QVERIFY(QueryFile::parse(text, FieldCatalogue::reference(), params, points));
            QCOMPARE(SqlBuilder::build(params, points).ok, name.startsWith("valid-"));
        }
    }
};

QTEST_GUILESS_MAIN(TestQueryFileFuzz)
#include "tst_QueryFileFuzz.moc"

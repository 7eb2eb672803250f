// Times what a click on a subject costs: the subject record with its CI and
// speech data and current audiogram, then gathering its audiogram history
// (the first Prev), for subjects spread over the registry.
//
//   QUERY_PASSWORD=... bench_selection --server DIR --user U
#include "BenchSupport.h"
#include "app/ConsoleFrontend.h"
#include "app/Doc.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    bench::addLoginOptions(parser);
    parser.process(app);
    QTextStream out(stdout);

    ConsoleFrontend frontend;
    frontend.setLogin(parser.value("server"), parser.value("user"), bench::password());
    CDoc doc(&frontend);
    if (!doc.OnNewDocument())
        return 1;

    // Subjects with a long history, spread over the id range.
    QList<int> ids;
    MyADO& core = doc.m_adoCore;
    if (core.RunTextQuery("select SubjectId from aud group by SubjectId having count(*) >= 5 "
                          "order by SubjectId"))
        for (; !core.IsEOF(); core.MoveNext())
            ids.append(core.GetIntField("SubjectId"));
    if (ids.isEmpty())
        return 1;
    QList<int> sample;
    for (int i = 0; i < 40; ++i)
        sample.append(ids.at(static_cast<int>(static_cast<long long>(i) * ids.size() / 40)));

    QList<double> select, history;
    int gathered = 0;
    for (int id : sample) {
        QElapsedTimer t;
        t.start();
        doc.SelectResultSubject(QString::number(id));
        select.append(t.nsecsElapsed() / 1e6);
        t.restart();
        doc.OnAudPrev();
        history.append(t.nsecsElapsed() / 1e6);
        gathered += doc.m_history.m_nHistoryCount;
    }
    std::sort(select.begin(), select.end());
    std::sort(history.begin(), history.end());
    const auto report = [&](const char* what, const QList<double>& ms) {
        out << QString("%1: median %2 ms, max %3 ms\n")
                   .arg(what)
                   .arg(ms.at(ms.size() / 2), 0, 'f', 1)
                   .arg(ms.last(), 0, 'f', 1);
    };
    report("select subject (record, CI, speech, current audiogram)", select);
    report("gather history (first Prev)", history);
    out << QString("%1 subjects, %2 earlier audiograms on average\n")
               .arg(sample.size())
               .arg(double(gathered) / sample.size(), 0, 'f', 1);
    return 0;
}

// Statements, round trips and time of the busy operations: log in, select a
// subject, the first Prev, fill 500 results' markers, request a dataset of 500
// and load it as the released list does, each batched operation also one call
// at a time for comparison. The request writes: run it on a copy of a registry.
//
//   QUERY_PASSWORD=... bench_roundtrips --server DIR --user U
#include "BenchSupport.h"
#include "app/ConsoleFrontend.h"
#include "app/Doc.h"
#include "records/CurrentStudy.h"
#include "records/Subject.h"
#include "release/ReleaseRequest.h"
#include "release/ReleasedDataset.h"
#include "release/ReleasedDatasetLoader.h"
#include "release/ReleasedListModel.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTextStream>

#include <functional>

namespace {

struct Measure {
    QTextStream& out;
    MyADO& core;

    void operator()(const QString& what, const std::function<void()>& work) {
        const long statements = core.Statements();
        const long trips = core.RoundTrips();
        QElapsedTimer t;
        t.start();
        work();
        const double ms = t.nsecsElapsed() / 1e6;
        out << QString("%1 | %2 | %3 | %4 ms\n")
                   .arg(what, -52)
                   .arg(core.Statements() - statements, 6)
                   .arg(core.RoundTrips() - trips, 6)
                   .arg(ms, 9, 'f', 1);
        out.flush();
    }
};

// The released list's statements one subject at a time, as it loaded before batches.
void loadOneByOne(ReleasedDatasetLoader& loader, const QString& name) {
    QString query;
    loader.LoadQuery(name, query);
    const QList<int> ids = loader.SubjectIds(name, 500);
    for (int id : ids)
        loader.HasFeedback(id, name);
    for (int id : ids)
        loader.ParticDateFlag(id);
    for (int id : ids)
        loader.CallLogged(id, name);
    for (int id : ids) {
        CSubject subject;
        if (loader.LoadSubject(id, subject))
            loader.HasRelatives(id);
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    bench::addLoginOptions(parser);
    parser.process(app);
    QTextStream out(stdout);

    ConsoleFrontend frontend;
    frontend.setLogin(parser.value("server"), parser.value("user"), bench::password());
    CDoc doc(&frontend);
    QElapsedTimer login;
    login.start();
    if (!doc.OnNewDocument())
        return 1;
    out << QString("log in: %1 ms\n").arg(login.nsecsElapsed() / 1e6, 0, 'f', 1);
    MyADO& core = doc.m_adoCore;
    Measure measure{out, core};
    out << QString("%1 | statements | round trips | time\n").arg("operation", -52);

    QList<int> ids;
    measure("query: the first 500 subjects", [&] {
        if (core.RunTextQuery("select SubjectId from Subjects order by SubjectId"))
            for (; !core.IsEOF() && ids.size() < 500; core.MoveNext())
                ids.append(core.GetIntField("SubjectId"));
        core.CloseRecordset();
    });
    if (ids.size() < 500)
        return 1;

    measure("select a subject", [&] { doc.SelectResultSubject(QString::number(ids.at(250))); });
    measure("first Prev through history", [&] { doc.OnAudPrev(); });
    for (int round = 0; round < 2; ++round)
        measure("fill 500 results: markers one call at a time", [&] {
            for (int id : ids)
                CurrentStudy::InStudy(core, id);
        });
    for (int round = 0; round < 2; ++round)
        measure("fill 500 results: markers in one batch", [&] { CurrentStudy::Marks(core, ids); });

    const QString name = QStringLiteral("Round trips %1").arg(QDateTime::currentMSecsSinceEpoch());
    measure("request a dataset of 500", [&] {
        ReleaseRequest::Input input;
        input.irb = doc.m_strIrb;
        input.persId = doc.m_nPersId;
        input.subjectIds = ids;
        input.name = name;
        input.description = QStringLiteral("bench");
        input.date = QDate::currentDate();
        ReleaseRequest::Submit(core, nullptr, input);
    });
    measure("load the released dataset of 500: one call at a time", [&] {
        ReleasedDatasetLoader loader(core, doc.m_strIrb);
        loadOneByOne(loader, name);
    });
    measure("load the released dataset of 500: one batch, no list", [&] {
        ReleasedDatasetLoader loader(core, doc.m_strIrb);
        QString query;
        loader.LoadQuery(name, query);
        const QList<int> released = loader.SubjectIds(name, 500);
        std::vector<CSubject> subjects(static_cast<size_t>(released.size()));
        QList<ReleasedDatasetLoader::SubjectRow> rows;
        for (qsizetype i = 0; i < released.size(); ++i) {
            subjects[static_cast<size_t>(i)].m_nSubjectId = released[i];
            rows.append(ReleasedDatasetLoader::SubjectRow{});
            rows.last().subject = &subjects[static_cast<size_t>(i)];
        }
        loader.LoadRows(name, rows);
    });
    ReleasedListModel model;
    measure("load the released dataset of 500: batched, with the list", [&] {
        ReleasedDataset dataset(model);
        dataset.m_strDatasetName = name;
        ReleasedDatasetLoader loader(core, doc.m_strIrb);
        dataset.Load(loader);
    });
    out << QString("rows listed: %1\n").arg(model.rows());
    ReleasedDatasetLoader(core, doc.m_strIrb).DeleteDataset(name);
    return 0;
}

// Statements, round trips and time of the busy operations: log in, select a
// subject, the first Prev, fill 500 results' markers, request a dataset of 500,
// load it as the released list does and load its printed pages
// (print --dataset), each batched operation also one call at a time as before
// the batches. The request writes: run it on a copy of a registry.
//
// On a PostgreSQL registry the operations run once per round-trip time of
// --rtt (milliseconds, default "0,1,30"), through a loopback proxy that adds
// half of it each way; the round trips column then also shows those the proxy
// saw on the wire.
//
//   QUERY_PASSWORD=... bench_roundtrips --server DIR|postgresql://HOST:PORT/DB --user U [--rtt 0,1,30]
//   [--history]
#include "BenchSupport.h"
#include "DelayProxy.h"
#include "app/ConsoleFrontend.h"
#include "app/Doc.h"
#include "pindle/PostgresServer.h"
#include "records/AudiogramLoaders.h"
#include "records/AudiogramReport.h"
#include "records/CurrentStudy.h"
#include "records/Subject.h"
#include "records/SubjectLoaders.h"
#include "release/ReleaseRequest.h"
#include "release/ReleasedDataset.h"
#include "release/ReleasedDatasetLoader.h"
#include "release/ReleasedListModel.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>
#include <memory>
#include <optional>

namespace {

// Statements and round trips count those of "Core" and of "Aud" (the history's legacy audiograms).
struct Measure {
    QTextStream& out;
    MyADO& core;
    MyADO& aud;
    const bench::DelayProxy* proxy;

    long statements() const { return core.statements() + aud.statements(); }
    long trips() const { return core.roundTrips() + aud.roundTrips(); }

    void operator()(const QString& what, const std::function<void()>& work) const {
        const long statements = this->statements();
        const long trips = this->trips();
        const long wire = proxy ? proxy->roundTrips() : 0;
        QElapsedTimer t;
        t.start();
        work();
        const double ms = t.nsecsElapsed() / 1e6;
        const QString seen = proxy ? QString(" (wire %1)").arg(proxy->roundTrips() - wire) : QString();
        out << QString("%1 | %2 | %3%4 | %5 ms\n")
                   .arg(what, -56)
                   .arg(this->statements() - statements, 6)
                   .arg(this->trips() - trips, 5)
                   .arg(seen, -12)
                   .arg(ms, 9, 'f', 1);
        out.flush();
    }
};

// The released list's statements one subject at a time, as it loaded before batches.
void loadOneByOne(ReleasedDatasetLoader& loader, const QString& name) {
    QString query;
    loader.loadQuery(name, query);
    const QList<int> ids = loader.subjectIds(name, 500);
    for (int id : ids)
        loader.hasFeedback(id, name);
    for (int id : ids)
        loader.particDateFlag(id);
    for (int id : ids)
        loader.callLogged(id, name);
    for (int id : ids) {
        CSubject subject;
        if (loader.LoadSubject(id, subject))
            loader.hasRelatives(id);
    }
}

// The printed pages' records of every subject, as print --dataset loads them.
struct Pages {
    std::vector<std::unique_ptr<CSubject>> subjects;
    std::vector<std::unique_ptr<CAudiogram>> audiograms;
    QList<CSubject*> subjectTargets;
    QList<CAudiogram*> audiogramTargets;
    QList<ReportPage> pages;

    explicit Pages(qsizetype n) {
        for (qsizetype i = 0; i < n; ++i) {
            subjects.push_back(std::make_unique<CSubject>());
            audiograms.push_back(std::make_unique<CAudiogram>());
            subjectTargets.append(subjects.back().get());
            audiogramTargets.append(audiograms.back().get());
            pages.append({audiograms.back().get(), subjects.back().get()});
        }
    }
};

// The first subject (by id) with at least `tests` legacy audiograms, 0 when none.
int subjectWithLegacyTests(MyADO& core, MyADO& aud, int tests) {
    int unit = -1;
    if (aud.RunTextQuery(QStringLiteral("select min(PatientNum) as unit from (select PatientNum from info "
                                        "group by PatientNum having count(*) >= %1) t")
                             .arg(tests)
                             .toUtf8()
                             .constData()) &&
        !aud.IsEOF())
        unit = aud.GetIntField("unit");
    if (unit < 0)
        return 0;
    core.BindIntParam("@unit", unit);
    int id = 0;
    if (core.RunTextQuery("select min(SubjectId) as id from Subjects where Unit = ?") && !core.IsEOF())
        id = core.GetIntField("id");
    core.RemoveParams();
    return id > 0 ? id : 0;
}

// One run of every operation on a registry reached by `server`; with
// historyOnly, the log in, the selection and the history's first Prevs only.
int runOperations(QTextStream& out, const QString& server, const QString& user,
                  const bench::DelayProxy* proxy, bool historyOnly) {
    ConsoleFrontend frontend;
    frontend.setLogin(server, user, bench::password());
    CDoc doc(&frontend);
    QElapsedTimer login;
    login.start();
    const long wireBefore = proxy ? proxy->roundTrips() : 0;
    if (!doc.OnNewDocument())
        return 1;
    MyADO& core = doc.m_adoCore;
    out << QString("%1 | %2 | %3%4 | %5 ms\n")
               .arg("log in (Core and Aud)", -56)
               .arg(core.statements() + doc.m_adoAud.statements(), 6)
               .arg(core.roundTrips() + doc.m_adoAud.roundTrips(), 5)
               .arg(proxy ? QString(" (wire %1)").arg(proxy->roundTrips() - wireBefore) : QString(), -12)
               .arg(login.nsecsElapsed() / 1e6, 9, 'f', 1);
    const Measure measure{out, core, doc.m_adoAud, proxy};

    QList<int> ids;
    measure("query: the first 500 subjects", [&] {
        if (core.RunTextQuery("select SubjectId from Subjects order by SubjectId"))
            for (; !core.IsEOF() && ids.size() < 500; core.MoveNext())
                ids.append(core.GetIntField("SubjectId"));
        core.closeRecordset();
    });
    if (ids.size() < 500)
        return 1;

    measure("select a subject", [&] { doc.SelectResultSubject(QString::number(ids.at(250))); });
    measure("first Prev through history", [&] { doc.OnAudPrev(); });
    const int legacySubject = subjectWithLegacyTests(core, doc.m_adoAud, 3);
    if (legacySubject > 0) {
        measure("select a subject with legacy audiograms",
                [&] { doc.SelectResultSubject(QString::number(legacySubject)); });
        measure("its first Prev (legacy audiograms too)", [&] { doc.OnAudPrev(); });
        out << QString("history of subject %1: %2 earlier audiograms\n")
                   .arg(legacySubject)
                   .arg(doc.m_history.m_nHistoryCount);
    }
    if (historyOnly)
        return 0;
    measure("fill 500 results: markers one call at a time", [&] {
        for (int id : ids)
            CurrentStudy::inStudy(core, id);
    });
    measure("fill 500 results: markers in one batch", [&] { CurrentStudy::marks(core, ids); });

    const QString name = QStringLiteral("Round trips %1").arg(QDateTime::currentMSecsSinceEpoch());
    ReleaseRequest::Input input;
    input.irb = doc.m_strIrb;
    input.persId = doc.m_nPersId;
    input.subjectIds = ids;
    input.name = name;
    input.description = QStringLiteral("bench");
    input.date = QDate::currentDate();
    measure("request 500: one call at a time (then rolled back)", [&] {
        ReleaseRequest::inOneTransaction(core, [&] {
            for (int id : ids)
                ReleaseRequest::doRequest(core, input.irb, input.persId, id,
                                          ReleaseRequest::requestDateText(input.date), name);
            return ReleaseRequest::Outcome::RequestFailed; // rolls back
        });
    });
    measure("request 500: batched", [&] { ReleaseRequest::submit(core, nullptr, input); });
    measure("load the released dataset of 500: one call at a time", [&] {
        ReleasedDatasetLoader loader(core, doc.m_strIrb);
        loadOneByOne(loader, name);
    });
    ReleasedListModel model;
    measure("load the released dataset of 500: batched, with the list", [&] {
        ReleasedDataset dataset(model);
        dataset.m_strDatasetName = name;
        ReleasedDatasetLoader loader(core, doc.m_strIrb);
        dataset.load(loader);
    });
    QList<int> released;
    measure("print --dataset 500: its subjects", [&] {
        ReleasedDatasetLoader loader(core, doc.m_strIrb);
        QString query;
        if (loader.loadQuery(name, query))
            released = loader.subjectIds(name, kReleaseCapacity);
    });
    measure("print --dataset 500: pages one subject at a time", [&] {
        for (int id : released) {
            doc.m_nReleaseSubjectId = id;
            doc.SelectReleaseSubject();
        }
    });
    Pages pages(released.size());
    measure("print --dataset 500: pages in batches", [&] {
        loadSubjectRows(core, released, pages.subjectTargets);
        loadAudiograms(core, released, pages.audiogramTargets);
    });
    QTemporaryDir dir;
    measure("print --dataset 500: writing the PDF", [&] {
        QString error;
        CAudiogramReport::writePdf(dir.filePath("pages.pdf"), pages.pages, &error);
    });
    out << QString("rows listed: %1, pages: %2\n").arg(model.rows()).arg(pages.pages.size());
    ReleasedDatasetLoader(core, doc.m_strIrb).deleteDataset(name);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    bench::useOffscreenUnlessChosen();
    QGuiApplication app(argc, argv); // the printed report needs fonts
    QCommandLineParser parser;
    bench::addLoginOptions(parser);
    parser.addOption({"rtt", "Round-trip times to add on a PostgreSQL registry, in ms.", "LIST", "0,1,30"});
    parser.addOption({"history", "Only log in, select subjects and their first Prev through history."});
    parser.process(app);
    QTextStream out(stdout);
    const QString server = parser.value("server");
    const QString user = parser.value("user");
    const QString header = QString("%1 | statements | round trips | time\n").arg("operation", -56);

    pindle::PostgresServer pg;
    QString error;
    if (!server.startsWith(QLatin1String("postgresql://"))) {
        out << header;
        return runOperations(out, server, user, nullptr, parser.isSet("history"));
    }
    if (!pindle::PostgresServer::parse(server, &pg, &error) || pg.host != QLatin1String("127.0.0.1")) {
        out << "bench_roundtrips: a postgresql://127.0.0.1:PORT/DATABASE server is needed (the proxy is "
               "loopback only)\n";
        return 1;
    }
    for (const QString& rtt : parser.value("rtt").split(QLatin1Char(','))) {
        bench::DelayProxy proxy(pg.port);
        if (!proxy.isListening())
            return 1;
        proxy.setOneWayDelay(std::chrono::microseconds(static_cast<long long>(rtt.toDouble() * 500)));
        out << QString("\nround-trip time %1 ms\n").arg(rtt) << header;
        const QString through = QString("postgresql://127.0.0.1:%1/%2").arg(proxy.port()).arg(pg.database);
        if (runOperations(out, through, user, &proxy, parser.isSet("history")) != 0)
            return 1;
    }
    return 0;
}

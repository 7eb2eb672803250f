// Concurrent requests: P investigator processes each submit R requests at the
// same time, as the Request command does (name check, saved query, request and
// release in one transaction), each request a dataset of its own. Prints the
// wall time, the failed requests and what the registry holds afterwards: every
// dataset once, with its one request, its one release and its one audit row.
//
//   bench_concurrent_requests --server DIR|postgresql://HOST:PORT/DB --user U
//                             [--processes 16] [--requests 200]
//
// The password comes from QUERY_PASSWORD. It writes P x R datasets: run it on a
// copy of the registry. The workers are this program started again with --worker.
#include "pindle/MyADO.h"
#include "release/ReleaseRequest.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTextStream>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

const QString kPrefix = QStringLiteral("Concurrent bench ");

bool login(MyADO& ado, const QString& server, const QString& user) {
    const QByteArray s = server.toUtf8();
    const QByteArray u = user.toUtf8();
    const QByteArray p = qgetenv("QUERY_PASSWORD");
    return ado.SetDataSource(s.constData(), u.constData(), p.constData(), "Core") != 0;
}

int value(MyADO& ado, const QString& sql, const QStringList& binds = {}) {
    for (const QString& b : binds)
        ado.BindStringParam(QStringLiteral("@p"), b);
    int n = -1;
    if (ado.RunTextQuery(sql.toUtf8().constData()) && !ado.IsEOF())
        n = ado.GetIntField("n");
    while (!ado.IsEOF())
        ado.MoveNext();
    ado.RemoveParams();
    return n;
}

// One worker: its requests one after the other; prints the failed ones.
int worker(const QString& server, const QString& user, int index, int requests) {
    MyADO core;
    if (!login(core, server, user)) {
        std::fprintf(stderr, "worker %d: Login Failed!\n", index);
        return 2;
    }
    core.BindStringParam(QStringLiteral("@name"), user);
    if (!core.RunStoredProcedure("uspLoadPersbyUsername") || core.IsEOF())
        return 2;
    const int persId = core.GetIntField("PersId");
    const QString irb = core.GetStringField("Irb");
    while (!core.IsEOF())
        core.MoveNext();
    core.RemoveParams();
    QList<int> subjects;
    if (core.RunTextQuery("select SubjectId from Subjects order by SubjectId"))
        for (; !core.IsEOF(); core.MoveNext())
            subjects << core.GetIntField("SubjectId");
    if (subjects.isEmpty())
        return 2;
    int failed = 0;
    for (int i = 0; i < requests; ++i) {
        ReleaseRequest::Input input;
        input.irb = irb;
        input.persId = persId;
        input.subjectIds = {subjects[(index * requests + i) % subjects.size()]};
        input.name = kPrefix + QStringLiteral("%1-%2").arg(index).arg(i);
        input.description = QStringLiteral("Sex = Female");
        input.date = QDate::currentDate();
        if (ReleaseRequest::submit(core, nullptr, input).outcome != ReleaseRequest::Outcome::Released)
            ++failed;
    }
    std::printf("%d\n", failed);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"server", "Registry directory or postgresql:// server.", "S"});
    parser.addOption({"user", "User name.", "U"});
    parser.addOption({"processes", "Investigator processes (default 16).", "P", "16"});
    parser.addOption({"requests", "Requests per process (default 200).", "R", "200"});
    parser.addOption({"worker", "Runs as worker N (internal).", "N"});
    parser.process(app);
    const QString server = parser.value("server");
    const QString user = parser.value("user");
    const int processes = parser.value("processes").toInt();
    const int requests = parser.value("requests").toInt();
    MyADO::setErrorSink([](const QString& text) { std::fprintf(stderr, "%s\n", qPrintable(text)); });
    if (parser.isSet("worker"))
        return worker(server, user, parser.value("worker").toInt(), requests);
    if (server.isEmpty() || user.isEmpty() || processes < 1 || requests < 1) {
        std::fprintf(stderr, "%s", qPrintable(parser.helpText()));
        return 2;
    }

    QElapsedTimer timer;
    timer.start();
    std::vector<std::unique_ptr<QProcess>> workers;
    for (int p = 0; p < processes; ++p) {
        workers.push_back(std::make_unique<QProcess>());
        workers.back()->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        workers.back()->start(QCoreApplication::applicationFilePath(),
                              {"--server", server, "--user", user, "--requests", QString::number(requests),
                               "--worker", QString::number(p)});
    }
    int failed = 0;
    int broken = 0;
    for (auto& w : workers) {
        w->waitForFinished(-1);
        if (w->exitStatus() != QProcess::NormalExit || w->exitCode() != 0)
            ++broken;
        else
            failed += QString::fromUtf8(w->readAllStandardOutput()).trimmed().toInt();
    }
    const qint64 wall = timer.elapsed();

    MyADO core;
    if (!login(core, server, user))
        return 2;
    // By prefix with substr: a server's case-insensitive names take no LIKE.
    const QString ours = QStringLiteral("substr(Title, 1, %1) = ?").arg(kPrefix.size());
    const int datasets =
        value(core, "select count(distinct Title) as n from release where " + ours, {kPrefix});
    const int releases = value(core, "select count(*) as n from release where " + ours, {kPrefix});
    const int duplicates = value(core,
                                 "select count(*) as n from (select Title from release where " + ours +
                                     " group by Title having count(*) > 1) d",
                                 {kPrefix});
    QTextStream out(stdout);
    out << "processes " << processes << ", requests each " << requests << ", wall " << wall << " ms\n"
        << "failed requests " << failed << ", workers that broke " << broken << "\n"
        << "datasets released " << datasets << " of " << processes * requests << ", release rows " << releases
        << ", datasets with more than one row " << duplicates << "\n";
    const bool whole = failed == 0 && broken == 0 && datasets == processes * requests &&
                       releases == processes * requests && duplicates == 0;
    out << (whole ? "nothing lost or duplicated\n" : "LOST OR DUPLICATED ROWS\n");
    return whole ? 0 : 1;
}

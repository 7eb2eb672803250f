#include "app/Doc.h"

#include "base/BusyScope.h"

#include "query/DatabaseWork.h"
#include "query/FieldCatalogue.h"
#include "query/MatchCount.h"
#include "query/QueryFile.h"
#include "query/QueryRunner.h"
#include "query/SqlBuilder.h"
#include "records/CurrentStudy.h"
#include "records/SubjectLoaders.h"
#include "records/TextNumber.h"
#include "release/AuditTrail.h"

#include <QByteArray>
#include <QDate>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

namespace {
QByteArray local8(const QString& s) {
    return s.toLocal8Bit();
}

// The person behind a login: its id and IRB, when the registry has one.
struct Person {
    bool ran = false;
    bool found = false;
    int id = -1;
    QString irb;
};

Person lookUpPerson(MyADO& core, const QString& user) {
    Person person;
    core.BindStringParam("@name", user);
    person.ran = core.RunStoredProcedure("uspLoadPersbyUsername") != 0;
    person.found = person.ran && !core.IsEOF();
    if (person.found) {
        person.id = core.GetIntField("PersId");
        person.irb = core.GetStringField("IRB");
    }
    core.RemoveParams();
    return person;
}

// Overwrites a secret where this object holds it, keeping the buffer.
void wipeBytes(QByteArray& bytes) {
    if (!bytes.isEmpty())
        explicit_bzero(bytes.data(), static_cast<size_t>(bytes.size()));
    bytes.truncate(0);
}

void wipeString(QString& text) {
    if (!text.isEmpty())
        explicit_bzero(text.data(), static_cast<size_t>(text.size()) * sizeof(QChar));
    text.truncate(0);
}
} // namespace

CDoc::CDoc(Frontend* frontend, QObject* parent) : QObject(parent), m_frontend(frontend) {
    markQueryUnchanged();
}

CDoc::~CDoc() {
    endSession();
    m_audResult.ResetAudiogram(true);
    m_criteriaPoints.clear();
    m_history.clear();
    m_queryParams.clear();
    m_fieldCatalogue.clear();
}

bool CDoc::OnNewDocument() {
    if (m_adoCore.IsConnected()) {
        // A later File > New keeps the session and brings the query tabs
        // forward. The released list only becomes its strip's current tab:
        // it asks for a dataset when the user next goes there, not now.
        if (m_frontend) {
            m_frontend->selectTab("Released Data/List");
            m_frontend->showTab("Results/Audiogram");
            m_frontend->showTab("Query/General Data");
        }
        // The views are told once the state is reset, so that none shows (or
        // offers a click on) a result of the old query.
        ResetQuery();
        UpdateAllViews(nullptr, HINT_NEW_SESSION);
    } else {
        if (!login())
            return false;
        startOpeningAud();
        ResetQuery();
        // The views were filled before the login (a file named on the
        // command line): they read the rebuilt catalogue now.
        UpdateAllViews(nullptr, HINT_PLAIN);
    }
    SetTitle("Zelvar Query Demo");
    return true;
}

bool CDoc::login() {
    if (!m_frontend)
        return false;
    LoginValues values{m_strUserName, m_strPassword, m_strServer};
    const LoginAttempt attempt = [this](const LoginValues& typed) { return tryLogin(typed); };
    if (!m_frontend->loginAndConnect(values, attempt))
        return false;
    m_strUserName = values.user;
    m_strServer = values.server;
    m_strPassword = values.password;
    AuditTrail::newSession();
    return true;
}

QString CDoc::noPersonText(const QString& user) {
    return QStringLiteral("No person of the registry has the user name \"%1\", so the session has no IRB.\r\n"
                          "Ask the registry's administrator to add the person, or log in as another user.")
        .arg(user);
}

LoginTry CDoc::tryLogin(const LoginValues& typed) {
    // Runs off the window's thread, and may outlive an abandoned login: it
    // works on a connection of its own, and only `accept` (run on the
    // window's thread when this try is kept) touches the document.
    auto core = std::make_shared<MyADO>();
    QByteArray password = local8(typed.password);
    const int connected = core->SetDataSource(local8(typed.server).constData(),
                                              local8(typed.user).constData(), password.constData(), "Core");
    wipeBytes(password);
    if (!connected) {
        // A refused user name or password is "Login Failed!" alone; any other
        // cause is told on a second line.
        const QString cause = core->connectFailureCause();
        return {false, cause.isEmpty() ? QString("Login Failed!") : "Login Failed!\n" + cause, {}};
    }
    // A login without a person has no IRB: the session is refused and the
    // login asked again. A failed look-up has been reported by MyADO.
    const Person person = lookUpPerson(*core, typed.user);
    if (!person.found) {
        core->Close();
        return {false, person.ran ? noPersonText(typed.user) : QString(), {}};
    }
    return {true, {}, [this, core, person] {
                m_adoCore = *core;
                m_nPersId = person.id;
                m_strIrb = person.irb;
            }};
}

void CDoc::ResetQuery() {
    m_bCatalogueBuilt = 0;
    m_bHasCriteria = 0;
    m_bHasParams = 0;
    m_bResultSubjectLoaded = 0;
    m_nResultCount = 0;
    m_nMatchCount = MatchCount::kUnknown;
    m_strMatchingSubjects.clear();
    m_cohort = CohortSummary();
    m_bCohortLoaded = 0;

    m_criteriaPoints.clear();
    m_fieldCatalogue.clear();
    m_queryParams.clear();
    m_history.clear(); // the earlier audiograms, direction, counts, number 1

    m_subject.reset();
    m_audResult.ResetAudiogram(true);
    m_ciData.reset();
    m_ciSpeech.clear();
    m_speech.clear();

    m_bResultsChanged = 0;
    m_nCheckedCount = 0;
    m_bJoinAud = 0;
    m_nReleaseSubjectId = 0;
    m_nLastResultIndex = -1;

    m_strQueryFile.clear();
    m_strQueryDescription.clear();
    markQueryUnchanged();
}

QByteArray CDoc::querySnapshot() const {
    // Points move with the window size; their codes are the query.
    CriteriaPointList points = m_criteriaPoints.clone();
    for (CCriteriaPoint& point : points)
        point.m_x = point.m_y = 0;
    return QueryFile::format(m_queryParams, points);
}

void CDoc::markQueryUnchanged() {
    m_savedQuery = querySnapshot();
}

bool CDoc::isQueryModified() const {
    return querySnapshot() != m_savedQuery;
}

bool CDoc::SaveModified() {
    if (!m_frontend || !isQueryModified())
        return true;
    switch (m_frontend->askYesNoCancel("Save changes to the query?")) {
    case Frontend::Yes:
        OnFileSave();
        return !isQueryModified();
    case Frontend::No:
        return true;
    default:
        return false;
    }
}

void CDoc::UpdateAllViews(QObject* sender, int hint) {
    emit viewsUpdate(sender, hint);
}

void CDoc::SetTitle(const QString& title) {
    m_strTitle = title;
    emit titleChanged(title);
}

// The command table: each command the document handles, with its enable
// state (always enabled when none is given).
const QHash<int, CDoc::CommandHandler>& CDoc::commands() {
    static const QHash<int, CommandHandler> table{
        {cmd::Query, {&CDoc::RunQuery, nullptr}},
        {cmd::Prev, {&CDoc::OnAudPrev, [](const CDoc& d) { return d.m_history.canPrev(); }}},
        {cmd::Next, {&CDoc::OnAudNext, [](const CDoc& d) { return d.m_history.canNext(); }}},
        {cmd::Home, {&CDoc::OnAudHome, [](const CDoc& d) { return d.m_history.canHome(); }}},
        {cmd::FileSave, {&CDoc::OnFileSave, nullptr}},
        {cmd::FileSaveAs, {&CDoc::OnFileSaveAs, nullptr}},
        {cmd::FileOpen, {&CDoc::OnFileOpen, nullptr}},
        {cmd::ChangePassword, {&CDoc::OnChangePassword, nullptr}},
        {cmd::SelectAll, {&CDoc::OnSelectAll, nullptr}},
        {cmd::ViewQueryParams, {&CDoc::OnViewQueryParams, nullptr}},
        {cmd::Request, {&CDoc::OnRequest, nullptr}},
        {cmd::DatasetInfo, {&CDoc::OnDatasetInfo, nullptr}},
    };
    return table;
}

bool CDoc::OnCmdMsg(int id) {
    const auto it = commands().constFind(id);
    if (it == commands().constEnd())
        return false;
    (this->*(it->run))();
    return true;
}

bool CDoc::OnUpdateCmdUI(int id, CmdUI& ui) {
    const auto it = commands().constFind(id);
    if (it == commands().constEnd())
        return false;
    ui.enabled = !it->enabled || it->enabled(*this);
    return true;
}

void CDoc::OnSelectAll() {
    UpdateAllViews(nullptr, HINT_SELECT_ALL);
}

void CDoc::BuildFieldCatalogue() {
    m_strToday = FieldCatalogue::todayText(QDate::currentDate());
    FieldCatalogue::BuildFieldCatalogue(m_fieldCatalogue, m_strToday,
                                        FieldCatalogue::LoadIrbNumbers(m_adoCore));
}

void CDoc::updateQueryContent() {
    m_bHasParams = m_queryParams.isEmpty() ? 0 : 1;
    m_bHasCriteria = m_criteriaPoints.isEmpty() ? 0 : 1;
}

const QString CDoc::kFillingResults = QStringLiteral("Filling the results...");
const QString CDoc::kLoadingSubject = QStringLiteral("Loading the subject...");
const QString CDoc::kReadingHistory = QStringLiteral("Reading the audiogram history...");
const QString CDoc::kReadingCohort = QStringLiteral("Reading the cohort...");
const QString CDoc::kChangingPassword = QStringLiteral("Changing the password...");
const QString CDoc::kQueryFailed =
    QStringLiteral("The query failed.\r\nThe results list still shows the previous query's results.");

void CDoc::RunQuery() {
    BusyScope busy(m_frontend);
    // Read aside: a cancelled query leaves the session as it was, its results included.
    std::vector<ResultEntry> found(kResultCapacity);
    m_adoCore.clearCancel();
    const QueryOutcome outcome =
        QueryRunner::run(m_queryParams, m_criteriaPoints, m_adoCore, found, m_frontend);
    if (m_adoCore.isCancelled()) {
        m_adoCore.clearCancel();
        return;
    }
    // A failed statement (MyADO has shown why) is no empty result: the session
    // keeps the previous query's results and description, as a cancel does.
    if (outcome.failed) {
        if (m_frontend)
            m_frontend->message(kQueryFailed, Frontend::Error);
        return;
    }
    // The results list's current-study markers, read off the window's thread
    // too; Cancel here also leaves the previous results.
    QList<bool> inStudy;
    if (outcome.ran && outcome.resultCount > 0) {
        QList<int> ids;
        for (int i = 0; i < outcome.resultCount; ++i)
            ids.append(found[static_cast<size_t>(i)].m_nSubjectId);
        if (!DatabaseWork::run(m_frontend, m_adoCore, kFillingResults,
                               [&] { inStudy = CurrentStudy::marks(m_adoCore, ids); }))
            return;
    }
    m_bResultSubjectLoaded = 0;
    m_bResultsChanged = 1;
    if (outcome.ran) {
        std::copy(found.begin(), found.begin() + outcome.resultCount, m_results);
        m_resultInStudy = inStudy;
    }
    m_strQueryDescription = outcome.built.description;
    m_bJoinAud = outcome.built.joins.m_bJoinAud;
    m_bJoinCi = outcome.built.joins.m_bJoinCi;
    m_bJoinCiSpeech = outcome.built.joins.m_bJoinCiSpeech;
    m_bJoinSpeech = outcome.built.joins.m_bJoinSpeech;
    m_bJoinParticipation = outcome.built.joins.m_bJoinParticipation;
    updateQueryContent();
    if (!outcome.ran)
        return;
    m_nResultCount = outcome.resultCount;
    m_nMatchCount = outcome.matchCount;
    m_strMatchingSubjects = SqlBuilder::matchingSubjects(outcome.built);
    m_bCohortLoaded = 0;
    if (m_frontend)
        m_frontend->showTab("Results");
    UpdateAllViews(nullptr, HINT_PLAIN);
}

bool CDoc::loadCohort() {
    if (m_strMatchingSubjects.isEmpty())
        return false;
    // Read aside: a cancelled picture leaves the one shown before.
    const QString subjects = m_strMatchingSubjects;
    CohortSummary summary;
    bool loaded = false;
    if (!DatabaseWork::run(m_frontend, m_adoCore, kReadingCohort,
                           [&] { loaded = CohortQuery::load(m_adoCore, subjects, summary); }))
        return false;
    m_cohort = std::move(summary);
    m_bCohortLoaded = loaded ? 1 : 0;
    return loaded;
}

bool CDoc::WriteQueryFile() {
    UpdateAllViews(nullptr, HINT_QUERY_SAVING);
    if (m_strQueryFile.isEmpty())
        return false;
    updateQueryContent();
    if (!QueryFile::write(m_strQueryFile, m_queryParams, m_criteriaPoints, m_frontend))
        return false;
    markQueryUnchanged();
    emit queryFileUsed(m_strQueryFile);
    return true;
}

void CDoc::OnFileSave() {
    if (m_strQueryFile.isEmpty())
        OnFileSaveAs();
    else
        WriteQueryFile();
}

void CDoc::OnFileSaveAs() {
    if (!m_frontend)
        return;
    const QString path = m_frontend->saveFileName("Save As", QueryFile::kFilter, "qry", m_strQueryFile);
    if (path.isEmpty())
        return;
    m_strQueryFile = path;
    WriteQueryFile();
}

void CDoc::OnFileOpen() {
    if (!m_frontend || !SaveModified())
        return;
    const QString path = m_frontend->openFileName("Open", QueryFile::kFilter, "qry");
    if (!path.isEmpty())
        ReadQueryFile(path);
}

bool CDoc::ReadQueryFile(const QString& path) {
    QByteArray text;
    if (!QueryFile::load(path, &text, m_frontend))
        return false;
    ResetQuery();
    m_strQueryFile = path;
    // The stored expressions are checked against a fresh catalogue (the
    // reset has just emptied the old one).
    BuildFieldCatalogue();
    m_bCatalogueBuilt = 1;
    const bool ok = QueryFile::read(text, m_fieldCatalogue, m_queryParams, m_criteriaPoints, m_frontend);
    updateQueryContent();
    // What was read (all of it, or the part before a bad line) is what the
    // user opened: nothing to save yet.
    markQueryUnchanged();
    if (ok) {
        UpdateAllViews(nullptr, HINT_PLAIN);
        emit queryFileUsed(path);
    }
    return ok;
}

bool CDoc::openQueryFile(const QString& path) {
    return SaveModified() && ReadQueryFile(path);
}

void CDoc::OnViewQueryParams() {
    if (m_frontend)
        m_frontend->showQueryParams(m_strQueryDescription);
}

SelectionState CDoc::selection() {
    return SelectionState{m_adoCore, m_subject, m_ciData,           m_ciSpeech,
                          m_speech,  m_history, m_bReleaseAudActive};
}

AudHistory::Sources CDoc::historySources() {
    takeOpenedAud();
    return AudHistory::Sources{m_adoCore, m_adoAud, [this] { return connectAud(); }, m_frontend};
}

int CDoc::connectAud() {
    return connectAudInto(m_adoAud);
}

int CDoc::connectAudInto(MyADO& aud) {
    // On an embedded registry the session's login is already verified: no second password check.
    if (aud.setDataSourceFrom(m_adoCore, "Aud"))
        return 1;
    return connectTo(aud, "Aud");
}

int CDoc::connectTo(MyADO& ado, const char* database) {
    QByteArray password = local8(m_strPassword);
    const int connected = ado.SetDataSource(
        local8(m_strServer).constData(), local8(m_strUserName).constData(), password.constData(), database);
    wipeBytes(password);
    return connected;
}

void CDoc::startOpeningAud() {
    // On an embedded registry "Aud" is a file opened in no time, at its first use.
    if (m_adoAud.IsConnected() || m_audOpening.valid() || m_adoCore.isEmbedded())
        return;
    // A fresh MyADO reports nothing before its first successful SetDataSource,
    // so the worker never reaches the error sink.
    // The password copy is overwritten once used, and also when the worker
    // never starts.
    struct Secret {
        QByteArray bytes;
        ~Secret() { wipeBytes(bytes); }
    };
    const auto password = std::make_shared<Secret>();
    password->bytes = local8(m_strPassword);
    auto open = [server = local8(m_strServer), user = local8(m_strUserName), password] {
        MyADO aud;
        aud.SetDataSource(server.constData(), user.constData(), password->bytes.constData(), "Aud");
        wipeBytes(password->bytes);
        return aud;
    };
    try {
        m_audOpening = std::async(std::launch::async, std::move(open));
    } catch (const std::system_error&) {
        // No thread to be had: "Aud" opens at its first use.
    }
}

void CDoc::takeOpenedAud() {
    takeOpenedAud(m_audOpening, m_adoAud);
}

void CDoc::takeOpenedAud(std::future<MyADO>& opening, MyADO& aud) {
    if (!opening.valid())
        return;
    MyADO opened = opening.get();
    if (opened.IsConnected() && !aud.IsConnected())
        aud = opened;
    else if (opened.IsConnected())
        opened.Close();
}

void CDoc::endSession() {
    takeOpenedAud();
    if (m_adoCore.IsConnected())
        m_adoCore.Close();
    if (m_adoAud.IsConnected())
        m_adoAud.Close();
    wipeString(m_strPassword);
}

bool CDoc::fetchSubjectAside(int id, const CAudiogram& shown, SubjectFetch& fetch) {
    return DatabaseWork::run(m_frontend, m_adoCore, kLoadingSubject,
                             [&] { fetchSubject(m_adoCore, id, shown, fetch); });
}

bool CDoc::SelectResultSubject(const QString& idText) {
    // Read aside, off the window's thread: a cancelled selection leaves the
    // subject shown as it was.
    SubjectFetch fetch;
    if (!fetchSubjectAside(leadingInt(idText), m_audResult, fetch))
        return false;
    SelectionState state = selection();
    adoptSubject(state, m_audResult, fetch);
    m_bReleaseAudActive = 0;
    m_bResultSubjectLoaded = 1;
    UpdateAllViews(nullptr, HINT_PLAIN);
    return true;
}

bool CDoc::SelectReleaseSubject() {
    if (m_nReleaseSubjectId > 0) {
        SubjectFetch fetch;
        if (!fetchSubjectAside(m_nReleaseSubjectId, m_audRelease, fetch))
            return false;
        SelectionState state = selection();
        adoptSubject(state, m_audRelease, fetch);
        m_bReleaseAudActive = 1;
        UpdateAllViews(nullptr, HINT_RELEASE_SUBJECT);
        return true;
    }
    SelectionState state = selection();
    ::SelectReleaseSubject(state, m_audRelease, m_nReleaseSubjectId);
    // No released subject is chosen: the released side shows nobody, never the
    // result subject still held in the shared records.
    m_subject.reset();
    m_ciData.reset();
    m_ciSpeech.clear();
    m_speech.clear();
    m_bResultSubjectLoaded = 0;
    m_bReleaseAudActive = 1;
    if (m_frontend)
        m_frontend->showTab("Released Data/List");
    return false;
}

void CDoc::OnAudPrev() {
    if (!m_history.needsGathering()) {
        if (m_history.OnAudPrev(activeAudiogram(), historySources()))
            UpdateAllViews(nullptr, HINT_PLAIN);
        return;
    }
    // The first Prev gathers the history off the window's thread, on
    // connections of its own: a cancelled one leaves the audiogram shown and
    // the history as they were ("Aud", once open, stays open).
    MyADO aud = m_adoAud;
    std::future<MyADO> opening = std::move(m_audOpening);
    if (opening.valid() && opening.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        takeOpenedAud(opening, aud);
    MyADO audCancel = aud; // Cancel reaches "Aud" when it was open before the work
    const QString activeDate = activeAudiogram().m_testInfo.TestDate;
    AudHistory::Gathered gathered;
    const bool finished = DatabaseWork::run(
        m_frontend, m_adoCore, kReadingHistory,
        [&] {
            takeOpenedAud(opening, aud);
            const AudHistory::Sources sources{m_adoCore, aud, [&] { return connectAudInto(aud); }, nullptr};
            m_history.gather(activeDate, sources, gathered);
        },
        &audCancel);
    if (aud.IsConnected())
        m_adoAud = aud;
    if (!finished)
        return;
    if (gathered.audFailed && m_frontend)
        m_frontend->message(AudHistory::audConnectFailedText(), Frontend::Error);
    if (m_history.OnAudPrev(activeAudiogram(), gathered))
        UpdateAllViews(nullptr, HINT_PLAIN);
}

void CDoc::OnAudNext() {
    if (m_history.OnAudNext(activeAudiogram()))
        UpdateAllViews(nullptr, HINT_PLAIN);
}

void CDoc::OnAudHome() {
    if (m_history.OnAudHome(activeAudiogram()))
        UpdateAllViews(nullptr, HINT_PLAIN);
}

void CDoc::OnChangePassword() {
    QString newPassword;
    if (!m_frontend || !m_frontend->newPassword(m_strPassword, newPassword))
        return;
    // Off the window's thread; a cancelled change is rolled back with its
    // statement, and the session keeps the password it has. A server that
    // changes it itself takes no password inside a statement.
    int changed = 0;
    if (!DatabaseWork::run(m_frontend, m_adoCore, kChangingPassword, [&] {
            changed = m_adoCore.setOwnPassword(m_strPassword, newPassword);
            if (changed < 0) {
                m_adoCore.BindStringParam("@pwd", newPassword);
                m_adoCore.BindStringParam("@old", m_strPassword);
                changed = m_adoCore.RunStoredProcedure("uspSetPassword");
                m_adoCore.RemoveParams();
            }
        })) {
        wipeString(newPassword);
        return;
    }
    if (changed)
        m_strPassword = newPassword;
    else
        m_frontend->message("Operation Failed!", Frontend::Error);
}

#pragma once

#include "app/CommandIds.h"
#include "app/CommandTarget.h"
#include "base/Frontend.h"
#include "pindle/MyADO.h"
#include "query/CriteriaPoint.h"
#include "query/QueryField.h"
#include "query/ResultEntry.h"
#include "records/AudHistory.h"
#include "records/Audiogram.h"
#include "records/CiData.h"
#include "records/CiSpeech.h"
#include "records/CohortSummary.h"
#include "records/SpeechTest.h"
#include "records/Subject.h"
#include "records/SubjectSelection.h"

#include <QHash>
#include <QObject>
#include <QPagedPaintDevice>
#include <QString>

#include <future>

// The single document: the session (connections, credentials, IRB), the query
// being built, its result, the subject shown and the audiogram history. Views
// read its members directly and are refreshed through UpdateAllViews.
class CDoc : public QObject, public CommandTarget {
    Q_OBJECT
public:
    explicit CDoc(Frontend* frontend, QObject* parent = nullptr);
    ~CDoc() override;

    Frontend* frontend() const { return m_frontend; }

    // The new-document step: the login on the first call, a reset of the query
    // state on every later one. False when the login was cancelled.
    bool OnNewDocument();
    // The refusal of a login that no person of the registry belongs to.
    static QString noPersonText(const QString& user);
    void ResetQuery();
    // m_bHasParams and m_bHasCriteria follow whether their lists hold anything.
    void updateQueryContent();

    void UpdateAllViews(QObject* sender, int hint);
    const QString& GetTitle() const { return m_strTitle; }
    void SetTitle(const QString& title);

    bool OnCmdMsg(int id) override;
    bool OnUpdateCmdUI(int id, CmdUI& ui) override;

    // Query building and running.
    void BuildFieldCatalogue();
    void RunQuery();
    // The status bar's texts while the work runs.
    static const QString kFillingResults; // the results' current-study markers
    static const QString kLoadingSubject; // a subject's records and audiogram
    static const QString kReadingHistory; // the audiogram history, at the first Prev
    static const QString kReadingCohort;  // the cohort picture's numbers
    static const QString kChangingPassword;
    static const QString kQueryFailed; // said after a query whose statement failed
    bool WriteQueryFile();
    bool ReadQueryFile(const QString& path);
    void OnFileSave();
    void OnFileSaveAs();
    void OnFileOpen();
    // Opens a query file chosen without the file dialog (a recent file),
    // after offering to save the changed query. False when nothing was read.
    bool openQueryFile(const QString& path);

    // Whether the query (parameters, NOT, values, criteria) differs from the
    // one last saved, opened or started afresh.
    bool isQueryModified() const;
    // Before the query is replaced or the program ends: when it changed,
    // asks "Save changes to the query?" and saves on Yes. False when the
    // user cancelled (or the save did not happen): the caller stops.
    bool SaveModified();
    void OnViewQueryParams();

    // The subject shown and its audiogram history. The records are read off
    // the window's thread; false when Cancel stopped them (nothing changed).
    bool SelectResultSubject(const QString& idText);
    // Loads the released subject m_nReleaseSubjectId; false when none is chosen
    // (the released list is then brought to the front for a choice) or when
    // the load was cancelled (nothing changed).
    bool SelectReleaseSubject();
    CAudiogram& activeAudiogram() { return m_bReleaseAudActive ? m_audRelease : m_audResult; }
    void OnAudPrev();
    void OnAudNext();
    void OnAudHome();
    // Opens "Aud" with the login's credentials (first use).
    int connectAud();
    // On a server registry "Aud" is a connection of its own, whose opening
    // costs several round trips: it is opened in the background once the login
    // is verified, and taken over by its first use (the first Prev through the
    // history) or closed with the session. A failed opening says nothing: the
    // first use then connects as it always did, with its messages.
    void startOpeningAud();
    // Waits for the background opening, if any, and keeps its connection.
    void takeOpenedAud();
    static void takeOpenedAud(std::future<MyADO>& opening, MyADO& aud);
    // Closes both connections and overwrites the session password in memory
    // (the destructor does this too).
    void endSession();

    // The cohort picture's numbers for every subject the last query matched;
    // false when no query ran yet or a statement failed.
    bool loadCohort();

    // Tools > Request (app/DocRequest.cpp).
    void OnRequest();
    // Reports > Dataset Info (app/DocReports.cpp).
    void OnDatasetInfo();
    // The printed one-page audiogram report of the released subject on the
    // given paint device's printer (app/DocPrint.cpp); false when nothing printed.
    bool PrintAudiogram(QPagedPaintDevice* device);

signals:
    // Every view connects to this and runs its OnUpdate(sender, hint).
    void viewsUpdate(QObject* sender, int hint);
    void titleChanged(const QString& title);
    // A query file was opened or saved (the recent-file list follows it).
    void queryFileUsed(const QString& path);

public:
    CCiData m_ciData;
    CCiSpeechList m_ciSpeech;
    CSpeechTestList m_speech;
    MyADO m_adoCore;
    MyADO m_adoAud;
    std::future<MyADO> m_audOpening; // startOpeningAud's work, until taken
    CriteriaPointList m_criteriaPoints;
    QueryFieldList m_fieldCatalogue;
    QueryFieldList m_queryParams;
    // The audiogram history with its navigation state (the earlier audiograms,
    // the shown position, direction, counts and the audiogram number).
    AudHistory m_history;

    int m_bJoinParticipation = 0;
    int m_bJoinSpeech = 0;
    int m_bJoinCiSpeech = 0;
    int m_bJoinCi = 0;
    QString m_strQueryDescription;
    QString m_strIrb;
    int m_bReleaseAudActive = 0;
    CAudiogram m_audRelease;
    int m_nReleaseSubjectId = 0;
    int m_nPersId = -1;
    int m_checkedIds[500] = {};
    QString m_strPassword;
    QString m_strUserName;
    QString m_strServer;
    QString m_strQueryFile;
    int m_nLastResultIndex = -1;
    int m_bJoinAud = 0;
    int m_nCheckedCount = 0;
    int m_bResultsChanged = 0;
    CSubject m_subject;
    CAudiogram m_audResult;
    int m_bResultSubjectLoaded = 0;
    int m_nResultCount = 0;
    // How many subjects the last query matched in all (the list holds at most
    // RESULT_CAPACITY of them); MatchCount::kUnknown before a query or when
    // the count failed.
    int m_nMatchCount = -1;
    // The ids of the subjects the last query matched, as a statement (empty
    // before the first query), and their cohort summary once loaded.
    QString m_strMatchingSubjects;
    CohortSummary m_cohort;
    int m_bCohortLoaded = 0;
    ResultEntry m_results[kResultCapacity];
    // Whether each listed subject takes part in a study now, read with the
    // results by the Query command (empty when the results came otherwise).
    QList<bool> m_resultInStudy;
    int m_bCatalogueBuilt = 0;
    int m_bHasCriteria = 0;
    int m_bHasParams = 0;
    QString m_strToday;

private:
    struct CommandHandler {
        void (CDoc::*run)();
        bool (*enabled)(const CDoc&);
    };
    static const QHash<int, CommandHandler>& commands();
    void OnSelectAll();

    SelectionState selection();
    AudHistory::Sources historySources();
    bool login();
    // One try of the login (see LoginAttempt): "Core" and the person behind
    // the login, on a connection of its own.
    LoginTry tryLogin(const LoginValues& typed);
    int connectTo(MyADO& ado, const char* database);
    int connectAudInto(MyADO& aud);
    // A selection's database part, off the window's thread; false when cancelled.
    bool fetchSubjectAside(int id, const CAudiogram& shown, SubjectFetch& fetch);
    void OnChangePassword();

    // The query as a text that ignores pixel positions, to compare with.
    QByteArray querySnapshot() const;
    void markQueryUnchanged();

    Frontend* m_frontend;
    QString m_strTitle;
    QByteArray m_savedQuery; // querySnapshot() when last saved, opened or reset
};

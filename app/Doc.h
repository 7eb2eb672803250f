#pragma once

#include "app/CommandIds.h"
#include "app/CommandTarget.h"
#include "app/Frontend.h"
#include "pindle/MyADO.h"

#include <QObject>
#include <QString>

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
    void ResetQuery();

    void UpdateAllViews(QObject* sender, int hint);
    const QString& GetTitle() const { return m_strTitle; }
    void SetTitle(const QString& title);

    bool OnCmdMsg(int id) override;
    bool OnUpdateCmdUI(int id, CmdUI& ui) override;

signals:
    // Every view connects to this and runs its OnUpdate(sender, hint).
    void viewsUpdate(QObject* sender, int hint);
    void titleChanged(const QString& title);

public:
    MyADO m_adoCore;
    MyADO m_adoAud;

    int m_bJoinParticipation = 0;
    int m_bJoinSpeech = 0;
    int m_bJoinCiSpeech = 0;
    int m_bJoinCi = 0;
    QString m_strQueryDescription;
    QString m_strIrb;
    int m_bReleaseAudActive = 0;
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
    int m_nAudiogramNumber = 1;
    int m_nHistoryDir = 0;
    int m_nHistoryCount = 0;
    int m_bHistoryLoaded = 0;
    int m_bResultsChanged = 0;
    int m_bResultSubjectLoaded = 0;
    int m_nResultCount = 0;
    int m_bCatalogueBuilt = 0;
    int m_bHasCriteria = 0;
    int m_bHasParams = 0;
    QString m_strToday;

private:
    bool Login();
    void LoadPerson();
    void OnChangePassword();

    Frontend* m_frontend;
    QString m_strTitle;
};

#include "app/Doc.h"

#include <QByteArray>

namespace {
QByteArray local8(const QString& s) {
    return s.toLocal8Bit();
}
} // namespace

CDoc::CDoc(Frontend* frontend, QObject* parent) : QObject(parent), m_frontend(frontend) {}

CDoc::~CDoc() {
    if (m_adoCore.IsConnected())
        m_adoCore.Close();
    if (m_adoAud.IsConnected())
        m_adoAud.Close();
}

bool CDoc::OnNewDocument() {
    if (m_adoCore.IsConnected()) {
        // A later File > New keeps the session and brings the query tabs forward.
        if (m_frontend) {
            m_frontend->showTab("Released Data/List");
            m_frontend->showTab("Results/Audiogram");
            m_frontend->showTab("Query/General Data");
        }
        UpdateAllViews(nullptr, HINT_NEW_SESSION);
    } else {
        if (!Login())
            return false;
        LoadPerson();
    }
    ResetQuery();
    SetTitle("Zelvar Query Demo");
    return true;
}

bool CDoc::Login() {
    QVariantMap values{{"user", m_strUserName}, {"password", m_strPassword}, {"server", m_strServer}};
    for (;;) {
        if (!m_frontend || !m_frontend->runDialog("login", values))
            return false;
        m_strUserName = values.value("user").toString();
        m_strServer = values.value("server").toString();
        m_strPassword = values.value("password").toString();
        if (m_adoCore.SetDataSource(local8(m_strServer).constData(), local8(m_strUserName).constData(),
                                    local8(m_strPassword).constData(), "Core"))
            return true;
        m_frontend->message("Login Failed!", Frontend::Error);
    }
}

void CDoc::LoadPerson() {
    m_adoCore.BindStringParam("@name", m_strUserName);
    if (m_adoCore.RunStoredProcedure("uspLoadPersbyUsername") && !m_adoCore.IsEOF()) {
        m_nPersId = m_adoCore.GetIntField("PersId");
        m_strIrb = m_adoCore.GetStringField("IRB");
    }
    m_adoCore.RemoveParams();
}

void CDoc::ResetQuery() {
    m_bCatalogueBuilt = 0;
    m_bHasCriteria = 0;
    m_bHasParams = 0;
    m_bResultSubjectLoaded = 0;
    m_nResultCount = 0;

    m_nHistoryDir = 0;
    m_nHistoryCount = 0;
    m_bHistoryLoaded = 0;
    m_bResultsChanged = 0;
    m_nCheckedCount = 0;
    m_bJoinAud = 0;
    m_nReleaseSubjectId = 0;
    m_nAudiogramNumber = 1;
    m_nLastResultIndex = -1;

    m_strQueryFile.clear();
    m_strQueryDescription.clear();
}

void CDoc::UpdateAllViews(QObject* sender, int hint) {
    emit viewsUpdate(sender, hint);
}

void CDoc::SetTitle(const QString& title) {
    m_strTitle = title;
    emit titleChanged(title);
}

bool CDoc::OnCmdMsg(int id) {
    switch (id) {
    case cmd::ChangePassword:
        OnChangePassword();
        return true;
    case cmd::SelectAll:
        UpdateAllViews(nullptr, HINT_SELECT_ALL);
        return true;
    default:
        return false;
    }
}

bool CDoc::OnUpdateCmdUI(int id, CmdUI& ui) {
    switch (id) {
    case cmd::ChangePassword:
    case cmd::SelectAll:
        ui.enabled = true;
        return true;
    default:
        return false;
    }
}

void CDoc::OnChangePassword() {
    QVariantMap values{{"current", m_strPassword}};
    if (!m_frontend || !m_frontend->runDialog("newPassword", values))
        return;
    const QString newPassword = values.value("new").toString();
    m_adoCore.BindStringParam("@pwd", newPassword);
    m_adoCore.BindStringParam("@old", m_strPassword);
    if (m_adoCore.RunStoredProcedure("uspSetPassword"))
        m_strPassword = newPassword;
    else
        m_frontend->message("Operation Failed!", Frontend::Error);
    m_adoCore.RemoveParams();
}

#include "release/ReleasedDatasetLoader.h"

#include "pindle/MyADO.h"
#include "records/Subject.h"

int ReleasedDatasetLoader::runProcedure(const char* name) {
    ++m_nStatements;
    return m_core.RunStoredProcedure(name);
}

QList<DatasetSummary> ReleasedDatasetLoader::DatasetsByIrb() {
    QList<DatasetSummary> datasets;
    m_core.BindStringParam(QStringLiteral("@Irb"), m_irb);
    if (runProcedure("uspLoadDatasetbyIRB"))
        for (; !m_core.IsEOF(); m_core.MoveNext())
            datasets.append({m_core.GetStringField("Title"), m_core.GetIntField("c")});
    m_core.RemoveParams();
    return datasets;
}

bool ReleasedDatasetLoader::LoadQuery(const QString& name, QString& query) {
    m_core.BindStringParam(QStringLiteral("@Irb"), m_irb);
    m_core.BindStringParam(QStringLiteral("@Name"), name);
    bool found = false;
    if (runProcedure("uspLoadDataset") && !m_core.IsEOF()) {
        query = m_core.GetStringField("Query");
        found = true;
    }
    m_core.RemoveParams();
    return found;
}

QList<int> ReleasedDatasetLoader::SubjectIds(const QString& name, int limit) {
    QList<int> ids;
    m_core.BindStringParam(QStringLiteral("@Irb"), m_irb);
    m_core.BindStringParam(QStringLiteral("@Name"), name);
    m_core.BindStringParam(QStringLiteral("@Date"), QStringLiteral("1/1/1900"));
    if (runProcedure("uspGetSubjectIdsReleased"))
        for (; !m_core.IsEOF() && ids.size() < limit; m_core.MoveNext())
            ids.append(m_core.GetIntField("SubjectId"));
    m_core.RemoveParams();
    return ids;
}

bool ReleasedDatasetLoader::HasFeedback(int subjectId, const QString& name) {
    m_core.BindIntParam(QStringLiteral("@SubjectId"), subjectId);
    m_core.BindStringParam(QStringLiteral("@Irb"), m_irb);
    m_core.BindStringParam(QStringLiteral("@Dataset"), QStringLiteral("%%"));
    bool found = false;
    if (runProcedure("uspLoadFeedback2"))
        for (; !m_core.IsEOF(); m_core.MoveNext())
            if (m_core.GetStringField("Dataset") == name)
                found = true;
    m_core.RemoveParams();
    return found;
}

bool ReleasedDatasetLoader::CallLogged(int subjectId, const QString& name) {
    m_core.BindStringParam(QStringLiteral("@Dataset"), name);
    m_core.BindStringParam(QStringLiteral("@IRB"), m_irb);
    m_core.BindIntParam(QStringLiteral("@SubjectId"), subjectId);
    const bool found = runProcedure("uspCheckCallLog") && !m_core.IsEOF();
    m_core.RemoveParams();
    return found;
}

int ReleasedDatasetLoader::Status(int subjectId, const QString& name) {
    int status = HasFeedback(subjectId, name) ? 1 : 0;
    if (CallLogged(subjectId, name))
        status += 3;
    return status;
}

int ReleasedDatasetLoader::ParticDateFlag(int subjectId) {
    m_core.BindIntParam(QStringLiteral("@SubjectId"), subjectId);
    int flag = 0;
    if (runProcedure("uspGetParticDate") && !m_core.IsEOF())
        flag = m_core.GetStringField("adate").isEmpty() ? 0 : 1;
    m_core.RemoveParams();
    return flag;
}

bool ReleasedDatasetLoader::LoadSubject(int subjectId, CSubject& s) {
    m_core.BindIntParam(QStringLiteral("@SubjectId"), subjectId);
    if (!runProcedure("uspLoadSubjectbyId") || m_core.IsEOF()) {
        m_core.RemoveParams();
        return false;
    }
    s.m_strLastname = m_core.GetStringField("Lastname");
    s.m_strFirstname = m_core.GetStringField("Firstname");
    s.m_strAddress = m_core.GetStringField("Address");
    s.m_strCity = m_core.GetStringField("City");
    s.m_strState = m_core.GetStringField("State");
    s.m_strZip = CSubject::ZipText(m_core.GetIntField("Zip"));
    s.m_strSchool = m_core.GetStringField("School");
    s.m_strPhone1 = m_core.GetStringField("Phone1");
    s.m_strEmail = m_core.GetStringField("Email");
    s.m_strPhone2 = m_core.GetStringField("Phone2");
    s.m_strPhone1Type = m_core.GetStringField("Phone1Type");
    s.m_strPhone2Type = m_core.GetStringField("Phone2Type");
    s.m_strContact = m_core.GetStringField("Contact");
    s.m_strEthnicity = m_core.GetStringField("Ethnicity");
    s.m_strRace = m_core.GetStringField("Race");
    s.m_strPrimaryLang = m_core.GetStringField("PrimaryLang");
    s.m_strParent = m_core.GetStringField("Parent");
    s.m_strBirth = m_core.GetStringField("Birth");
    s.m_nSubjectId = m_core.GetIntField("SubjectId");
    s.m_strSex = m_core.GetStringField("Sex");
    s.m_strPatImpression = m_core.GetStringField("PatImpression");
    s.m_strScreeningImpr = m_core.GetStringField("ScreeningImpr");
    s.m_nEvenings = m_core.GetIntField("Evenings");
    s.m_nLongTerm = m_core.GetIntField("LongTerm");
    s.m_nShortTerm = m_core.GetIntField("ShortTerm");
    s.m_nWeekends = m_core.GetIntField("Weekends");
    s.m_nWorkday = m_core.GetIntField("Workday");
    s.m_strNotes = m_core.GetStringField("Notes");
    s.m_nAge = m_core.GetIntField("age");
    s.m_strBilingual = m_core.GetStringField("Bilingual");
    m_core.RemoveParams();
    return true;
}

bool ReleasedDatasetLoader::HasRelatives(int subjectId) {
    m_core.BindIntParam(QStringLiteral("@id"), subjectId);
    const bool found = runProcedure("uspGetRelatives") && !m_core.IsEOF();
    m_core.RemoveParams();
    return found;
}

int ReleasedDatasetLoader::DeleteDataset(const QString& name) {
    m_core.BindStringParam(QStringLiteral("@Irb"), m_irb);
    m_core.BindStringParam(QStringLiteral("@Dataset"), name);
    const int ran = runProcedure("uspDeleteDataset");
    m_core.RemoveParams();
    return ran;
}

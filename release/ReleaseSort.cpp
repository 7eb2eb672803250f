#include "release/ReleaseSort.h"

#include "records/Subject.h"
#include "release/ReleaseColumns.h"

#include <QByteArray>

#include <algorithm>

int ReleaseSort::compareBytes(const QString& a, const QString& b) {
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    const auto* px = reinterpret_cast<const unsigned char*>(x.constData());
    const auto* py = reinterpret_cast<const unsigned char*>(y.constData());
    const qsizetype n = std::min(x.size(), y.size());
    for (qsizetype i = 0; i < n; ++i)
        if (px[i] != py[i])
            return px[i] < py[i] ? -1 : 1;
    return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
}

namespace {

int compareInts(int a, int b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

// The record field a text column sorts on; null for columns sorted otherwise.
const QString* textField(const CSubject& s, int column) {
    switch (column) {
    case ReleaseColumns::SubjectName:
        return &s.m_strLastname;
    case ReleaseColumns::Gender:
        return &s.m_strSex;
    case ReleaseColumns::Parent:
        return &s.m_strParent;
    case ReleaseColumns::Phone1:
        return &s.m_strPhone1;
    case ReleaseColumns::Phone2:
        return &s.m_strPhone2;
    case ReleaseColumns::Email:
        return &s.m_strEmail;
    case ReleaseColumns::Address:
        return &s.m_strAddress;
    case ReleaseColumns::SchoolDistrict:
        return &s.m_strSchool;
    case ReleaseColumns::PrefContact:
        return &s.m_strContact;
    case ReleaseColumns::Ethnicity:
        return &s.m_strEthnicity;
    case ReleaseColumns::Race:
        return &s.m_strRace;
    case ReleaseColumns::PrimLanguage:
        return &s.m_strPrimaryLang;
    case ReleaseColumns::Bilingual:
        return &s.m_strBilingual;
    case ReleaseColumns::PatImp:
        return &s.m_strPatImpression;
    case ReleaseColumns::ScrImp:
        return &s.m_strScreeningImpr;
    default:
        return nullptr;
    }
}

} // namespace

int ReleaseSort::compare(const Key& a, const Key& b, int column) {
    switch (column) {
    case ReleaseColumns::BirthDate:
        return compareInts(b.subject->m_nAge, a.subject->m_nAge);
    case ReleaseColumns::Age:
        return compareInts(a.subject->m_nAge, b.subject->m_nAge);
    case ReleaseColumns::Participation:
        return compareBytes(a.participation, b.participation);
    default:
        break;
    }
    const QString* x = textField(*a.subject, column);
    const QString* y = textField(*b.subject, column);
    return x && y ? compareBytes(*x, *y) : 0;
}

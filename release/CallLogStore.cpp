#include "release/CallLogStore.h"

#include "pindle/MyADO.h"

#include <QTime>

QList<CallLogEntry> CallLogStore::list(int subjectId) {
    QList<CallLogEntry> calls;
    const QByteArray sql =
        QStringLiteral(
            "Select CallId, Caller, CONVERT(Char, calldate, 101) as cdate, CONVERT(Char, calldate, 100) "
            "as calltime, irb, dataset, result from calllog where SubjectId = %1 order by calldate desc")
            .arg(subjectId)
            .toUtf8();
    if (!m_ado.RunTextQuery(sql.constData()))
        return calls;
    for (; !m_ado.IsEOF(); m_ado.MoveNext()) {
        CallLogEntry call;
        call.callId = m_ado.GetIntField("CallId");
        call.caller = m_ado.GetStringField("Caller");
        call.date = m_ado.GetStringField("cdate");
        // Style 100 ends with the time, "h:mmAM" right-aligned in seven places.
        call.time = m_ado.GetStringField("calltime").right(7);
        call.irb = m_ado.GetStringField("irb");
        call.dataset = m_ado.GetStringField("dataset");
        call.result = m_ado.GetStringField("result");
        calls.append(call);
    }
    return calls;
}

bool CallLogStore::add(const QString& irb, const QString& dataset, int subjectId, const QString& caller,
                       const QString& dateTime, const QString& result) {
    const QByteArray sql =
        QStringLiteral("Insert into CallLog (irb, dataset, SubjectId, Caller, CallDate, Result) "
                       "values (?, ?, %1, ?, ?, ?)")
            .arg(subjectId)
            .toUtf8();
    m_ado.BindStringParam("@irb", irb);
    m_ado.BindStringParam("@dataset", dataset);
    m_ado.BindStringParam("@Caller", caller);
    m_ado.BindStringParam("@CallDate", dateTime);
    m_ado.BindStringParam("@Result", result);
    const int ok = m_ado.RunTextQuery(sql.constData());
    m_ado.RemoveParams();
    return ok != 0;
}

bool CallLogStore::modify(int callId, const QString& caller, const QString& dateTime, const QString& result) {
    const QByteArray sql =
        QStringLiteral("Update CallLog set Caller = ?, CallDate = ?, Result = ? where CallId = %1")
            .arg(callId)
            .toUtf8();
    m_ado.BindStringParam("@Caller", caller);
    m_ado.BindStringParam("@CallDate", dateTime);
    m_ado.BindStringParam("@Result", result);
    const int ok = m_ado.RunTextQuery(sql.constData());
    m_ado.RemoveParams();
    return ok != 0;
}

bool CallLogStore::Delete(int callId) {
    const QByteArray sql = QStringLiteral("Delete from CallLog where Callid = %1").arg(callId).toUtf8();
    return m_ado.RunTextQuery(sql.constData()) != 0;
}

QString CallLogStore::dateTimeText(const QString& date, const QString& time) {
    return date + QLatin1Char(' ') + time;
}

QString CallLogStore::twelveHourTime(const QTime& time) {
    const int hour = time.hour();
    // Midnight's hour is 12 AM: the time check of the call dialog accepts
    // hours 1 to 12 only, so "0:15 AM" could never be saved.
    const int shown = hour % 12 == 0 ? 12 : hour % 12;
    return QStringLiteral("%1:%2 %3")
        .arg(shown)
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

#pragma once

#include <QList>
#include <QString>

class MyADO;
class QTime;

// One logged phone call as the call log lists it.
struct CallLogEntry {
    int callId = -1;
    QString date; // month/day/year with leading zeros
    QString time; // "h:mmAM"/"h:mmPM", a leading blank for one-digit hours
    QString caller;
    QString irb;
    QString dataset;
    QString result;
};

// The table CallLog through SQL statements on one connection ("Core"). Every
// typed text reaches the statement as a bound parameter, so a caller or result
// is stored exactly as typed, apostrophes included.
class CallLogStore {
public:
    explicit CallLogStore(MyADO& ado) : m_ado(ado) {}

    // Every call of the subject, of any IRB and dataset, newest first.
    QList<CallLogEntry> list(int subjectId);

    bool add(const QString& irb, const QString& dataset, int subjectId, const QString& caller,
             const QString& dateTime, const QString& result);
    // Caller, date-time and result of one call; its IRB, dataset and subject stay.
    bool modify(int callId, const QString& caller, const QString& dateTime, const QString& result);
    bool Delete(int callId);

    // The text the database reads as the call's date and time.
    static QString dateTimeText(const QString& date, const QString& time);
    // The current time of a new call on a twelve-hour clock, "h:mm AM"/"h:mm PM".
    static QString twelveHourTime(const QTime& time);

private:
    MyADO& m_ado;
};

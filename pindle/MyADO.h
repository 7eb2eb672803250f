#pragma once

#include "pindle/PindleExport.h"

#include <QString>

#include <functional>
#include <memory>

namespace pindle {
class Connection;
class Command;
class ResultSet;
} // namespace pindle

// One database connection with one reusable command and one current result set.
//
// Every statement follows the same pattern: bind the input parameters in the
// procedure's order, run, walk the rows with IsEOF/MoveNext reading columns by
// name, then RemoveParams. Parameters stay bound until RemoveParams.
//
// The server text chooses the back end: a directory holding master.sqlite is an
// embedded registry (SQLite); anything else is an SQL Server reached through ODBC.
//
// Errors are not thrown: they are reported through the error sink (message boxes
// in the windowed program, a recorder in tests, standard error in batch mode) and
// the operation returns 0 / "" / -1 / -1.0. Nothing is reported before the first
// successful SetDataSource of the instance.
class PINDLE_EXPORT MyADO {
public:
    // Receives one complete error text per report.
    using ErrorSink = std::function<void(const QString& text)>;

    MyADO();
    MyADO(const MyADO& other);
    MyADO& operator=(const MyADO& other);
    virtual ~MyADO();

    int SetDataSource(const char* server, const char* user, const char* password, const char* database);
    int RunStoredProcedure(const char* name);
    int RunTextQuery(const char* sql);

    void BindIntParam(const QString& name, int value);
    void BindStringParam(const QString& name, const QString& value);
    void BindFloatParam(const QString& name, float value);
    void RemoveParams();

    QString GetStringField(const char* column);
    int GetIntField(const char* column);
    float GetFloatField(const char* column);

    int IsEOF();
    void MoveNext();
    int IsConnected() const;

    // Closes the connection (the owner calls this before destruction).
    void Close();

    // The process-wide error sink; without one, errors go to standard error.
    static void SetErrorSink(ErrorSink sink);

    // The ODBC connection string for the given values, with ';' and '}' brace-quoted.
    static QString OdbcConnectionString(const QString& driver, const QString& server, const QString& user,
                                        const QString& password, const QString& database);

protected:
    void PrintProviderError();
    void PrintComError(long code, const QString& source, const QString& description);
    void TESTHR(long hr);

private:
    std::shared_ptr<pindle::Connection> m_pConnection;
    std::shared_ptr<pindle::Command> m_pCommand;
    std::shared_ptr<pindle::ResultSet> m_pRecordset;
    int m_bConnected = 0;
};

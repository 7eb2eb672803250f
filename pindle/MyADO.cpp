#include "pindle/MyADO.h"

#include "pindle/ComError.h"
#include "pindle/Command.h"
#include "pindle/Connection.h"
#include "pindle/FieldValue.h"
#include "pindle/OdbcConnection.h"
#include "pindle/PostgresServer.h"
#include "pindle/ResultSet.h"
#include "pindle/SqliteConnection.h"
#include "pindle/StatementTrace.h"

#include <QMutex>
#include <QStringList>

#include <cstdio>

namespace {

const char* const kLibrarySource = "Pindle";
// The number reported for a text refused for its NUL character (SQL Server's
// number for a value that cannot be converted).
constexpr long kNulInText = 245;

struct SinkHolder {
    QMutex mutex;
    MyADO::ErrorSink sink;
};

SinkHolder& sinkHolder() {
    static SinkHolder holder;
    return holder;
}

void emitError(const QString& text) {
    SinkHolder& h = sinkHolder();
    MyADO::ErrorSink sink;
    {
        QMutexLocker lock(&h.mutex);
        sink = h.sink;
    }
    if (sink) {
        sink(text);
        return;
    }
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

// Whether provider errors tell of a failure that a repeat may not meet:
// PostgreSQL's serialization failure (40001), deadlock (40P01) and exhausted
// lock table, SQL Server's deadlock victim (1205) and snapshot conflict (3960).
bool transientFailure(const QList<pindle::ProviderError>& errors) {
    static const char* const kTexts[] = {"could not serialize access", "deadlock detected",
                                         "out of shared memory", "40001", "40P01"};
    for (const pindle::ProviderError& e : errors) {
        if (e.number == 1205 || e.number == 3960)
            return true;
        for (const char* text : kTexts)
            if (e.text.contains(QLatin1String(text), Qt::CaseInsensitive))
                return true;
    }
    return false;
}

// SQL Server's "Login failed for user": a wrong user name or password.
constexpr long kLoginRefused = 18456;

QString failureCauseOf(const QList<pindle::ProviderError>& errors) {
    QStringList texts;
    for (const pindle::ProviderError& e : errors) {
        if (e.number == kLoginRefused)
            return {};
        if (!e.text.trimmed().isEmpty() && !texts.contains(e.text.trimmed()))
            texts << e.text.trimmed();
    }
    return texts.isEmpty() ? QStringLiteral("The registry cannot be reached.") : texts.join(u' ');
}

QString fromNarrow(const char* s) {
    return s ? QString::fromUtf8(s) : QString();
}

// Brace-quotes an ODBC connection-string value that could otherwise end it early.
QString odbcValue(const QString& value) {
    const bool special = value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('{')) ||
                         value.contains(QLatin1Char('}')) ||
                         (!value.isEmpty() && (value.front().isSpace() || value.back().isSpace()));
    if (!special)
        return value;
    QString quoted = value;
    quoted.replace(QLatin1String("}"), QLatin1String("}}"));
    return QLatin1Char('{') + quoted + QLatin1Char('}');
}

} // namespace

// The calling thread's use of the connection for one operation; refused while
// another thread has it (a running statement or a Hold).
class MyADO::Use {
public:
    explicit Use(const MyADO& ado) : m_connection(ado.m_pConnection) {
        m_ok = !m_connection || m_connection->claim();
    }
    ~Use() {
        if (m_connection && m_ok)
            m_connection->release();
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    bool ok() const { return m_ok; }

private:
    std::shared_ptr<pindle::Connection> m_connection;
    bool m_ok = true;
};

MyADO::Hold::Hold(MyADO& ado) : m_connection(ado.m_pConnection) {
    m_held = m_connection && m_connection->claim();
}

MyADO::Hold::~Hold() {
    if (m_held)
        m_connection->release();
}

void MyADO::reportBusy() {
    PrintComError(pindle::comerror::kStillExecuting, QLatin1String(kLibrarySource),
                  QStringLiteral("The connection is running another statement, and takes one at a time."));
}

MyADO::MyADO() = default;
MyADO::MyADO(const MyADO& other) = default;
MyADO& MyADO::operator=(const MyADO& other) = default;
MyADO::~MyADO() = default;

void MyADO::setErrorSink(ErrorSink sink) {
    SinkHolder& h = sinkHolder();
    QMutexLocker lock(&h.mutex);
    h.sink = std::move(sink);
}

QString MyADO::odbcConnectionString(const QString& driver, const QString& server, const QString& user,
                                    const QString& password, const QString& database) {
    QString name = driver;
    name.replace(QLatin1String("}"), QLatin1String("}}"));
    return QStringLiteral("driver={%1}; server=%2;uid=%3;pwd=%4;database=%5")
        .arg(name, odbcValue(server), odbcValue(user), odbcValue(password), odbcValue(database));
}

int MyADO::SetDataSource(const char* server, const char* user, const char* password, const char* database) {
    if (const Use use(*this); !use.ok()) {
        reportBusy();
        return 0;
    }
    const QString serverText = fromNarrow(server);
    // Fresh objects for every attempt; the old ones go (an unshared connection closes).
    if (pindle::PostgresServer::isServerText(serverText))
        m_pConnection = std::make_shared<pindle::OdbcConnection>(true);
    else if (pindle::SqliteConnection::isRegistryPath(serverText))
        m_pConnection = std::make_shared<pindle::SqliteConnection>();
    else
        m_pConnection = std::make_shared<pindle::OdbcConnection>();
    m_pCommand = std::make_shared<pindle::Command>();
    m_pRecordset.reset();
    m_strConnectFailure.clear();
    if (!m_pConnection->open(serverText, fromNarrow(user), fromNarrow(password), fromNarrow(database))) {
        m_strConnectFailure = failureCauseOf(m_pConnection->errors());
        reportProviderFailure(pindle::comerror::kUnspecified);
        return 0;
    }
    m_bConnected = 1;
    return 1;
}

int MyADO::RunStoredProcedure(const char* name) {
    return run(fromNarrow(name), true);
}

int MyADO::RunTextQuery(const char* sql) {
    return run(fromNarrow(sql), false);
}

bool MyADO::ready() {
    // Never connected nor attempted: there is nothing to run on.
    if (!m_pConnection || !m_pCommand)
        return false;
    if (!m_pConnection->isOpen()) {
        PrintComError(pindle::comerror::kObjectClosed, QLatin1String(kLibrarySource),
                      QStringLiteral("Operation is not allowed when the object is closed."));
        return false;
    }
    m_pConnection->clearErrors();
    if (m_pRecordset)
        m_pRecordset->settle();
    return true;
}

int MyADO::run(const QString& text, bool procedure) {
    const Use use(*this);
    if (!use.ok()) {
        reportBusy();
        return 0;
    }
    if (!ready())
        return 0;
    const auto& params = m_pCommand->params;
    if (refusedText(params))
        return 0;
    std::shared_ptr<pindle::ResultSet> result =
        procedure ? m_pConnection->runProcedure(text, params) : m_pConnection->runText(text, params);
    m_bLastTransient = !result && transientFailure(m_pConnection->errors()) ? 1 : 0;
    if (!result) {
        // The previous result set stays current. A cancelled statement is no error to show.
        if (m_pConnection->interrupted())
            m_pConnection->clearErrors();
        else
            reportProviderFailure(pindle::comerror::kErrorsInCommand);
        return 0;
    }
    m_pRecordset = std::move(result);
    return 1;
}

int MyADO::beginTrans() {
    return transaction(&pindle::Connection::beginTransaction);
}

int MyADO::commitTrans() {
    return transaction(&pindle::Connection::commitTransaction);
}

int MyADO::rollbackTrans() {
    return transaction(&pindle::Connection::rollbackTransaction);
}

int MyADO::transaction(bool (pindle::Connection::*step)()) {
    if (!m_pConnection || !m_pConnection->isOpen())
        return 0;
    const Use use(*this);
    if (!use.ok()) {
        reportBusy();
        return 0;
    }
    m_pConnection->clearErrors();
    if (m_pRecordset)
        m_pRecordset->settle();
    if (!((*m_pConnection).*step)()) {
        reportProviderFailure(pindle::comerror::kErrorsInCommand);
        return 0;
    }
    return 1;
}

int MyADO::setDataSourceFrom(const MyADO& verified, const char* database) {
    const auto* session = dynamic_cast<const pindle::SqliteConnection*>(verified.m_pConnection.get());
    if (!session || !verified.m_bConnected)
        return 0;
    auto connection = std::make_shared<pindle::SqliteConnection>();
    m_pConnection = connection;
    m_pCommand = std::make_shared<pindle::Command>();
    m_pRecordset.reset();
    m_strConnectFailure.clear();
    if (!connection->openSibling(*session, fromNarrow(database))) {
        m_strConnectFailure = failureCauseOf(m_pConnection->errors());
        reportProviderFailure(pindle::comerror::kUnspecified);
        return 0;
    }
    m_bConnected = 1;
    return 1;
}

// What a batch's call gave; a failed text statement keeps its errors until
// selectBatchResult reports them.
struct MyADO::BatchResult {
    std::shared_ptr<pindle::ResultSet> rows;
    QList<pindle::ProviderError> errors;
    bool unreported = false;
};

void MyADO::addBatchCall(const char* procedure) {
    addBatch(procedure, false);
}

void MyADO::addBatchText(const char* sql) {
    addBatch(sql, true);
}

void MyADO::addBatch(const char* text, bool textStatement) {
    const Use use(*this);
    if (!use.ok())
        return;
    if (!m_pBatch)
        m_pBatch = std::make_shared<std::vector<pindle::ProcedureCall>>();
    pindle::ProcedureCall call{fromNarrow(text), {}, textStatement};
    if (m_pCommand)
        call.params = std::move(m_pCommand->params);
    RemoveParams();
    m_pBatch->push_back(std::move(call));
}

int MyADO::batchCallCount() const {
    return m_pBatch ? static_cast<int>(m_pBatch->size()) : 0;
}

int MyADO::runBatch() {
    const Use use(*this);
    if (!use.ok()) {
        reportBusy();
        return 0;
    }
    std::vector<pindle::ProcedureCall> calls;
    if (m_pBatch)
        calls.swap(*m_pBatch);
    m_pBatchResults = std::make_shared<std::vector<BatchResult>>(calls.size());
    if (calls.empty())
        return 1;
    if (!ready())
        return 0;
    // One text the registry cannot store stops the whole batch before it is sent.
    for (const pindle::ProcedureCall& call : calls)
        if (refusedText(call.params))
            return 0;
    std::vector<pindle::CallOutcome> outcomes = m_pConnection->runBatch(calls);
    m_bLastTransient = 0;
    for (const pindle::CallOutcome& outcome : outcomes)
        if (!outcome.rows && (transientFailure({outcome.error}) || transientFailure(outcome.errors)))
            m_bLastTransient = 1;
    int ok = 1;
    const bool cancelled = m_pConnection->interrupted();
    for (size_t i = 0; i < outcomes.size() && i < calls.size(); ++i) {
        BatchResult& result = (*m_pBatchResults)[i];
        result.rows = outcomes[i].rows;
        if (outcomes[i].rows)
            continue;
        ok = 0;
        if (calls[i].text) {
            result.errors = outcomes[i].errors;
            result.unreported = !cancelled;
        } else if (!cancelled)
            PrintComError(pindle::comerror::kErrorsInCommand, m_pConnection->sourceName(),
                          QStringLiteral("Call %1 of %2 (%3): error number %4: %5")
                              .arg(i + 1)
                              .arg(calls.size())
                              .arg(calls[i].name)
                              .arg(outcomes[i].error.number)
                              .arg(outcomes[i].error.text));
    }
    m_pConnection->clearErrors();
    return ok;
}

int MyADO::selectBatchResult(int index) {
    const Use use(*this);
    if (!use.ok())
        return 0;
    if (!m_pBatchResults || index < 0 || static_cast<size_t>(index) >= m_pBatchResults->size())
        return 0;
    BatchResult& result = (*m_pBatchResults)[static_cast<size_t>(index)];
    if (result.unreported) {
        result.unreported = false;
        reportFailure(pindle::comerror::kErrorsInCommand, result.errors);
    }
    if (!result.rows)
        return 0;
    m_pRecordset = result.rows;
    return 1;
}

void MyADO::closeRecordset() {
    const Use use(*this);
    if (use.ok())
        m_pRecordset.reset();
}

qint64 MyADO::countRemainingRows() {
    const Use use(*this);
    return use.ok() && m_pRecordset ? m_pRecordset->countRemaining() : -1;
}

void MyADO::cancel() {
    if (const std::shared_ptr<pindle::Connection> connection = m_pConnection)
        connection->interrupt();
}

void MyADO::clearCancel() {
    if (m_pConnection)
        m_pConnection->resetInterrupt();
}

int MyADO::isCancelled() const {
    return m_pConnection && m_pConnection->interrupted() ? 1 : 0;
}

long MyADO::statements() const {
    return m_pConnection ? m_pConnection->traffic().statements : 0;
}

long MyADO::preparedAgain() const {
    return m_pConnection ? m_pConnection->preparedAgain() : 0;
}

long MyADO::roundTrips() const {
    return m_pConnection ? m_pConnection->traffic().roundTrips : 0;
}

void MyADO::setStatementTrace(std::function<void(const char* event)> trace) {
    pindle::setStatementTrace(std::move(trace));
}

void MyADO::BindIntParam(const QString& name, int value) {
    bind(name, QVariant(value));
}

void MyADO::BindStringParam(const QString& name, const QString& value) {
    // An empty text is an empty string parameter, not NULL.
    bind(name, QVariant(value.isNull() ? QStringLiteral("") : value));
}

void MyADO::BindFloatParam(const QString& name, float value) {
    bind(name, QVariant(static_cast<double>(value)));
}

bool MyADO::refusedText(const std::vector<pindle::BoundParam>& params) {
    // A NUL ends a text on a server (PostgreSQL keeps only what comes before
    // it) while the embedded registry would keep it whole: refused everywhere,
    // so that no back end stores less than it reports as written.
    for (const pindle::BoundParam& p : params)
        if (p.value.typeId() == QMetaType::QString && p.value.toString().contains(QChar(u'\0'))) {
            reportFailure(
                pindle::comerror::kErrorsInCommand,
                {{kNulInText, QStringLiteral("The text given for %1 holds a NUL character, which the "
                                             "registry cannot store: nothing was written.")
                                  .arg(p.name)}});
            return true;
        }
    return false;
}

void MyADO::bind(const QString& name, const QVariant& value) {
    const Use use(*this);
    if (!use.ok())
        return;
    if (!m_pCommand)
        m_pCommand = std::make_shared<pindle::Command>();
    m_pCommand->params.push_back({name, value});
}

void MyADO::RemoveParams() {
    const Use use(*this);
    if (use.ok() && m_pCommand)
        m_pCommand->params.clear();
}

QString MyADO::GetStringField(const char* column) {
    QString text;
    const pindle::ResultSet* rs = currentRow(column);
    if (!rs)
        return text;
    const int index = rs->columnIndex(fromNarrow(column));
    // NULL reads as "" without a word: it is the registry's ordinary missing value.
    pindle::fieldvalue::toText(rs->value(index), rs->isDateColumn(index), text);
    return text;
}

int MyADO::GetIntField(const char* column) {
    int n = -1;
    const pindle::ResultSet* rs = currentRow(column);
    if (!rs)
        return -1;
    const QVariant v = rs->value(rs->columnIndex(fromNarrow(column)));
    reportConversion(static_cast<int>(pindle::fieldvalue::toInt(v, n)), column, v);
    return n;
}

float MyADO::GetFloatField(const char* column) {
    float f = -1.0f;
    const pindle::ResultSet* rs = currentRow(column);
    if (!rs)
        return -1.0f;
    const QVariant v = rs->value(rs->columnIndex(fromNarrow(column)));
    reportConversion(static_cast<int>(pindle::fieldvalue::toFloat(v, f)), column, v);
    return f;
}

const pindle::ResultSet* MyADO::currentRow(const char* column) {
    if (!m_bConnected || !Use(*this).ok())
        return nullptr;
    if (!m_pRecordset || m_pRecordset->eof()) {
        PrintComError(
            pindle::comerror::kNoCurrentRecord, QLatin1String(kLibrarySource),
            QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. Requested "
                           "operation requires a current record."));
        return nullptr;
    }
    if (m_pRecordset->columnIndex(fromNarrow(column)) < 0) {
        PrintComError(
            pindle::comerror::kItemNotFound, QLatin1String(kLibrarySource),
            QStringLiteral("Item cannot be found in the collection corresponding to the requested name "
                           "or ordinal. (%1)")
                .arg(fromNarrow(column)));
        return nullptr;
    }
    return m_pRecordset.get();
}

void MyADO::reportConversion(int status, const char* column, const QVariant& value) {
    using pindle::fieldvalue::Status;
    const auto s = static_cast<Status>(status);
    if (s == Status::Ok || s == Status::Null) // NULL numbers read -1 silently
        return;
    const QString what =
        QStringLiteral("The value '%1' of column '%2'").arg(value.toString(), fromNarrow(column));
    if (s == Status::Overflow)
        PrintComError(pindle::comerror::kOverflow, QLatin1String(kLibrarySource),
                      what + QStringLiteral(" is too large."));
    else
        PrintComError(pindle::comerror::kTypeMismatch, QLatin1String(kLibrarySource),
                      what + QStringLiteral(" is not a number."));
}

int MyADO::IsEOF() {
    if (!Use(*this).ok())
        return -1;
    return !m_pRecordset || m_pRecordset->eof() ? -1 : 0;
}

void MyADO::MoveNext() {
    const Use use(*this);
    if (!use.ok() || !m_pRecordset)
        return;
    pindle::ProviderError error;
    if (m_pRecordset->moveNext(error))
        return;
    if (!m_bConnected)
        return;
    reportProviderErrors({error});
    PrintComError(pindle::comerror::kErrorsInCommand,
                  m_pConnection ? m_pConnection->sourceName() : QLatin1String(kLibrarySource), error.text);
}

int MyADO::IsConnected() const {
    return m_bConnected;
}

int MyADO::isEmbedded() const {
    return dynamic_cast<const pindle::SqliteConnection*>(m_pConnection.get()) ? 1 : 0;
}

int MyADO::hasProcedure(const char* name) {
    if (!m_bConnected || !m_pConnection || !m_pConnection->isOpen())
        return -1;
    const Use use(*this);
    if (!use.ok())
        return -1;
    // A partly read result set lets go of the connection first, keeping its rows.
    if (m_pRecordset)
        m_pRecordset->settle();
    return m_pConnection->hasProcedure(fromNarrow(name));
}

int MyADO::setOwnPassword(const QString& oldPassword, const QString& newPassword) {
    const Use use(*this);
    if (!use.ok()) {
        reportBusy();
        return 0;
    }
    if (!ready())
        return 0;
    const int changed = m_pConnection->setOwnPassword(oldPassword, newPassword);
    if (changed == 0)
        reportProviderFailure(pindle::comerror::kErrorsInCommand);
    return changed;
}

int MyADO::hasField(const char* column) {
    if (!Use(*this).ok())
        return 0;
    return m_pRecordset && !m_pRecordset->eof() && m_pRecordset->columnIndex(fromNarrow(column)) >= 0 ? 1 : 0;
}

void MyADO::Close() {
    const Use use(*this);
    if (!use.ok()) {
        reportBusy();
        return;
    }
    if (m_pConnection)
        m_pConnection->close();
    m_pRecordset.reset();
}

void MyADO::reportProviderFailure(long code) {
    reportFailure(code, m_pConnection ? m_pConnection->errors() : QList<pindle::ProviderError>());
    // Each provider error is shown once, not again with a later, unrelated error.
    if (m_pConnection)
        m_pConnection->clearErrors();
}

void MyADO::reportFailure(long code, const QList<pindle::ProviderError>& errors) {
    if (m_bConnected && m_pConnection)
        reportProviderErrors(errors);
    PrintComError(code, m_pConnection ? m_pConnection->sourceName() : QLatin1String(kLibrarySource),
                  errors.isEmpty() ? QString() : errors.first().text);
}

void MyADO::PrintProviderError() {
    if (m_bConnected && m_pConnection)
        reportProviderErrors(m_pConnection->errors());
}

void MyADO::reportProviderErrors(const QList<pindle::ProviderError>& errors) {
    for (const pindle::ProviderError& e : errors)
        report(QString::asprintf("Error number: %lx\t", static_cast<unsigned long>(e.number) & 0xFFFFFFFFUL) +
               e.text + QLatin1Char('\n'));
}

void MyADO::report(const QString& text) {
    if (m_pHeldReports)
        m_pHeldReports->append(text);
    else
        emitError(text);
}

void MyADO::holdReports(bool hold, bool discard) {
    if (hold) {
        if (!m_pHeldReports)
            m_pHeldReports = std::make_shared<QStringList>();
        return;
    }
    const std::shared_ptr<QStringList> held = std::move(m_pHeldReports);
    m_pHeldReports.reset();
    if (held && !discard)
        for (const QString& text : *held)
            emitError(text);
}

void MyADO::PrintComError(long code, const QString& source, const QString& description) {
    if (!m_bConnected)
        return;
    report(QStringLiteral("Error\n") +
           QString::asprintf("Code = %08lx\n", static_cast<unsigned long>(code) & 0xFFFFFFFFUL) +
           pindle::comerror::message(code) + source + description);
}

void MyADO::TESTHR(long hr) {
    // A failing code has its top bit set (a negative 32-bit HRESULT).
    if (static_cast<int32_t>(static_cast<uint32_t>(hr)) < 0)
        PrintComError(hr, QString(), QString());
}

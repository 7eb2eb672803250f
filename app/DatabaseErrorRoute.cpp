#include "app/DatabaseErrorRoute.h"

#include "pindle/MyADO.h"

#include <QMetaObject>
#include <QThread>

DatabaseErrorRoute::DatabaseErrorRoute(Frontend* frontend) : m_frontend(frontend) {
    MyADO::setErrorSink([this](const QString& text) { report(text); });
}

DatabaseErrorRoute::~DatabaseErrorRoute() {
    MyADO::setErrorSink(nullptr);
}

void DatabaseErrorRoute::report(const QString& text) {
    ++m_count;
    if (!m_frontend)
        return;
    if (QThread::currentThread() == m_context.thread()) {
        m_frontend->message(text, Frontend::Error);
        return;
    }
    // A message box belongs to the window's thread; the worker does not wait
    // for it, since that thread may itself be waiting for the worker.
    Frontend* frontend = m_frontend;
    QMetaObject::invokeMethod(
        &m_context, [frontend, text] { frontend->message(text, Frontend::Error); }, Qt::QueuedConnection);
}

#pragma once

#include "app/Frontend.h"

#include <QObject>

#include <atomic>

// While alive, sends every error MyADO reports to a Frontend as an error
// message: message boxes in the windowed program, standard error in batch mode.
// Reports from another thread are shown on the thread that made the route.
class DatabaseErrorRoute {
public:
    explicit DatabaseErrorRoute(Frontend* frontend);
    ~DatabaseErrorRoute(); // MyADO reports to standard error again
    DatabaseErrorRoute(const DatabaseErrorRoute&) = delete;
    DatabaseErrorRoute& operator=(const DatabaseErrorRoute&) = delete;

    // How many reports arrived since the route was made.
    int count() const { return m_count.load(); }

private:
    void report(const QString& text);

    Frontend* m_frontend;
    QObject m_context; // lives on the making thread: where the messages are shown
    std::atomic<int> m_count{0};
};

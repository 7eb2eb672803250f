#pragma once

#include <QString>

#include <functional>

class Frontend;
class MyADO;

// The database part of a command, run off the window's thread through
// Frontend::runLong: the status bar shows `what` with a Cancel that stops the
// running statement of the connection. The work only reads and writes the
// registry and its own variables: no widget, no message (MyADO's error sink
// takes the database's reports). Without a frontend it runs at once.
class DatabaseWork {
public:
    // True when the work ran to its end; false when Cancel stopped it, after
    // which the connection takes statements again and the caller leaves the
    // session as it was before the command.
    // `also`, when given, is a second connection the work uses: Cancel stops
    // its statement too. (Pass a copy made before the work: the work's own
    // copy may be reconnected meanwhile.)
    static bool run(Frontend* frontend, MyADO& ado, const QString& what, const std::function<void()>& work,
                    MyADO* also = nullptr);
};

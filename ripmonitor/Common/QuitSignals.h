#pragma once

// SIGTERM (what a logout or a service manager sends) and SIGINT (Ctrl+C in
// the terminal that started the monitor) as a request to end the monitor,
// told on the GUI thread. The handlers only write the signal's number to a
// pipe of the process's own (a write is all a handler may safely do); a
// socket notifier on the pipe's other end, on the thread that made the
// object, reads it and emits quitRequested, where the program ends the
// monitor as File > Quit does. One object a process; it puts back the
// handlers it found when it goes.

#include <QObject>
#include <QString>

#include <csignal>
#include <memory>

class QSocketNotifier;

namespace qelripmonitor {

class TQuitSignals : public QObject {
    Q_OBJECT
public:
    explicit TQuitSignals(QObject* parent = nullptr);
    ~TQuitSignals() override;
    TQuitSignals(const TQuitSignals&) = delete;
    TQuitSignals& operator=(const TQuitSignals&) = delete;

    // false when the handlers could not be installed (Error says why); the
    // signals then end the process as before.
    bool Installed() const { return m_Installed; }
    QString Error() const { return m_Error; }

signals:
    // A SIGTERM or SIGINT arrived; `signal` is its number.
    void quitRequested(int signal);

private:
    void OnReadable();

    bool m_Installed = false;
    QString m_Error;
    QSocketNotifier* m_Notifier = nullptr;
    struct sigaction m_OldTerm {};
    struct sigaction m_OldInt {};
};

} // namespace qelripmonitor

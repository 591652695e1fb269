#pragma once

// The monitor's application object: a QApplication that is the single
// instance of its id for the user (QtLocalPeer). A later start asks
// isRunning, hands its message to the first with sendMessage and ends; the
// first receives it as messageReceived on the GUI thread once it listens
// (Peer().Listen(), called when its receiver is connected). The activation
// window is raised on a message only when asked to.

#include "QtLocalPeer.h"

#include <QApplication>
#include <QPointer>

class QtSingleApplication : public QApplication {
    Q_OBJECT
public:
    QtSingleApplication(const QString& id, int& argc, char** argv);
    ~QtSingleApplication() override;

    bool isRunning();
    QString id() const { return m_Peer->applicationId(); }
    void setActivationWindow(QWidget* window, bool activateOnMessage = true);
    QWidget* activationWindow() const { return m_ActivationWindow; }
    int GetLastState() const { return m_Peer->GetLastState(); }
    QtLocalPeer& Peer() { return *m_Peer; }

public slots:
    bool sendMessage(const QString& message, int timeout = 5000);
    void activateWindow();

signals:
    void messageReceived(const QString& message);

private:
    QtLocalPeer* m_Peer = nullptr;
    QPointer<QWidget> m_ActivationWindow;
};

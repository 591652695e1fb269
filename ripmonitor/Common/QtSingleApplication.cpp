/*
 * Passes the single-instance work to the peer made in the constructor, and brings one chosen
 * window to the front when a message arrives.
 */
#include "QtSingleApplication.h"

#include <QWidget>

QtSingleApplication::QtSingleApplication(const QString& id, int& argc, char** argv)
    : QApplication(argc, argv), m_Peer(new QtLocalPeer(this, id))
{
    connect(m_Peer, &QtLocalPeer::messageReceived, this, &QtSingleApplication::messageReceived);
}

QtSingleApplication::~QtSingleApplication() = default;

bool QtSingleApplication::isRunning()
{
    return m_Peer->isClient();
}

bool QtSingleApplication::sendMessage(const QString& message, int timeout)
{
    return m_Peer->sendMessage(message, timeout);
}

void QtSingleApplication::setActivationWindow(QWidget* window, bool activateOnMessage)
{
    // A QPointer turns null when the window is deleted, so a late message finds nothing to raise.
    m_ActivationWindow = window;
    if (activateOnMessage)
        connect(m_Peer, &QtLocalPeer::messageReceived, this, &QtSingleApplication::activateWindow);
    else
        disconnect(m_Peer, &QtLocalPeer::messageReceived, this, &QtSingleApplication::activateWindow);
}

void QtSingleApplication::activateWindow()
{
    if (!m_ActivationWindow)
        return;
    // Clears just the minimized bit, so a window that was maximized before comes back maximized.
    m_ActivationWindow->setWindowState(m_ActivationWindow->windowState() & ~Qt::WindowMinimized);
    m_ActivationWindow->raise();
    m_ActivationWindow->activateWindow();
}

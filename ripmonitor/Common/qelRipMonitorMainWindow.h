#pragma once

// The monitor's one window: the queue as a list, a panel with the queue's
// state, the running job with its progress and a picture (the program's,
// or the selected job's preview), the actions open, start, stop,
// preferences, about and quit, a context menu on the list (reveal, delete, cancel,
// restart), drops of ticket files and the hot folder. It owns the queue,
// the preferences and the hot folder. Every job enters the queue through
// OnAddJob; monitor messages through OnHandleMessage. All of it runs on the
// GUI thread; the hot folder's reports are handed over to it.

#include "QRmPreferences.h"

#include <QItemSelection>
#include <QMainWindow>
#include <QMutex>

#include <functional>

class QMenu;
class QNHotFolderIntake;
class QNQueue;
class QPreviewThread;
class Ui_qelRipMonitorMainWindowClass;

// The hot folder's callback: hands a reported ticket to the window given as
// user data. 1 without user data, else 0.
int hotfolder_notifyFnCb(const char* path, int length, void* data);

class qelRipMonitorMainWindow : public QMainWindow {
    Q_OBJECT
public:
    // `queueFile` empty: the monitor's own queue file.
    explicit qelRipMonitorMainWindow(QWidget* parent = nullptr, const QString& queueFile = QString());
    ~qelRipMonitorMainWindow() override;

    Ui_qelRipMonitorMainWindowClass& Form() { return *ui; }
    QNQueue& Queue() { return *m_Queue; }
    QNHotFolderIntake& HotFolderIntake() { return *m_Intake; }
    void* HotFolder() const { return m_HotFolder; }

    // The context menu for the list's selection; null without one. The
    // caller owns it.
    QMenu* BuildContextMenu();

    // Test seams: the files the Open action chooses, and the program that
    // opens a job's folder (xdg-open), given the folder as its one argument.
    static void SetFileChooser(std::function<QStringList(QWidget*)> chooser);
    static void SetRevealProgram(const QString& program);

    // The last state the window starts with when the application is not the
    // single-instance application (tests): 1 active, 0 stopped.
    static void SetDefaultLastState(int state);

signals:
    void kill(QItemSelectionModel* selection);
    void remove(QItemSelectionModel* selection);
    void restart(QItemSelectionModel* selection);
    void exitApp();

public slots:
    void OnHandleMessage(const QString& message);
    void OnAddJob(const QString& jobFile, const QString& ripSettingsFile, const QString& outputFile,
                  const QString& jobFlags);
    void OnHotFolderFile(const QString& path);
    void OnQueueStatusChanged(int status);
    void OnShowProgress();
    void OnHideProgress();
    void OnConversionDone(int code);
    void OnStartJob(const QString& ticket);
    void OnEndJob();
    void OnDeleteJob();
    void OnCancelJob();
    void OnRestartJob();
    void OnRevealInFinder();
    // The selected rows' messages, one a line, to the clipboard.
    void OnCopyMessage();
    void treeSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void OnPreviewFinished(QPreviewThread* thread, const QString& jobPath, const QString& previewPath);
    void OnExitApp();
    void OnHotFolderRefused(const QString& path, const QString& reason);
    // Ends the monitor as File > Quit does, without the question: a running
    // job is interrupted (its row says so once the worker is back) and the
    // queue saved; an open dialog is dismissed. For SIGTERM and SIGINT.
    void OnEndRequested();

private slots:
    void on_actionOpen_triggered();
    void on_actionStart_triggered();
    void on_actionStop_triggered();
    void on_actionPreferences_triggered();
    void on_actionAbout_triggered();
    void on_actionQuit_triggered();
    void on_queue_tree_ctrl_customContextMenuRequested(const QPoint& pos);
    void on_queue_tree_ctrl_doubleClicked(const QModelIndex& index);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void init();
    void CreateHotFolder();
    void ActivateHotFolder(bool on);
    // Watches the hot folder when the preferences say so and its lock is
    // this monitor's (HotFolderLock.h); says why not in the status line.
    void ApplyHotFolderPreference();
    // OnAddJob's work; a job from the hot folder is marked so.
    void AddJob(const QString& jobFile, const QString& ripSettingsFile, const QString& outputFile,
                const QString& jobFlags, bool fromHotFolder);
    void SetQueueActive(bool active);
    // Asks the running job to stop for the end and waits for the worker,
    // whose end is then recorded.
    void EndRunningJob();
    QString RowText(int row, int column) const;
    void ShowPicture(const QString& file);
    // The picture of the one selected row: its preview, or none while it
    // is not Completed or Waiting; with `makeMissing` a Waiting or Completed
    // row without a preview has one made (QPreviewThread). Several rows
    // show the program's picture.
    void ShowSelectedPreview(bool makeMissing);

    Ui_qelRipMonitorMainWindowClass* ui;
    QMutex m_PreviewMutex;
    QRmPreferences* m_Preferences = nullptr;
    QNQueue* m_Queue = nullptr;
    QNHotFolderIntake* m_Intake = nullptr;
    void* m_HotFolder = nullptr;
    // The end was asked for (OnEndRequested); the close question is open.
    bool m_EndRequested = false;
    bool m_Closing = false;
};

#pragma once

// The form of the monitor's main window: its actions, the information panel
// (program picture or preview, queue state and why it is stopped, running
// job and progress) above
// the queue list, the File menu, the tool bar and the status bar, with their
// object names, texts and geometry.

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

class Ui_qelRipMonitorMainWindowClass {
public:
    QAction* actionOpen = nullptr;
    QAction* actionStart = nullptr;
    QAction* actionStop = nullptr;
    QAction* actionPreferences = nullptr;
    QAction* actionAbout = nullptr;
    QAction* actionQuit = nullptr;
    QWidget* centralWidget = nullptr;
    QWidget* verticalLayoutWidget = nullptr;
    QVBoxLayout* mainLayout = nullptr;
    QWidget* info_widget_ctrl = nullptr;
    QProgressBar* rip_progress_ctrl = nullptr;
    QLabel* current_job_label_ctrl = nullptr;
    QLabel* queue_picture_ctrl = nullptr;
    QLabel* queue_status_ctrl = nullptr;
    QLabel* queue_reason_ctrl = nullptr;
    QTreeView* queue_tree_ctrl = nullptr;
    QMenuBar* menuBar = nullptr;
    QMenu* menuFile = nullptr;
    QToolBar* mainToolBar = nullptr;
    QStatusBar* statusBar = nullptr;

    void setupUi(QMainWindow* window);
    void retranslateUi(QMainWindow* window);
};

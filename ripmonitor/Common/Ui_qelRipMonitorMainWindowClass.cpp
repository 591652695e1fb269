/*
 * Assembles the main window's form on a window the caller passes in. setupUi creates the actions
 * first, since the menu and the tool bar share them, then the central area, then the bars, and
 * finally sets the texts and connects slots by name. The queue list gets no model and the start
 * and stop actions get no behaviour here; both come from the code that uses the public pointers.
 * Qt parents own the objects, so the class deletes nothing.
 */
#include "Ui_qelRipMonitorMainWindowClass.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace {

QFont PanelFont(bool bold = false)
{
    QFont font("Helvetica Neue");
    font.setPointSize(11);
    font.setBold(bold);
    return font;
}

// The context string is part of the lookup key, so it must match the one in the translation files;
// with no match the source text itself is returned.
QString Tr(const char* text)
{
    return QCoreApplication::translate("qelRipMonitorMainWindowClass", text);
}

} // namespace

void Ui_qelRipMonitorMainWindowClass::setupUi(QMainWindow* window)
{
    if (window->objectName().isEmpty())
        window->setObjectName("qelRipMonitorMainWindowClass");
    window->resize(661, 550);
    window->setWindowIcon(QIcon(":/images/monitor.png"));
    // Child widgets inherit this locale, so numbers they format do not follow the system's
    // settings.
    window->setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    // Also suppresses the menu QMainWindow offers by default for hiding tool bars. The queue list
    // sets a policy of its own below.
    window->setContextMenuPolicy(Qt::NoContextMenu);

    actionOpen = new QAction(window);
    actionOpen->setObjectName("actionOpen");
    actionOpen->setFont(QFont("Helvetica"));
    actionStart = new QAction(window);
    actionStart->setObjectName("actionStart");
    actionStart->setIcon(QIcon(":/images/Play.png"));
    actionStop = new QAction(window);
    actionStop->setObjectName("actionStop");
    actionStop->setIcon(QIcon(":/images/Stop.png"));
    actionPreferences = new QAction(window);
    actionPreferences->setObjectName("actionPreferences");
    actionAbout = new QAction(window);
    actionAbout->setObjectName("actionAbout");
    actionQuit = new QAction(window);
    actionQuit->setObjectName("actionQuit");
    // Takes the platform's own key bindings for quitting, of which there may be none.
    actionQuit->setShortcuts(QKeySequence::Quit);
    // On macOS this moves the action to the application menu whatever its translated text is. The
    // role has to be set before the action reaches the menu bar.
    actionQuit->setMenuRole(QAction::QuitRole);

    centralWidget = new QWidget(window);
    centralWidget->setObjectName("centralWidget");
    verticalLayoutWidget = new QWidget(centralWidget);
    verticalLayoutWidget->setObjectName("verticalLayoutWidget");
    // centralWidget gets no layout, so this area stays 651 by 441 until code sets another
    // geometry; mainLayout only divides the space inside it.
    verticalLayoutWidget->setGeometry(0, 0, 651, 441);
    verticalLayoutWidget->setFont(PanelFont());
    mainLayout = new QVBoxLayout(verticalLayoutWidget);
    mainLayout->setObjectName("mainLayout");
    mainLayout->setSpacing(6);
    mainLayout->setContentsMargins(0, 0, 0, 0);

    info_widget_ctrl = new QWidget(verticalLayoutWidget);
    info_widget_ctrl->setObjectName("info_widget_ctrl");
    // The panel's children have fixed positions and add no height of their own to the layout. The
    // lowest, the picture, ends at 10 + 128 = 138, so 150 keeps it in view.
    info_widget_ctrl->setMinimumHeight(150);
    info_widget_ctrl->setFont(PanelFont());
    info_widget_ctrl->setAutoFillBackground(false);
    // The rule has no selector, so it also reaches the labels and the progress bar inside the
    // panel.
    info_widget_ctrl->setStyleSheet("background-color: rgb(255, 255, 255);");
    rip_progress_ctrl = new QProgressBar(info_widget_ctrl);
    rip_progress_ctrl->setObjectName("rip_progress_ctrl");
    rip_progress_ctrl->setGeometry(160, 100, 471, 22);
    rip_progress_ctrl->setValue(0);
    current_job_label_ctrl = new QLabel(info_widget_ctrl);
    current_job_label_ctrl->setObjectName("current_job_label_ctrl");
    current_job_label_ctrl->setGeometry(160, 80, 401, 20);
    queue_picture_ctrl = new QLabel(info_widget_ctrl);
    queue_picture_ctrl->setObjectName("queue_picture_ctrl");
    queue_picture_ctrl->setGeometry(10, 10, 131, 128);
    queue_picture_ctrl->setPixmap(QPixmap(":/images/monitor.png"));
    queue_picture_ctrl->setScaledContents(true);
    queue_status_ctrl = new QLabel(info_widget_ctrl);
    queue_status_ctrl->setObjectName("queue_status_ctrl");
    queue_status_ctrl->setGeometry(160, 20, 281, 20);
    queue_status_ctrl->setFont(PanelFont(true));
    queue_status_ctrl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Two lines under the state, above the running job's name.
    queue_reason_ctrl = new QLabel(info_widget_ctrl);
    queue_reason_ctrl->setObjectName("queue_reason_ctrl");
    // Ends at 42 + 36 = 78, just above the job label at 80; text that wraps beyond this height is
    // cut off.
    queue_reason_ctrl->setGeometry(160, 42, 471, 36);
    queue_reason_ctrl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    queue_reason_ctrl->setWordWrap(true);
    // An explicit hide outlasts showing the window, so code that sets a reason must also show the
    // label.
    queue_reason_ctrl->hide();
    mainLayout->addWidget(info_widget_ctrl);

    queue_tree_ctrl = new QTreeView(verticalLayoutWidget);
    queue_tree_ctrl->setObjectName("queue_tree_ctrl");
    queue_tree_ctrl->setFont(PanelFont());
    // A right click emits customContextMenuRequested instead of opening a menu, so the menu comes
    // from whoever connects to that signal.
    queue_tree_ctrl->setContextMenuPolicy(Qt::CustomContextMenu);
    queue_tree_ctrl->setAcceptDrops(false);
    queue_tree_ctrl->setSelectionMode(QAbstractItemView::ExtendedSelection);
    queue_tree_ctrl->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Cuts long entries at the front, so the end of a path stays readable.
    queue_tree_ctrl->setTextElideMode(Qt::ElideLeft);
    // Drops the expand arrows beside top-level rows, so the tree looks like a flat list.
    queue_tree_ctrl->setRootIsDecorated(false);
    mainLayout->addWidget(queue_tree_ctrl);
    window->setCentralWidget(centralWidget);

    menuBar = new QMenuBar(window);
    menuBar->setObjectName("menuBar");
    menuBar->setGeometry(0, 0, 661, 22);
    menuFile = new QMenu(menuBar);
    menuFile->setObjectName("menuFile");
    window->setMenuBar(menuBar);
    mainToolBar = new QToolBar(window);
    mainToolBar->setObjectName("mainToolBar");
    mainToolBar->setFont(QFont("Helvetica"));
    mainToolBar->setAcceptDrops(true);
    mainToolBar->setAutoFillBackground(true);
    mainToolBar->setMovable(true);
    mainToolBar->setFloatable(true);
    mainToolBar->setIconSize(QSize(32, 32));
    mainToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    window->addToolBar(Qt::TopToolBarArea, mainToolBar);
    statusBar = new QStatusBar(window);
    statusBar->setObjectName("statusBar");
    window->setStatusBar(statusBar);

    menuBar->addAction(menuFile->menuAction());
    menuFile->addAction(actionOpen);
    menuFile->addSeparator();
    menuFile->addAction(actionPreferences);
    menuFile->addSeparator();
    menuFile->addAction(actionAbout);
    menuFile->addSeparator();
    menuFile->addAction(actionQuit);
    mainToolBar->addAction(actionStart);
    mainToolBar->addAction(actionStop);
    // Actions added to the tool bar later stand apart from start and stop.
    mainToolBar->addSeparator();

    // Must follow the creation of every widget and action it sets a text on, as it uses their
    // pointers unchecked.
    retranslateUi(window);
    QMetaObject::connectSlotsByName(window);
}

void Ui_qelRipMonitorMainWindowClass::retranslateUi(QMainWindow* window)
{
    window->setWindowTitle(Tr("qelRipMonitor"));
    actionOpen->setText(Tr("Open"));
    actionOpen->setShortcut(QKeySequence(Tr("Ctrl+O")));
    actionStart->setText(Tr("start"));
    actionStop->setText(Tr("stop"));
    actionPreferences->setText(Tr("Preferences"));
    actionPreferences->setShortcut(QKeySequence(Tr("Ctrl+F")));
    actionAbout->setText(Tr("About"));
    actionQuit->setText(Tr("Quit"));
    // These three labels show running state, so calling this method again blanks them and the
    // caller has to fill them anew. Whether the reason label is visible does not change.
    current_job_label_ctrl->setText(QString());
    queue_status_ctrl->setText(QString());
    queue_reason_ctrl->setText(QString());
    menuFile->setTitle(Tr("File"));
}

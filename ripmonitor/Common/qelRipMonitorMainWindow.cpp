#include "qelRipMonitorMainWindow.h"

#include "ControlCharacters.h"
#include "HotFolderLock.h"
#include "MonitorFolders.h"
#include "MonitorMessage.h"
#include "OneLineDelegate.h"
#include "QNAboutDlg.h"
#include "QNHotFolderIntake.h"
#include "QNQueue.h"
#include "QPreferencesDlg.h"
#include "QRipMonitorWorker.h"
#include "QtSingleApplication.h"
#include "QueueContextMenu.h"
#include "RipBinding.h"
#include "ThreadEnd.h"
#include "TicketCheck.h"
#include "Ui_qelRipMonitorMainWindowClass.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QStandardItemModel>
#include <QStyle>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

// The program's pictures live in the library; a static library's resources
// are registered by hand, once, outside any namespace.
static void InitMonitorResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(qelRipMonitor);
        return true;
    }();
    (void)done;
}

namespace {

std::function<QStringList(QWidget*)> gFileChooser;
QString gRevealProgram = QStringLiteral("xdg-open");
int gDefaultLastState = 1;

const char* const kProgramPicture = ":/images/monitor.png";

// How a shown column takes its width: a fixed count of pixels, the width
// of a time in the list's font, the width of its longest text (never
// elided; the list scrolls sideways beyond its width), or that width or
// what the others leave of the list's width when that is more.
enum class TWidth { kPixels, kTime, kContents, kFill };

struct TColumn {
    int column;
    bool shown;
    TWidth rule;
    int width;
};

// At the default size the state and both times are drawn whole; the name
// takes the width of its longest text, and a row's message (an Error row's
// reason), the last column, that width or what the others leave, at every
// start whatever the queue restored: neither is ever elided, the list
// scrolls sideways beyond its width, and a cell's whole text is its tooltip.
const TColumn kColumns[] = {
    {QNQueue::kColId, false, TWidth::kPixels, 0},          {QNQueue::kColState, true, TWidth::kPixels, 100},
    {QNQueue::kColFileName, false, TWidth::kPixels, 0},    {QNQueue::kColName, true, TWidth::kContents, 0},
    {QNQueue::kColStart, true, TWidth::kTime, 0},          {QNQueue::kColEnd, true, TWidth::kTime, 0},
    {QNQueue::kColOutput, false, TWidth::kPixels, 0},      {QNQueue::kColFlags, false, TWidth::kPixels, 0},
    {QNQueue::kColRipSettings, false, TWidth::kPixels, 0}, {QNQueue::kColMessage, true, TWidth::kFill, 0},
    {QNQueue::kColPreview, false, TWidth::kPixels, 0},
};

// The width, in pixels, in which the list draws any time of the queue's
// format whole: its widest digit in every place, inside the margins the
// item delegate keeps on both sides of a text.
int TimeColumnWidth(const QTreeView& list)
{
    // The delegate elides a text whose fractional width exceeds its room.
    const QFontMetricsF metrics(list.font());
    qreal widest = 0;
    for (char digit = '0'; digit <= '9'; ++digit) {
        QString text = QString::fromLatin1(kQueueDateFormat);
        for (QChar& c : text)
            if (c.isLetter())
                c = QLatin1Char(digit);
        widest = std::max(widest, metrics.horizontalAdvance(text));
    }
    const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
    return int(std::ceil(widest)) + 2 * margin;
}

// Gives a kFill column the width of its longest text, or what the other
// shown columns leave of the list's width when that is more, again as rows
// come, go or change, another column is resized or the list is.
class TFillColumn : public QObject {
public:
    TFillColumn(QTreeView& list, int column)
        : QObject(&list), _list(list), _viewport(list.viewport()), _column(column)
    {
        QAbstractItemModel* model = list.model();
        const auto fit = [this] { Fit(); };
        connect(model, &QAbstractItemModel::rowsInserted, this, fit);
        connect(model, &QAbstractItemModel::rowsRemoved, this, fit);
        connect(model, &QAbstractItemModel::dataChanged, this, fit);
        connect(model, &QAbstractItemModel::modelReset, this, fit);
        connect(list.header(), &QHeaderView::sectionResized, this, [this](int section) {
            if (section != _column)
                Fit();
        });
        _viewport->installEventFilter(this);
        Fit();
    }

    // The viewport is told apart by the pointer kept: its last events come
    // while the list is being destroyed, when it can no longer be asked.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == _viewport && event->type() == QEvent::Resize)
            Fit();
        return false;
    }

private:
    void Fit()
    {
        QHeaderView& header = *_list.header();
        int others = 0;
        for (int c = 0; c < header.count(); ++c)
            if (c != _column && !header.isSectionHidden(c))
                others += header.sectionSize(c);
        // The view's own measure of the column's texts (public as the item
        // view's).
        const QAbstractItemView& view = _list;
        const int longest = std::max(view.sizeHintForColumn(_column), header.sectionSizeHint(_column));
        header.resizeSection(_column, std::max(longest, _list.viewport()->width() - others));
    }

    QTreeView& _list;
    QWidget* _viewport;
    int _column;
};

void LayOutColumns(QTreeView& list)
{
    QHeaderView& header = *list.header();
    // Each row on one line, whatever its texts hold.
    list.setItemDelegate(new qelripmonitor::TOneLineDelegate(&list));
    list.setUniformRowHeights(true);
    header.setStretchLastSection(false);
    for (const TColumn& column : kColumns) {
        list.setColumnHidden(column.column, !column.shown);
        if (!column.shown)
            continue;
        switch (column.rule) {
        case TWidth::kPixels:
            list.setColumnWidth(column.column, column.width);
            break;
        case TWidth::kTime:
            list.setColumnWidth(column.column, TimeColumnWidth(list));
            break;
        case TWidth::kContents:
            header.setSectionResizeMode(column.column, QHeaderView::ResizeToContents);
            break;
        case TWidth::kFill:
            new TFillColumn(list, column.column);
            break;
        }
    }
}

bool StatusIn(const QString& status, std::initializer_list<const char*> texts)
{
    for (const char* text : texts)
        if (status.compare(QLatin1String(text), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

int LastState()
{
    if (auto* application = qobject_cast<QtSingleApplication*>(QCoreApplication::instance()))
        return application->GetLastState();
    return gDefaultLastState;
}

} // namespace

int hotfolder_notifyFnCb(const char* path, int length, void* data)
{
    if (!data)
        return 1;
    QByteArray bytes(path, length);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QString file = QString::fromUtf8(bytes);
    if (!qelripmonitor::IsTicketSuffix(file))
        return 0;
    // Runs on the timer pool's thread: the window is reached through its
    // event loop, in the order of the reports.
    QMetaObject::invokeMethod(static_cast<qelRipMonitorMainWindow*>(data), "OnHotFolderFile",
                              Qt::QueuedConnection, Q_ARG(QString, file));
    return 0;
}

void qelRipMonitorMainWindow::SetFileChooser(std::function<QStringList(QWidget*)> chooser)
{
    gFileChooser = std::move(chooser);
}

void qelRipMonitorMainWindow::SetRevealProgram(const QString& program)
{
    gRevealProgram = program;
}

void qelRipMonitorMainWindow::SetDefaultLastState(int state)
{
    gDefaultLastState = state;
}

qelRipMonitorMainWindow::qelRipMonitorMainWindow(QWidget* parent, const QString& queueFile)
    : QMainWindow(parent), ui(new Ui_qelRipMonitorMainWindowClass)
{
    InitMonitorResources();
    m_Preferences = new QRmPreferences;
    if (m_Preferences->Load(QFileInfo(qelripmonitor::PreferencesFile())) == 0)
        m_Preferences->Parse();

    ui->setupUi(this);
    // Preferences that are there but do not load are said in the window
    // (the binding of the engine, which reads them first, logs them),
    // before the built-in values take their place.
    const QString preferencesError = m_Preferences->LoadError();
    if (!preferencesError.isEmpty())
        ui->statusBar->showMessage(preferencesError);
    ui->centralWidget->setLayout(ui->mainLayout);
    setAcceptDrops(true);
    ui->rip_progress_ctrl->hide();

    m_Queue = new QNQueue(queueFile);
    m_Queue->SetHotFolderOutputFolder(m_Preferences->GetOutputFolder());
    m_Queue->SetHotFolderSourceFolders(m_Preferences->HotFolderSourceFolders());
    ui->queue_tree_ctrl->setModel(m_Queue->GetModel());

    m_Intake = new QNHotFolderIntake(
        *m_Queue, [this](const QString& path) { AddJob(path, QString(), QString(), QString(), true); }, this);
    m_Intake->SetMaxTicketBytes(m_Preferences->MaxTicketBytes());
    m_Queue->SetHotFolderMaxTicketBytes(m_Preferences->MaxTicketBytes());
    m_Intake->SetHotFolder(m_Preferences->GetHotFolderDir().absolutePath());
    connect(m_Intake, &QNHotFolderIntake::refused, this, &qelRipMonitorMainWindow::OnHotFolderRefused);
    CreateHotFolder();
    ApplyHotFolderPreference();

    LayOutColumns(*ui->queue_tree_ctrl);
    init();
    // The restored rows are checked beside the window, which shows at once.
    m_Queue->Load(QNQueue::TRestoredChecks::Beside);
    const bool clean = LastState() == 1;
    if (!clean)
        qInfo("qelRipMonitor: the last run did not end cleanly: the queue starts stopped");
    SetQueueActive(clean);
    if (!clean) {
        // Said in the window too, where the user starts the queue again; it
        // holds until then.
        ui->queue_reason_ctrl->setText(
            tr("The last run did not end cleanly: the queue stays stopped until you start it."));
        ui->queue_reason_ctrl->show();
    }
    ui->queue_tree_ctrl->setCurrentIndex(m_Queue->GetModel()->index(0, QNQueue::kColState));
}

qelRipMonitorMainWindow::~qelRipMonitorMainWindow()
{
    m_Queue->Stop();
    delete m_Queue;
    m_Queue = nullptr;
    if (m_HotFolder) {
        qelripmonitor::Utilities().ActivateHotFolder(m_HotFolder, 0);
        qelripmonitor::Utilities().DisposeHotFolder(m_HotFolder);
        m_HotFolder = nullptr;
    }
    qelripmonitor::HotFolderLock().Release();
    delete m_Preferences;
    delete ui;
}

void qelRipMonitorMainWindow::init()
{
    connect(m_Queue, SIGNAL(progressChanged(int)), ui->rip_progress_ctrl, SLOT(setValue(int)));
    connect(m_Queue, &QNQueue::progressEnd, this, &qelRipMonitorMainWindow::OnConversionDone);
    connect(m_Queue, &QNQueue::startJob, this, &qelRipMonitorMainWindow::OnStartJob);
    connect(m_Queue, &QNQueue::endJob, this, &qelRipMonitorMainWindow::OnEndJob);
    connect(m_Queue, &QNQueue::statusChanged, this, &qelRipMonitorMainWindow::OnQueueStatusChanged);
    connect(&m_Queue->Worker(), &QThread::started, this, &qelRipMonitorMainWindow::OnShowProgress);
    connect(&m_Queue->Worker(), &QThread::finished, this, &qelRipMonitorMainWindow::OnHideProgress);
    connect(this, &qelRipMonitorMainWindow::kill, m_Queue, &QNQueue::OnKill);
    connect(this, &qelRipMonitorMainWindow::remove, m_Queue, &QNQueue::OnRemove);
    connect(this, &qelRipMonitorMainWindow::restart, m_Queue, &QNQueue::OnRestart);
    connect(ui->queue_tree_ctrl->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &qelRipMonitorMainWindow::treeSelectionChanged);
    // The selected row's preview as soon as its job writes it, and its
    // picture again as its state changes (a Restart, the job's end),
    // without another click.
    connect(m_Queue->GetModel(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                const int row = ui->queue_tree_ctrl->currentIndex().row();
                const auto within = [&](int column) {
                    return topLeft.column() <= column && column <= bottomRight.column();
                };
                if (row >= topLeft.row() && row <= bottomRight.row() &&
                    (within(QNQueue::kColPreview) || within(QNQueue::kColState)))
                    ShowSelectedPreview(false);
            });
    connect(this, &qelRipMonitorMainWindow::exitApp, this, &qelRipMonitorMainWindow::OnExitApp);
}

void qelRipMonitorMainWindow::CreateHotFolder()
{
    // Marked UTF-8: the utilities read a text without its mark as Mac Roman,
    // which would watch another folder than one whose name is not ASCII.
    const QString folder = m_Preferences->GetHotFolderDir().absolutePath();
    m_HotFolder = qelripmonitor::Utilities().CreateHotFolder(
        EngineText(folder).constData(), QNQueue::kTickMilliseconds, 0, 1, hotfolder_notifyFnCb, this);
    if (!m_HotFolder)
        qWarning("qelRipMonitor: the hot folder %s cannot be watched", qUtf8Printable(folder));
}

void qelRipMonitorMainWindow::ActivateHotFolder(bool on)
{
    if (m_HotFolder)
        qelripmonitor::Utilities().ActivateHotFolder(m_HotFolder, on ? 1 : 0);
}

void qelRipMonitorMainWindow::ApplyHotFolderPreference()
{
    if (!m_Preferences->GetHotFolderActive()) {
        ActivateHotFolder(false);
        qelripmonitor::HotFolderLock().Release();
        return;
    }
    // Watched by one monitor only, whatever its queue folder.
    const QString folder = m_Preferences->GetHotFolderDir().absolutePath();
    auto* application = qobject_cast<QtSingleApplication*>(QCoreApplication::instance());
    const QString socket = application ? application->Peer().socketName() : QString();
    QString holder, why;
    if (!qelripmonitor::HotFolderLock().Hold(folder, socket, holder, why)) {
        ActivateHotFolder(false);
        const QString said =
            tr("The hot folder %1 is not watched: %2").arg(QDir::toNativeSeparators(folder), why);
        qWarning("qelRipMonitor: %s", qPrintable(said));
        ui->statusBar->showMessage(said);
        return;
    }
    ActivateHotFolder(true);
}

void qelRipMonitorMainWindow::SetQueueActive(bool active)
{
    if (active) {
        ui->queue_reason_ctrl->clear();
        ui->queue_reason_ctrl->hide();
        m_Queue->Start();
    } else {
        m_Queue->Stop();
    }
    ui->actionStart->setEnabled(!active);
    ui->actionStop->setEnabled(active);
}

QString qelRipMonitorMainWindow::RowText(int row, int column) const
{
    return m_Queue->Text(row, column);
}

void qelRipMonitorMainWindow::OnHandleMessage(const QString& message)
{
    qelripmonitor::TMonitorMessage parsed;
    if (!qelripmonitor::ParseMonitorMessage(message, parsed))
        return;
    QFile job(parsed.jobFile);
    if (!job.open(QIODevice::ReadOnly)) {
        // A start checks its files before it hands them over: this one went
        // meanwhile, or another user's start sent it. Said where the user
        // looks.
        const QString why = tr("Not queued %1: the ticket cannot be read (%2)")
                                .arg(QDir::toNativeSeparators(parsed.jobFile), job.errorString());
        qInfo("qelRipMonitor: %s", qPrintable(why));
        ui->statusBar->showMessage(why);
        return;
    }
    job.close();
    if (!parsed.print && m_Queue)
        OnAddJob(parsed.jobFile, parsed.ripSettingsFile, parsed.outputFile, parsed.flags);
}

void qelRipMonitorMainWindow::OnAddJob(const QString& jobFile, const QString& ripSettingsFile,
                                       const QString& outputFile, const QString& jobFlags)
{
    AddJob(jobFile, ripSettingsFile, outputFile, jobFlags, false);
}

void qelRipMonitorMainWindow::AddJob(const QString& jobFile, const QString& ripSettingsFile,
                                     const QString& outputFile, const QString& jobFlags, bool fromHotFolder)
{
    for (const QString& name : {jobFile, ripSettingsFile, outputFile}) {
        if (const QString fault = qelripmonitor::ControlCharacterFault(name); !fault.isEmpty()) {
            const QString why =
                tr("Not queued %1: %2")
                    .arg(qelripmonitor::ShownName(QDir::toNativeSeparators(jobFile)),
                         name == jobFile ? fault : qelripmonitor::ShownName(name) + ": " + fault);
            qWarning("qelRipMonitor: %s", qPrintable(why));
            ui->statusBar->showMessage(why);
            return;
        }
    }
    try {
        QNQueueItem item;
        item.SetJobFileName(QDir::toNativeSeparators(jobFile));
        item.m_RipSettingsFileName = QDir::toNativeSeparators(ripSettingsFile);
        item.m_OutputFileName = QDir::toNativeSeparators(outputFile);
        item.m_Flags = jobFlags;
        item.m_FromHotFolder = fromHotFolder;
        m_Queue->Add(&item);
    } catch (const std::exception& e) {
        qWarning("qelRipMonitor: %s is not queued: %s", qPrintable(jobFile), e.what());
        ui->statusBar->showMessage(
            tr("Not queued %1: %2").arg(QDir::toNativeSeparators(jobFile), QString::fromLocal8Bit(e.what())));
    }
}

void qelRipMonitorMainWindow::OnHotFolderFile(const QString& path)
{
    m_Intake->Offer(path);
}

void qelRipMonitorMainWindow::OnHotFolderRefused(const QString& path, const QString& reason)
{
    ui->statusBar->showMessage(
        tr("Refused %1: %2").arg(qelripmonitor::ShownName(QDir::toNativeSeparators(path)), reason));
}

void qelRipMonitorMainWindow::OnQueueStatusChanged(int status)
{
    ui->queue_status_ctrl->setText(status == 1   ? tr("Queue is active")
                                   : status == 0 ? tr("Queue is inactive")
                                                 : QString());
}

void qelRipMonitorMainWindow::OnShowProgress()
{
    ui->rip_progress_ctrl->show();
}

void qelRipMonitorMainWindow::OnHideProgress()
{
    ui->rip_progress_ctrl->hide();
}

void qelRipMonitorMainWindow::OnConversionDone(int)
{
    ui->rip_progress_ctrl->reset();
}

void qelRipMonitorMainWindow::OnStartJob(const QString& ticket)
{
    ui->current_job_label_ctrl->setText(QFileInfo(ticket).completeBaseName());
    ui->current_job_label_ctrl->show();
}

void qelRipMonitorMainWindow::OnEndJob()
{
    ui->current_job_label_ctrl->setText(QStringLiteral(" "));
    ui->current_job_label_ctrl->hide();
}

void qelRipMonitorMainWindow::OnDeleteJob()
{
    emit remove(ui->queue_tree_ctrl->selectionModel());
}

void qelRipMonitorMainWindow::OnCancelJob()
{
    emit kill(ui->queue_tree_ctrl->selectionModel());
}

void qelRipMonitorMainWindow::OnRestartJob()
{
    emit restart(ui->queue_tree_ctrl->selectionModel());
}

void qelRipMonitorMainWindow::on_actionStart_triggered()
{
    SetQueueActive(true);
}

void qelRipMonitorMainWindow::on_actionStop_triggered()
{
    SetQueueActive(false);
}

void qelRipMonitorMainWindow::on_actionOpen_triggered()
{
    const QStringList files =
        gFileChooser
            ? gFileChooser(this)
            : QFileDialog::getOpenFileNames(this, tr("Open"), QStringLiteral("."), tr("Images(*.xml *.xjb)"));
    for (const QString& file : files)
        OnAddJob(file, QString(), QString(), QString());
}

void qelRipMonitorMainWindow::on_actionPreferences_triggered()
{
    const bool wasActive = m_Preferences->GetHotFolderActive();
    const QString oldFolder = m_Preferences->GetHotFolderDir().absolutePath();
    ActivateHotFolder(false);
    QPreferencesDlg dialog(this);
    if (dialog.exec() != QDialog::Accepted) {
        if (wasActive)
            ApplyHotFolderPreference();
        return;
    }
    if (m_Preferences->Load(QFileInfo(qelripmonitor::PreferencesFile())) != 0) {
        qWarning("qelRipMonitor: the preferences cannot be read again; the hot folder stays stopped");
        return;
    }
    m_Preferences->Parse();
    m_Queue->SetHotFolderOutputFolder(m_Preferences->GetOutputFolder());
    m_Queue->SetHotFolderSourceFolders(m_Preferences->HotFolderSourceFolders());
    m_Intake->SetMaxTicketBytes(m_Preferences->MaxTicketBytes());
    m_Queue->SetHotFolderMaxTicketBytes(m_Preferences->MaxTicketBytes());
    m_Intake->SetHotFolder(m_Preferences->GetHotFolderDir().absolutePath());
    if (m_Preferences->GetHotFolderDir().absolutePath() != oldFolder) {
        if (m_HotFolder)
            qelripmonitor::Utilities().DisposeHotFolder(m_HotFolder);
        m_HotFolder = nullptr;
        CreateHotFolder();
    }
    ApplyHotFolderPreference();
}

void qelRipMonitorMainWindow::on_actionQuit_triggered()
{
    // As the window's close: a running job is only given up on a yes.
    close();
}

void qelRipMonitorMainWindow::on_actionAbout_triggered()
{
    QNAboutDlg about(this);
    about.exec();
}

QMenu* qelRipMonitorMainWindow::BuildContextMenu()
{
    QItemSelectionModel* selection = ui->queue_tree_ctrl->selectionModel();
    if (!selection->hasSelection())
        return nullptr;
    QModelIndexList rows = selection->selectedRows();
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QStringList statuses;
    for (const QModelIndex& index : rows)
        statuses.append(RowText(index.row(), QNQueue::kColState));
    const QString current = RowText(ui->queue_tree_ctrl->currentIndex().row(), QNQueue::kColState);
    const qelripmonitor::TContextCommands commands = qelripmonitor::DecideContextCommands(statuses, current);

    auto* menu = new QMenu(ui->queue_tree_ctrl);
#ifdef __APPLE__
    const QString reveal = QStringLiteral("Reveal in Finder");
#else
    const QString reveal = QStringLiteral("Show in folder");
#endif
    connect(menu->addAction(reveal), &QAction::triggered, this, &qelRipMonitorMainWindow::OnRevealInFinder);
    connect(menu->addAction(QStringLiteral("Copy message")), &QAction::triggered, this,
            &qelRipMonitorMainWindow::OnCopyMessage);
    menu->addSeparator();
    QAction* remove = menu->addAction(QStringLiteral("Delete"));
    remove->setEnabled(commands.deleteEnabled);
    connect(remove, &QAction::triggered, this, &qelRipMonitorMainWindow::OnDeleteJob);
    if (commands.restart)
        connect(menu->addAction(QStringLiteral("Restart")), &QAction::triggered, this,
                &qelRipMonitorMainWindow::OnRestartJob);
    if (commands.cancel)
        connect(menu->addAction(QStringLiteral("Cancel")), &QAction::triggered, this,
                &qelRipMonitorMainWindow::OnCancelJob);
    return menu;
}

void qelRipMonitorMainWindow::on_queue_tree_ctrl_customContextMenuRequested(const QPoint& pos)
{
    std::unique_ptr<QMenu> menu(BuildContextMenu());
    if (menu)
        menu->exec(ui->queue_tree_ctrl->viewport()->mapToGlobal(pos));
}

void qelRipMonitorMainWindow::OnRevealInFinder()
{
    QItemSelectionModel* selection = ui->queue_tree_ctrl->selectionModel();
    if (!selection->hasSelection())
        return;
    int lowest = -1;
    for (const QModelIndex& index : selection->selectedRows())
        if (lowest < 0 || index.row() < lowest)
            lowest = index.row();
    // The path is one argument of the program, never part of a command
    // line or script, so no character in it can change what runs.
    const QString folder = QFileInfo(RowText(lowest, QNQueue::kColFileName)).absolutePath();
    if (!QProcess::startDetached(gRevealProgram, {folder}))
        qWarning("qelRipMonitor: %s cannot be started to show %s", qPrintable(gRevealProgram),
                 qPrintable(folder));
}

void qelRipMonitorMainWindow::OnCopyMessage()
{
    QModelIndexList rows = ui->queue_tree_ctrl->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QStringList messages;
    for (const QModelIndex& index : rows)
        messages.append(RowText(index.row(), QNQueue::kColMessage));
    QGuiApplication::clipboard()->setText(messages.join('\n'));
}

void qelRipMonitorMainWindow::on_queue_tree_ctrl_doubleClicked(const QModelIndex& index)
{
    const QString status = RowText(index.row(), QNQueue::kColState);
    if (!StatusIn(status, {kStrStatusCompleted, kStrStatusError, kStrStatusCancelled, kStrStatusInvalid}))
        return;
    QMessageBox box(QMessageBox::Critical, windowTitle(), RowText(index.row(), QNQueue::kColMessage),
                    QMessageBox::Ok, this);
    box.exec();
}

void qelRipMonitorMainWindow::ShowPicture(const QString& file)
{
    if (!QFileInfo::exists(file))
        return;
    const QPixmap picture(file);
    if (!picture.isNull())
        ui->queue_picture_ctrl->setPixmap(picture);
}

void qelRipMonitorMainWindow::treeSelectionChanged(const QItemSelection&, const QItemSelection&)
{
    ShowSelectedPreview(true);
}

void qelRipMonitorMainWindow::ShowSelectedPreview(bool makeMissing)
{
    QItemSelectionModel* selection = ui->queue_tree_ctrl->selectionModel();
    if (!selection->hasSelection())
        return;
    if (selection->selectedRows().size() >= 2) {
        if (!makeMissing)
            return;
        ui->queue_picture_ctrl->setScaledContents(true);
        ui->queue_picture_ctrl->setPixmap(QPixmap(kProgramPicture));
        return;
    }
    ui->queue_picture_ctrl->clear();
    ui->queue_picture_ctrl->setScaledContents(false);
    const int row = ui->queue_tree_ctrl->currentIndex().row();
    if (!StatusIn(RowText(row, QNQueue::kColState), {kStrStatusCompleted, kStrStatusWaiting}))
        return;
    const QString jobFile = RowText(row, QNQueue::kColFileName);
    const QString settingsFile = RowText(row, QNQueue::kColRipSettings);
    const QString previewFile = RowText(row, QNQueue::kColPreview);
    if (!previewFile.isEmpty()) {
        ShowPicture(previewFile);
        return;
    }
    if (!makeMissing)
        return;
    QString unused;
    m_Queue->GetJobPreview(jobFile, settingsFile, unused, this,
                           SLOT(OnPreviewFinished(QPreviewThread*, QString, QString)));
}

void qelRipMonitorMainWindow::OnPreviewFinished(QPreviewThread* thread, const QString&,
                                                const QString& previewPath)
{
    QMutexLocker lock(&m_PreviewMutex);
    ShowPicture(previewPath);
    if (thread)
        disconnect(thread,
                   SIGNAL(previewFinished(QPreviewThread*, QString, QString, QString)),
                   this, SLOT(OnPreviewFinished(QPreviewThread*, QString, QString)));
}

void qelRipMonitorMainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    event->acceptProposedAction();
}

void qelRipMonitorMainWindow::dropEvent(QDropEvent* event)
{
    for (const QUrl& url : event->mimeData()->urls()) {
        const QString path = url.path();
        const int dot = path.lastIndexOf(QLatin1Char('.'));
        const QString suffix = dot < 0 ? QString() : path.mid(dot + 1);
        if (suffix == QLatin1String("xml") || suffix == QLatin1String("XML") ||
            suffix == QLatin1String("xjb") || suffix == QLatin1String("XJB"))
            OnAddJob(QDir::toNativeSeparators(url.toLocalFile()), QString(), QString(), QString());
    }
    event->acceptProposedAction();
}

void qelRipMonitorMainWindow::closeEvent(QCloseEvent* event)
{
    // A close asked while the question below is open (the end of the
    // monitor asked by a signal) waits for its answer.
    if (m_Closing) {
        event->ignore();
        return;
    }
    SetQueueActive(false);
    if (!m_Queue->Worker().isRunning()) {
        emit exitApp();
        event->accept();
        return;
    }
    bool end = m_EndRequested;
    if (!end) {
        QMessageBox box(QMessageBox::Question, windowTitle(), tr("Exit?"),
                        QMessageBox::Ok | QMessageBox::Cancel, this);
        box.setInformativeText(tr("All your jobs in process will be cancelled."));
        box.setDefaultButton(QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        m_Closing = true;
        end = box.exec() == QMessageBox::Ok || m_EndRequested;
        m_Closing = false;
    }
    if (end) {
        EndRunningJob();
        emit exitApp();
        event->accept();
        return;
    }
    event->ignore();
    SetQueueActive(true);
}

void qelRipMonitorMainWindow::EndRunningJob()
{
    m_Queue->Abort();
    qelripmonitor::WaitEnded(&m_Queue->Worker());
    // The worker's last reports wait in the queue's event list; the
    // window's closing ends the event loop before it would reach them,
    // and the queue file would keep the job as Running.
    QCoreApplication::sendPostedEvents(m_Queue);
}

void qelRipMonitorMainWindow::OnEndRequested()
{
    m_EndRequested = true;
    // A question, dialog or menu open now is dismissed: the monitor ends
    // without waiting for an answer nobody may give.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget == this || !widget->isVisible())
            continue;
        if (auto* dialog = qobject_cast<QDialog*>(widget))
            dialog->reject();
        else
            widget->close();
    }
    close();
}

void qelRipMonitorMainWindow::OnExitApp()
{
    ui->rip_progress_ctrl->hide();
    ui->rip_progress_ctrl->repaint();
    ui->current_job_label_ctrl->setText(QString());
    ui->current_job_label_ctrl->setText(tr("Closing pending jobs..."));
    ui->current_job_label_ctrl->repaint();
    close();
}

// The monitor's window on a display: after start over a restored queue, the
// context menu of each selection, drops of tickets, open, preferences and
// about, a scripted job's progress, the reveal command, and closing with a
// job running. The modal boxes are answered by a timer once they show.

#include "MainWindowFixture.h"
#include "QNAboutDlg.h"
#include "QPreferencesDlg.h"
#include "Ui_QNAboutDlg.h"
#include "Ui_QPreferencesDlg.h"

#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QMimeData>
#include <QStandardItemModel>
#include <QTimer>
#include <QUrl>

#include <fstream>

namespace {

using monitortest::AnswerModal;

class MainWindowGuiTest : public monitortest::MainWindowTest {
protected:
    // Writes a queue file with one job a status (the queue keeps them as
    // they are stored).
    void Restore(const QStringList& statuses)
    {
        QNQueue queue(Path("rm00.xml"));
        for (int i = 0; i < statuses.size(); ++i) {
            QNQueueItem item = Item(Ticket("job" + std::to_string(i) + ".xml"));
            queue.Add(&item);
            queue.Update(QNQueue::kColId, queue.Text(i, QNQueue::kColId), QNQueue::kColState, statuses[i]);
        }
        ASSERT_EQ(queue.Serialize(), 0);
    }
    void Select(const std::vector<int>& rows)
    {
        // As a click does: the current index first, then the selection.
        QItemSelectionModel* selection = Form().queue_tree_ctrl->selectionModel();
        selection->clearSelection();
        selection->setCurrentIndex(Queue().GetModel()->index(rows.front(), QNQueue::kColState),
                                   QItemSelectionModel::NoUpdate);
        for (int row : rows)
            selection->select(Queue().GetModel()->index(row, QNQueue::kColState),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

TEST_F(MainWindowGuiTest, AfterStartOverARestoredQueue)
{
    Restore({"Completed", "Waiting"});
    Open(1);
    EXPECT_EQ(window->windowTitle(), "qelRipMonitor");
    EXPECT_EQ(window->size(), QSize(661, 550));
    ASSERT_EQ(Queue().Count(), 2);
    EXPECT_EQ(Form().queue_status_ctrl->text(), "Queue is active");
    EXPECT_FALSE(Form().actionStart->isEnabled());
    EXPECT_TRUE(Form().actionStop->isEnabled());
    EXPECT_FALSE(Form().rip_progress_ctrl->isVisible());
    EXPECT_EQ(Form().queue_tree_ctrl->currentIndex(), Queue().GetModel()->index(0, QNQueue::kColState));
    EXPECT_TRUE(Form().queue_tree_ctrl->selectionModel()->isRowSelected(0, QModelIndex()));
    const QHeaderView* header = Form().queue_tree_ctrl->header();
    for (int column = 0; column < QNQueue::kColumnCount; ++column) {
        const bool shown = column == QNQueue::kColState || column == QNQueue::kColName ||
                           column == QNQueue::kColStart || column == QNQueue::kColEnd ||
                           column == QNQueue::kColMessage;
        EXPECT_EQ(!header->isSectionHidden(column), shown) << column;
    }
    EXPECT_EQ(header->sectionSize(QNQueue::kColState), 100);
    // The message, the last column, takes what the other columns leave of
    // the list's width.
    EXPECT_EQ(header->length(), Form().queue_tree_ctrl->viewport()->width());
    EXPECT_EQ(header->sectionViewportPosition(QNQueue::kColMessage) +
                  header->sectionSize(QNQueue::kColMessage),
              Form().queue_tree_ctrl->viewport()->width());
    EXPECT_GT(header->sectionSize(QNQueue::kColMessage), header->sectionSize(QNQueue::kColState));
    EXPECT_EQ(Form().menuFile->title(), "File");
    EXPECT_EQ(Form().actionOpen->shortcut(), QKeySequence("Ctrl+O"));
    EXPECT_EQ(Form().actionPreferences->shortcut(), QKeySequence("Ctrl+F"));

    Form().actionStop->trigger();
    EXPECT_EQ(Form().queue_status_ctrl->text(), "Queue is inactive");
    EXPECT_TRUE(Form().actionStart->isEnabled());
    EXPECT_FALSE(Form().actionStop->isEnabled());
    EXPECT_FALSE(Queue().isActive());
}

TEST_F(MainWindowGuiTest, AfterAnUncleanExitTheQueueStartsStopped)
{
    Restore({"Waiting"});
    Open(0);
    EXPECT_EQ(Form().queue_status_ctrl->text(), "Queue is inactive");
    EXPECT_TRUE(Form().actionStart->isEnabled());
    EXPECT_FALSE(Form().actionStop->isEnabled());
    EXPECT_FALSE(Queue().isActive());
}

TEST_F(MainWindowGuiTest, ContextMenusForEachSelection)
{
    const QStringList statuses = {"Running",   "Cancelled", "Cancelled", "Waiting",
                                  "Completed", "error",     "Invalid",   "Odd"};
    Restore(statuses);
    Open(0);
    // The queue file keeps only known statuses: another text is set here;
    // a row left running restores as an error, so a running one is too.
    Queue().Update(QNQueue::kColId, Queue().Text(7, QNQueue::kColId), QNQueue::kColState, "Odd");
    Queue().Update(QNQueue::kColId, Queue().Text(0, QNQueue::kColId), QNQueue::kColState, "Running");
    struct TCase {
        std::vector<int> rows;
        QStringList entries; // after "Show in folder", "Copy message" and the separator
        bool deleteEnabled;
    };
    // Each command only where it suits every selected row.
    const TCase cases[] = {
        {{0}, {"Delete", "Cancel"}, false},
        {{1}, {"Delete", "Restart"}, true},
        {{3}, {"Delete"}, true},
        {{4}, {"Delete"}, true},
        {{5}, {"Delete", "Restart"}, true},
        {{6}, {"Delete"}, true},
        {{7}, {"Delete"}, false},
        {{1, 2}, {"Delete", "Restart"}, true},
        {{1, 5}, {"Delete", "Restart"}, true},
        {{1, 3}, {"Delete"}, true},
        {{1, 4}, {"Delete"}, true},
        {{0, 1}, {"Delete"}, false},
        {{0, 3}, {"Delete"}, false},
        {{3, 4}, {"Delete"}, true},
        {{4, 5}, {"Delete"}, true},
        {{6, 7}, {"Delete"}, false},
    };
    for (const TCase& c : cases) {
        Select(c.rows);
        std::unique_ptr<QMenu> menu(window->BuildContextMenu());
        ASSERT_TRUE(menu);
        const QList<QAction*> actions = menu->actions();
        ASSERT_GE(actions.size(), 4);
        EXPECT_EQ(actions[0]->text(), "Show in folder");
        EXPECT_TRUE(actions[0]->isEnabled());
        EXPECT_EQ(actions[1]->text(), "Copy message");
        EXPECT_TRUE(actions[1]->isEnabled());
        EXPECT_TRUE(actions[2]->isSeparator());
        QStringList entries;
        for (int i = 3; i < actions.size(); ++i)
            entries.append(actions[i]->text());
        EXPECT_EQ(entries, c.entries) << c.rows.front() << " of " << c.rows.size();
        EXPECT_EQ(actions[3]->isEnabled(), c.deleteEnabled) << c.rows.front() << " of " << c.rows.size();
    }
    Form().queue_tree_ctrl->selectionModel()->clearSelection();
    EXPECT_EQ(window->BuildContextMenu(), nullptr);

    // Copy message puts the selected rows' messages on the clipboard, whole.
    const QString longMessage = "Refused: the source design.tif of the ticket is no image the engine reads, "
                                "and nothing of it was written";
    Queue().Update(QNQueue::kColId, Queue().Text(5, QNQueue::kColId), QNQueue::kColMessage, longMessage);
    Queue().Update(QNQueue::kColId, Queue().Text(6, QNQueue::kColId), QNQueue::kColMessage, "second");
    Select({5, 6});
    std::unique_ptr<QMenu> copy(window->BuildContextMenu());
    copy->actions()[1]->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), longMessage + "\nsecond");

    // Delete on two Completed-like rows removes them.
    Select({4});
    std::unique_ptr<QMenu> menu(window->BuildContextMenu());
    menu->actions()[3]->trigger();
    EXPECT_EQ(Queue().Count(), int(statuses.size()) - 1);
}

TEST_F(MainWindowGuiTest, ThePictureFollowsTheSelection)
{
    Restore({"Waiting", "Completed", "Waiting"});
    Open(0);
    Queue().Update(QNQueue::kColId, Queue().Text(2, QNQueue::kColId), QNQueue::kColState, "Running");
    const auto picture = [&] { return Form().queue_picture_ctrl->pixmap(Qt::ReturnByValue); };
    // Row 0 is selected at start: its preview is asked for and its path
    // lands in the row. The scripted engine's bytes are no image, so the
    // picture stays empty.
    ASSERT_TRUE(monitortest::WaitFor([&] { return !Queue().Text(0, QNQueue::kColPreview).isEmpty(); }));
    EXPECT_GE(monitortest::FakeState().previews, 1);
    EXPECT_TRUE(picture().isNull());

    // A row with a readable preview shows it unscaled.
    QImage preview(128, 128, QImage::Format_RGB32);
    preview.fill(Qt::red);
    ASSERT_TRUE(preview.save(Path("one_128x128.png")));
    Queue().Update(QNQueue::kColId, Queue().Text(1, QNQueue::kColId), QNQueue::kColPreview,
                   Path("one_128x128.png"));
    Select({1});
    EXPECT_EQ(picture().size(), QSize(128, 128));
    EXPECT_FALSE(Form().queue_picture_ctrl->hasScaledContents());

    // Several rows: the program's picture, scaled.
    Select({0, 1});
    EXPECT_FALSE(picture().isNull());
    EXPECT_TRUE(Form().queue_picture_ctrl->hasScaledContents());

    // A running row: nothing.
    Select({2});
    EXPECT_TRUE(picture().isNull());

    // The selected row's job writes its preview and ends, as the worker
    // reports them: the picture shows without another click.
    QImage written(128, 128, QImage::Format_RGB32);
    written.fill(Qt::green);
    ASSERT_TRUE(written.save(Path("two_128x128.png")));
    const QString id = Queue().Text(2, QNQueue::kColId);
    Queue().Update(QNQueue::kColId, id, QNQueue::kColPreview, Path("two_128x128.png"));
    Queue().Update(QNQueue::kColId, id, QNQueue::kColState, "Completed");
    ASSERT_EQ(picture().size(), QSize(128, 128));
    EXPECT_EQ(picture().toImage().pixelColor(64, 64), QColor(Qt::green));

    // A Restart of the selected row, which failed without a preview: the
    // pane shows the preview its run writes.
    Queue().Update(QNQueue::kColId, id, QNQueue::kColState, "error");
    Queue().Update(QNQueue::kColId, id, QNQueue::kColPreview, "");
    Select({1});
    Select({2});
    EXPECT_TRUE(picture().isNull());
    Queue().Update(QNQueue::kColId, id, QNQueue::kColState, "Waiting");
    Queue().Update(QNQueue::kColId, id, QNQueue::kColState, "Running");
    EXPECT_TRUE(picture().isNull());
    Queue().Update(QNQueue::kColId, id, QNQueue::kColPreview, Path("two_128x128.png"));
    Queue().Update(QNQueue::kColId, id, QNQueue::kColState, "Completed");
    EXPECT_EQ(picture().size(), QSize(128, 128));
}

// A ticket handed over that the running monitor cannot queue (it went after
// the start checked it) is said in the status line, drawn whole.
TEST_F(MainWindowGuiTest, AHandedOverTicketThatCannotBeQueuedIsShownInTheStatusLine)
{
    Open(1);
    const QString gone = Path("gone.xml");
    window->OnHandleMessage(gone);
    EXPECT_EQ(Queue().Count(), 0);
    const QString said = "Not queued " + gone + ": the ticket cannot be read (No such file or directory)";
    EXPECT_EQ(Form().statusBar->currentMessage(), said);
    EXPECT_TRUE(Form().statusBar->isVisible());
    window->resize(QFontMetrics(Form().statusBar->font()).horizontalAdvance(said) + 80, window->height());
    ASSERT_TRUE(monitortest::WaitFor([&] {
        return Form().statusBar->width() > QFontMetrics(Form().statusBar->font()).horizontalAdvance(said);
    }));
}

TEST_F(MainWindowGuiTest, DropsOfTickets)
{
    Open(0);
    const QString upper = Ticket("job.XJB");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(upper), QUrl::fromLocalFile(Ticket("job.Xjb")),
                  QUrl::fromLocalFile(Ticket("notes.txt")), QUrl::fromLocalFile(Ticket("b.xml"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    ASSERT_EQ(Queue().Count(), 2);
    EXPECT_EQ(Queue().Text(0, QNQueue::kColFileName), QDir::toNativeSeparators(upper));
    EXPECT_EQ(Queue().Text(1, QNQueue::kColName), "b.xml");

    QMimeData other;
    other.setUrls({QUrl::fromLocalFile(Ticket("only.txt"))});
    QDragEnterEvent enterAgain(QPoint(10, 10), Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enterAgain);
    QDropEvent ignored(QPointF(10, 10), Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &ignored);
    EXPECT_TRUE(ignored.isAccepted()) << "a drop is accepted even when it queues nothing";
    EXPECT_EQ(Queue().Count(), 2);
}

TEST_F(MainWindowGuiTest, OpenPreferencesAndAbout)
{
    qelripmonitor::InitFolders();
    QRmPreferences stored;
    stored.SetCpuUsage(999);
    stored.SetMaxMem(512);
    ASSERT_EQ(stored.Save(QFileInfo(qelripmonitor::PreferencesFile())), 0);
    Open(0);

    const QStringList chosen = {Ticket("one.xml"), Ticket("two.xjb")};
    qelRipMonitorMainWindow::SetFileChooser([&](QWidget*) { return chosen; });
    Form().actionOpen->trigger();
    ASSERT_EQ(Queue().Count(), 2);
    EXPECT_EQ(Queue().Text(0, QNQueue::kColName), "one.xml");
    EXPECT_EQ(Queue().Text(1, QNQueue::kColName), "two.xjb");

    int shownThreads = -1;
    int maximum = -2;
    AnswerModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QPreferencesDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        shownThreads = dialog->Form().spin_cpu_ctrl->value();
        maximum = dialog->Form().spin_cpu_ctrl->maximum();
        dialog->reject();
    });
    Form().actionPreferences->trigger();
    EXPECT_EQ(shownThreads, maximum) << "a stored count beyond the box's range shows clamped";
    EXPECT_LT(maximum, 999);

    QString monitorVersion, engineVersion, title;
    AnswerModal([&](QWidget* modal) {
        auto* about = qobject_cast<QNAboutDlg*>(modal);
        ASSERT_NE(about, nullptr);
        title = about->windowTitle();
        monitorVersion = about->Form().label_qelRipMonitor_Version->text();
        engineVersion = about->Form().label_qelRipEngine_Version->text();
        about->Form().close_button_ctrl->click();
    });
    Form().actionAbout->trigger();
    EXPECT_EQ(title, "About");
    EXPECT_EQ(monitorVersion, "v01.02.03");
    EXPECT_EQ(engineVersion, "v2.4.0.17");
}

TEST_F(MainWindowGuiTest, TheProgressOfAScriptedJob)
{
    Open(0);
    window->OnAddJob(Ticket("paged.xml", "pages=\"3\" slow=\"2\" output=\"paged.tif\""), "", "", "");
    bool progressSeen = false;
    bool labelSeen = false;
    Form().actionStart->trigger();
    ASSERT_TRUE(monitortest::WaitFor([&] {
        progressSeen = progressSeen || Form().rip_progress_ctrl->isVisible();
        labelSeen = labelSeen || (Form().current_job_label_ctrl->isVisible() &&
                                  Form().current_job_label_ctrl->text() == "paged");
        return Queue().Text(0, QNQueue::kColState) == kStrStatusCompleted;
    }));
    EXPECT_TRUE(progressSeen);
    EXPECT_TRUE(labelSeen);
    ASSERT_TRUE(monitortest::WaitFor([&] {
        return !Form().rip_progress_ctrl->isVisible() && !Form().current_job_label_ctrl->isVisible();
    }));
}

TEST_F(MainWindowGuiTest, RevealAndDoubleClick)
{
    Restore({"Completed", "Waiting"});
    Open(0);
    const std::string record = dir / "revealed.txt";
    const std::string script =
        dir.write("reveal.sh", "#!/bin/sh\nprintf '%s|%d' \"$1\" \"$#\" > '" + record + "'\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    qelRipMonitorMainWindow::SetRevealProgram(QString::fromStdString(script));

    // A folder with a quote, a blank and a shell's special characters.
    const QString odd = Ticket("we\"ird $(touch x); `id`/job.xml");
    window->OnAddJob(odd, "", "", "");
    Select({2});
    window->OnRevealInFinder();
    ASSERT_TRUE(monitortest::WaitFor([&] { return std::filesystem::exists(record); }));
    ASSERT_TRUE(monitortest::WaitFor([&] { return !qeltest::TempDir::read(record).empty(); }));
    EXPECT_EQ(qeltest::TempDir::read(record), QFileInfo(odd).absolutePath().toStdString() + "|1");

    // Double click: the message of a finished row, nothing for a waiting one.
    Queue().Update(QNQueue::kColId, Queue().Text(0, QNQueue::kColId), QNQueue::kColMessage, "it went well");
    QString shown;
    AnswerModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        shown = box->text();
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        box->accept();
    });
    QMetaObject::invokeMethod(Form().queue_tree_ctrl, "doubleClicked",
                              Q_ARG(QModelIndex, Queue().GetModel()->index(0, QNQueue::kColState)));
    EXPECT_EQ(shown, "it went well");
    QMetaObject::invokeMethod(Form().queue_tree_ctrl, "doubleClicked",
                              Q_ARG(QModelIndex, Queue().GetModel()->index(1, QNQueue::kColState)));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(MainWindowGuiTest, ClosingWithARunningJob)
{
    Open(1);
    window->OnAddJob(Ticket("long.xml", "slow=\"60\""), "", "", "");
    ASSERT_TRUE(monitortest::WaitFor([&] { return Queue().Worker().isRunning(); }));

    QString question, informative;
    AnswerModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        question = box->text();
        informative = box->informativeText();
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Cancel));
        box->button(QMessageBox::Cancel)->click();
    });
    Form().actionStop->trigger();
    EXPECT_FALSE(window->close());
    EXPECT_EQ(question, "Exit?");
    EXPECT_EQ(informative, "All your jobs in process will be cancelled.");
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(Queue().isActive()) << "cancelled, the queue is active even though it was stopped";
    EXPECT_TRUE(Form().actionStop->isEnabled());

    AnswerModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(Queue().Worker().isRunning());
    EXPECT_NE(Queue().Text(0, QNQueue::kColState), kStrStatusRunning) << "the job's end is recorded";
    QFile queueFile(Path("rm00.xml"));
    ASSERT_TRUE(queueFile.open(QIODevice::ReadOnly));
    EXPECT_FALSE(queueFile.readAll().contains(">Running<"));
    EXPECT_GE(monitortest::FakeState().aborts, 1);
    EXPECT_EQ(Form().current_job_label_ctrl->text(), "Closing pending jobs...");

    // The job's row says it was interrupted, in the window and the file.
    EXPECT_EQ(Queue().Text(0, QNQueue::kColState), kStrStatusError);
    EXPECT_EQ(Queue().Text(0, QNQueue::kColMessage),
              "Interrupted: the monitor was ended while the job ran; restart it to run it again");

    // Without a running job the window closes at once, without a question.
    window.reset();
    Open(0);
    EXPECT_TRUE(window->close());
}

// The end asked by SIGTERM or SIGINT: no question, the running job
// interrupted and its row saying so once the worker is back, the queue
// saved; a question or dialog open then is dismissed.
TEST_F(MainWindowGuiTest, TheEndAskedBySignalEndsTheMonitorAsQuitDoesWithoutAQuestion)
{
    Open(1);
    window->OnAddJob(Ticket("long.xml", "slow=\"60\""), "", "", "");
    ASSERT_TRUE(monitortest::WaitFor([&] { return Queue().Worker().isRunning(); }));
    // Any box that shows meanwhile is noted and closed.
    QStringList asked;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            asked << modal->windowTitle();
            modal->close();
        }
    });
    watch.start(20);
    window->OnEndRequested();
    watch.stop();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(asked.isEmpty()) << asked.join(", ").toStdString();
    EXPECT_FALSE(Queue().Worker().isRunning());
    EXPECT_EQ(Queue().Text(0, QNQueue::kColState), kStrStatusError);
    const QString interrupted =
        "Interrupted: the monitor was ended while the job ran; restart it to run it again";
    EXPECT_EQ(Queue().Text(0, QNQueue::kColMessage), interrupted);
    QFile queueFile(Path("rm00.xml"));
    ASSERT_TRUE(queueFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(queueFile.readAll().contains("<Message>" + interrupted.toUtf8() + "</Message>"));
    QApplication::processEvents();
    window.reset();

    // Asked while the close's question is open: the question goes and the
    // monitor ends.
    Open(1);
    window->OnAddJob(Ticket("again.xml", "slow=\"60\""), "", "", "");
    ASSERT_TRUE(monitortest::WaitFor([&] { return Queue().Worker().isRunning(); }));
    QString question;
    AnswerModal([&](QWidget* modal) {
        question = qobject_cast<QMessageBox*>(modal) ? qobject_cast<QMessageBox*>(modal)->text() : QString();
        window->OnEndRequested();
    });
    EXPECT_TRUE(window->close());
    EXPECT_EQ(question, "Exit?");
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(Queue().Text(0, QNQueue::kColMessage), interrupted);
}

} // namespace

// Tickets put into the hot folder: by suffix, in sub-folders, queued once
// and only when whole, a container cut short refused, the same file again
// not queued twice. The window watches a real hot folder of the utilities
// bundle; the queue stays stopped, so its rows stay Waiting.

#include "MonitorTestSupport.h"
#include "QNHotFolderIntake.h"
#include "QPreferencesDlg.h"
#include "TicketFiles.h"
#include "Ui_QPreferencesDlg.h"
#include "Ui_qelRipMonitorMainWindowClass.h"
#include "qelRipMonitorMainWindow.h"

#include <QDir>
#include <QItemSelectionModel>
#include <QStandardItemModel>
#include <QStatusBar>

#include <fstream>

namespace {

class HotFolderTest : public monitortest::MonitorTest {
protected:
    void SetUp() override
    {
        MonitorTest::SetUp();
        hot = QDir(Path("hot")).absolutePath();
        QDir().mkpath(hot);
        qelripmonitor::InitFolders();
        QRmPreferences preferences;
        preferences.SetHotFolderDir(QDir(hot));
        preferences.SetHotFolderActive(Active());
        ASSERT_EQ(preferences.Save(QFileInfo(qelripmonitor::PreferencesFile())), 0);
        qelRipMonitorMainWindow::SetDefaultLastState(0);
        window = std::make_unique<qelRipMonitorMainWindow>(nullptr, Path("rm00.xml"));
        ASSERT_NE(window->HotFolder(), nullptr);
    }
    void TearDown() override
    {
        window.reset();
        qelRipMonitorMainWindow::SetDefaultLastState(1);
        MonitorTest::TearDown();
    }

    virtual bool Active() const { return true; }
    QNQueue& Queue() { return window->Queue(); }
    QNHotFolderIntake& Intake() { return window->HotFolderIntake(); }
    std::string HotPath(const std::string& child) const { return (hot + "/").toStdString() + child; }
    std::string Put(const std::string& child, const std::string& bytes) const
    {
        std::filesystem::create_directories(std::filesystem::path(HotPath(child)).parent_path());
        std::ofstream(HotPath(child), std::ios::binary) << bytes;
        return HotPath(child);
    }
    QStringList QueuedFiles()
    {
        QStringList files;
        for (int row = 0; row < Queue().Count(); ++row)
            files.append(Queue().Text(row, QNQueue::kColFileName));
        return files;
    }
    // Lets the hot folder scan a few times (its period is 2000 ms).
    static void LetItScan(int milliseconds)
    {
        monitortest::WaitFor([] { return false; }, milliseconds);
    }

    QString hot;
    std::unique_ptr<qelRipMonitorMainWindow> window;
};

TEST_F(HotFolderTest, TicketsBySuffixInSubFolders)
{
    Put("sub/a.XML", monitortest::JobXml());
    Put("sub/deep/b.xjb", monitortest::JobContainer());
    Put("c.Xml", monitortest::JobXml());
    Put("d.txt", "notes");
    Put("e.xjbx", monitortest::JobContainer());
    Put("xjb", monitortest::JobContainer());
    ASSERT_TRUE(monitortest::WaitFor([&] { return Queue().Count() >= 2; }));
    // A ticket written after the others is reported after them.
    const std::string last = Put("last.xml", monitortest::JobXml());
    ASSERT_TRUE(monitortest::WaitFor([&] { return Queue().Count() >= 3; }));
    QStringList files = QueuedFiles();
    files.sort();
    EXPECT_EQ(files, (QStringList{QString::fromStdString(last), QString::fromStdString(HotPath("sub/a.XML")),
                                  QString::fromStdString(HotPath("sub/deep/b.xjb"))}));
    EXPECT_EQ(Queue().Text(0, QNQueue::kColOutput), "");
    EXPECT_EQ(Queue().Text(0, QNQueue::kColFlags), "");
    // Marked as taken from the hot folder, unlike a job the user opens.
    EXPECT_TRUE(Queue().IsFromHotFolder(0));
    window->OnAddJob(QString::fromStdString(last), QString(), QString(), QString());
    EXPECT_FALSE(Queue().IsFromHotFolder(Queue().Count() - 1));
}

TEST_F(HotFolderTest, ATicketWrittenSlowlyIsQueuedOnceWhenWhole)
{
    const std::string ticket = monitortest::JobXml("output=\"slow.tif\"");
    const std::string path = HotPath("slow.xml");
    const size_t third = ticket.size() / 3;
    // Each piece appended by a writer that opens and closes the file, as a
    // copy over a network share does.
    const auto append = [&](const std::string& piece) {
        std::ofstream(path, std::ios::binary | std::ios::app) << piece;
    };
    for (int piece = 0; piece < 2; ++piece) {
        append(ticket.substr(piece * third, third));
        const int offers = Intake().OfferCount();
        // A pause longer than the hot folder's two scans: it reports the
        // half-written file, which waits.
        if (piece == 0)
            ASSERT_TRUE(monitortest::WaitFor([&] { return Intake().OfferCount() > offers; }));
        else
            LetItScan(5000);
        EXPECT_EQ(Queue().Count(), 0);
        EXPECT_EQ(Intake().Pending(), QStringList{QString::fromStdString(path)});
    }
    append(ticket.substr(2 * third));
    ASSERT_TRUE(monitortest::WaitFor([&] { return Queue().Count() == 1; }));
    EXPECT_TRUE(Intake().Pending().isEmpty());
    LetItScan(5000);
    EXPECT_EQ(QueuedFiles(), QStringList{QString::fromStdString(path)});
}

TEST_F(HotFolderTest, AContainerCutShortIsNeverQueued)
{
    Intake().SetRefuseAfter(3000);
    Intake().SetPeriod(500);
    const std::string whole = monitortest::JobContainer();
    const std::string path = Put("cut.xjb", whole.substr(0, whole.size() - 30));
    ASSERT_TRUE(monitortest::WaitFor([&] { return !Intake().Refused().isEmpty(); }));
    EXPECT_EQ(Intake().Refused(), QStringList{QString::fromStdString(path)});
    EXPECT_EQ(Queue().Count(), 0);
    EXPECT_TRUE(
        window->Form().statusBar->currentMessage().startsWith("Refused " + QString::fromStdString(path)))
        << window->Form().statusBar->currentMessage().toStdString();

    // Completed later, the same file is queued after all.
    std::ofstream(path, std::ios::binary) << whole;
    ASSERT_TRUE(monitortest::WaitFor([&] { return Queue().Count() == 1; }));
    EXPECT_TRUE(Intake().Refused().isEmpty());
}

TEST_F(HotFolderTest, TheSameFileDroppedTwiceIsQueuedOnce)
{
    const std::string bytes = monitortest::JobXml();
    const std::string path = Put("twice.xml", bytes);
    ASSERT_TRUE(monitortest::WaitFor([&] { return Queue().Count() == 1; }));
    const auto written = std::filesystem::last_write_time(path);

    // Taken out and dropped again unchanged (same size and time).
    std::filesystem::remove(path);
    LetItScan(4500);
    const int offers = Intake().OfferCount();
    Put("twice.xml", bytes);
    std::filesystem::last_write_time(path, written);
    ASSERT_TRUE(monitortest::WaitFor([&] { return Intake().OfferCount() > offers; }));
    EXPECT_EQ(Queue().Count(), 1);

    // Dropped again changed: queued again.
    std::filesystem::remove(path);
    LetItScan(4500);
    Put("twice.xml", monitortest::JobXml("output=\"other.tif\""));
    ASSERT_TRUE(monitortest::WaitFor([&] { return Queue().Count() == 2; }));
}

TEST_F(HotFolderTest, ARestartDoesNotQueueAgainWhatWasTakenUnchanged)
{
    const std::string kept = Put("kept.xml", monitortest::JobXml());
    const std::string edited = Put("edited.xml", monitortest::JobXml());
    ASSERT_TRUE(monitortest::WaitFor([&] { return Queue().Count() == 2; }));
    // The user deletes one row; its ticket stays in the folder.
    {
        const int row = QueuedFiles().indexOf(QString::fromStdString(kept));
        QItemSelectionModel selection(Queue().GetModel());
        selection.select(Queue().GetModel()->index(row, 0),
                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
        Queue().OnRemove(&selection);
    }
    ASSERT_EQ(QueuedFiles(), QStringList{QString::fromStdString(edited)});

    // The next start: the hot folder reports both tickets again, one of them
    // written again while the monitor was away.
    window.reset();
    std::ofstream(edited, std::ios::binary | std::ios::trunc) << monitortest::JobXml("output=\"new.tif\"");
    window = std::make_unique<qelRipMonitorMainWindow>(nullptr, Path("rm00.xml"));
    ASSERT_EQ(Queue().Count(), 1) << "restored";
    EXPECT_TRUE(Queue().IsFromHotFolder(0)) << "still marked as taken from the hot folder";
    ASSERT_TRUE(monitortest::WaitFor([&] { return Intake().OfferCount() >= 2; }));
    // Only the ticket written again is queued again.
    ASSERT_TRUE(monitortest::WaitFor([&] { return Queue().Count() == 2; }));
    EXPECT_EQ(QueuedFiles(), (QStringList{QString::fromStdString(edited), QString::fromStdString(edited)}));
}

// The intake over the queue alone, without the polling: what the hot
// folder would report, offered by hand.
class HotFolderIntakeTest : public monitortest::MonitorTest {
protected:
    std::unique_ptr<QNHotFolderIntake> IntakeFor(QNQueue& queue)
    {
        return std::make_unique<QNHotFolderIntake>(queue, [&queue](const QString& path) {
            QNQueueItem item = Item(path);
            queue.Add(&item);
        });
    }
};

TEST_F(HotFolderIntakeTest, WhatWasTakenIsKeptWithTheQueueOverARestart)
{
    const QString ticket = QString::fromStdString(dir.write("hot/a.xml", monitortest::JobXml()));
    {
        QNQueue queue(Path("rm00.xml"));
        auto intake = IntakeFor(queue);
        intake->Offer(ticket);
        ASSERT_EQ(queue.Count(), 1);
        intake->Offer(ticket);
        EXPECT_EQ(queue.Count(), 1);
    }
    {
        QNQueue queue(Path("rm00.xml"));
        ASSERT_EQ(queue.Load(), 0);
        ASSERT_EQ(queue.Count(), 1);
        auto intake = IntakeFor(queue);
        intake->Offer(ticket);
        EXPECT_EQ(queue.Count(), 1) << "the restored ticket, unchanged, is not queued again";

        // Its job failed; the same ticket dropped again is queued again.
        queue.Update(QNQueue::kColId, "0", QNQueue::kColState, "Error");
        intake->Offer(ticket);
        ASSERT_EQ(queue.Count(), 2);
        queue.Update(QNQueue::kColId, "1", QNQueue::kColState, "Error");
        ASSERT_EQ(queue.Serialize(), 0);
    }
    QNQueue queue(Path("rm00.xml"));
    ASSERT_EQ(queue.Load(), 0);
    auto intake = IntakeFor(queue);
    intake->Offer(ticket);
    EXPECT_EQ(queue.Count(), 2) << "a failed ticket still in the folder at start is not run again by itself";
    std::ofstream(ticket.toStdString(), std::ios::binary | std::ios::trunc)
        << monitortest::JobXml("output=\"b.tif\"");
    intake->Offer(ticket);
    EXPECT_EQ(queue.Count(), 3) << "changed: queued";
}

class InactiveHotFolderTest : public HotFolderTest {
protected:
    bool Active() const override { return false; }

    // Runs the preferences dialog with the hot folder switched on, in
    // `folder` when one is given, and confirms it.
    void SwitchOn(const QString& folder)
    {
        QPreferencesDlg::SetFolderChooser([folder](QWidget*) { return folder; });
        monitortest::AnswerModal([folder](QWidget* modal) {
            auto* dialog = qobject_cast<QPreferencesDlg*>(modal);
            ASSERT_NE(dialog, nullptr);
            dialog->Form().hotfolderCheckBox->setChecked(true);
            if (!folder.isEmpty())
                dialog->Form().hotFolderPushButton->click();
            dialog->Form().buttonBox->button(QDialogButtonBox::Ok)->click();
        });
        window->Form().actionPreferences->trigger();
        QPreferencesDlg::SetFolderChooser(nullptr);
    }
};

TEST_F(InactiveHotFolderTest, SwitchedOnAndMovedInThePreferences)
{
    Put("a.xml", monitortest::JobXml());
    LetItScan(4500);
    EXPECT_EQ(Intake().OfferCount(), 0) << "a stopped hot folder reports nothing";

    SwitchOn(QString());
    ASSERT_TRUE(monitortest::WaitFor([&] { return Queue().Count() == 1; }));

    // Another folder: its tickets are queued, the first folder's not again.
    const QString other = QDir(Path("other")).absolutePath();
    QDir().mkpath(other);
    std::ofstream((other + "/b.xml").toStdString()) << monitortest::JobXml();
    SwitchOn(other);
    ASSERT_TRUE(monitortest::WaitFor([&] { return Queue().Count() == 2; }));
    EXPECT_EQ(Queue().Text(1, QNQueue::kColFileName), other + "/b.xml");

    // The same folder again keeps what the hot folder already reported.
    const int offers = Intake().OfferCount();
    SwitchOn(other);
    LetItScan(4500);
    EXPECT_EQ(Intake().OfferCount(), offers);
    EXPECT_EQ(Queue().Count(), 2);
}

} // namespace

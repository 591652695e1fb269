/*
 * Runs the queue against real files in a test folder and checks what reaches the disk, what a
 * later load makes of it, and what the rows then show. Several tests work in two steps: one queue
 * in a block of its own writes the file, and after it is destroyed another loads it, so that just
 * the files link the two. Damaged and older files are written by hand, and the copies a failed
 * load sets aside are found by their name. The last test puts the window around the queue and
 * holds a fake back while restored rows are being checked.
 */
#include "MonitorTestSupport.h"

#include "DiskFull.h"
#include "QNHotFolderIntake.h"
#include "TicketFiles.h"
#include "qelRipMonitorMainWindow.h"

#include <cstring>
#include <fstream>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

using monitortest::MonitorTest;
namespace fs = std::filesystem;

namespace {

// Helpers that go around QNQueue, for content it would not write itself: unknown statuses, stray
// comments, repeated elements.
class QueueFile : public MonitorTest {
protected:
    // The path comes from the queue but the bytes from the disk, so a test sees what was saved and
    // not what the rows hold in memory.
    std::string Saved(const QNQueue& queue) const
    {
        return qeltest::TempDir::read(queue.QueueFile().toStdString());
    }
    // Writes the queue file of a fresh run with the given Job elements.
    void WriteQueue(const std::string& jobs) const
    {
        const QString file = qelripmonitor::QueueFile(true);
        // A failed ASSERT leaves this helper alone; the test that called it goes on.
        ASSERT_FALSE(file.isEmpty());
        // The stream is a temporary: it is flushed and closed at the end of the statement, before
        // a queue loads the file.
        std::ofstream(file.toStdString()) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Queue>\n"
                                          << jobs << "</Queue>\n";
    }
    // Nothing is escaped here, so a ticket's path must be free of & and <. The extra text is taken
    // as ready markup and lands as the last content of the job, which lets a test add a second
    // Flags element or a comment.
    static std::string Job(const QString& ticket, const std::string& status, const std::string& id = "0",
                           const std::string& more = "")
    {
        return "<Job Id = \"" + id + "\">\n<JobFileName>" + ticket.toStdString() +
               "</JobFileName>\n<Status>" + status + "</Status>\n" + more + "</Job>\n";
    }
    std::vector<fs::path> Aside() const
    {
        std::vector<fs::path> found;
        // rfind from position 0 can match at the start alone, which makes it a prefix test. The
        // dash leaves out rm00.xml and rm00.taken.xml. The iterator's order is unspecified, so a
        // test asserts a count of 1 before it reads the first entry.
        for (const auto& entry : fs::directory_iterator(qelripmonitor::QueueFolder(false).toStdString()))
            if (entry.path().filename().string().rfind("rm00-", 0) == 0)
                found.push_back(entry.path());
        return found;
    }
};

} // namespace

TEST_F(QueueFile, LivesInAPrivateFolderOfTheStateFolder)
{
    QNQueue queue;
    EXPECT_EQ(queue.QueueFile().toStdString(),
              (dir.path() / "root/home/.local/state/qelRipMonitor/rm00.xml").string());
    // The mask drops the set-id and sticky bits; what is left must be exactly 0700, with nothing
    // for group or others. The folder is there once the queue is constructed, before anything was
    // serialized.
    EXPECT_EQ(fs::status(dir.path() / "root/home/.local/state/qelRipMonitor").permissions() & fs::perms::all,
              fs::perms::owner_all);
    EXPECT_EQ(queue.Serialize(), 0);
    // An empty queue is saved as a document with an empty root, not as an empty file.
    EXPECT_EQ(Saved(queue), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Queue>\n</Queue>\n");
    EXPECT_EQ(queue.GetModel()->columnCount(), 11);
    EXPECT_EQ(queue.GetModel()->headerData(9, Qt::Horizontal).toString(), "Message");
}

TEST_F(QueueFile, WritesEveryCellEscapedAndReadsItBackRenumbered)
{
    const QString ticket = Ticket("a&b <c> \"q\".xml");
    const std::string t = ticket.toStdString();
    std::string expected;
    {
        QNQueue queue;
        QNQueueItem first = Item(ticket, "d");
        first.m_OutputFileName = "/out/x&y.tif";
        first.m_Message = "bad <thing> & \"quoted\"";
        first.m_Status = kStatusCompleted;
        first.m_StartTime = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7));
        ASSERT_EQ(queue.Add(&first), 0);
        QNQueueItem second = Item(ticket);
        ASSERT_EQ(queue.Add(&second), 0);
        // Add writes the row's number back into the caller's item: the first row is 0, so this one
        // is 1. The same ticket twice makes two rows.
        EXPECT_EQ(second.m_Id, 1);
        // The ampersand has to be replaced first; done last, it would turn the &lt; just made into
        // &amp;lt;. Quotes stay as they are, since they mean nothing in element text.
        std::string escaped = t;
        // The search goes on behind the text just put in: an & at 4 becomes five characters and
        // the next search starts at 9. Started at 4 again, it would find the same & without end.
        for (auto [from, to] : {std::pair{"&", "&amp;"}, std::pair{"<", "&lt;"}, std::pair{">", "&gt;"}})
            for (size_t at = 0; (at = escaped.find(from, at)) != std::string::npos; at += std::strlen(to))
                escaped.replace(at, 1, to);
        // Dates are written day first, so 4 March 2026 becomes 04/03/2026. A field without a value
        // still gets its element, left empty.
        expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Queue>\n"
                   "<Job Id = \"0\">\n<JobFileName>" +
                   escaped +
                   "</JobFileName>\n<RipSettingsFileName></RipSettingsFileName>\n"
                   "<OutputFileName>/out/x&amp;y.tif</OutputFileName>\n<Status>Completed</Status>\n"
                   "<Message>bad &lt;thing&gt; &amp; \"quoted\"</Message>\n<Flags>d</Flags>\n"
                   "<StartTimeStamp>04/03/2026 05:06:07</StartTimeStamp>\n<EndTimeStamp></EndTimeStamp>\n"
                   "<PreviewFileName></PreviewFileName>\n</Job>\n"
                   "<Job Id = \"1\">\n<JobFileName>" +
                   escaped +
                   "</JobFileName>\n<RipSettingsFileName></RipSettingsFileName>\n"
                   "<OutputFileName></OutputFileName>\n<Status>Waiting</Status>\n<Message></"
                   "Message>\n<Flags></Flags>\n"
                   "<StartTimeStamp></StartTimeStamp>\n<EndTimeStamp></EndTimeStamp>\n"
                   "<PreviewFileName></PreviewFileName>\n</Job>\n</Queue>\n";
        // Serialize was not called: Add has already saved the file.
        EXPECT_EQ(Saved(queue), expected);
    }
    QNQueue again;
    ASSERT_EQ(again.Load(), 0);
    ASSERT_EQ(again.Count(), 2);
    EXPECT_EQ(again.Text(0, QNQueue::kColFileName), ticket);
    EXPECT_EQ(again.Text(0, QNQueue::kColName), QFileInfo(ticket).fileName());
    EXPECT_EQ(again.Text(0, QNQueue::kColMessage), "bad <thing> & \"quoted\"");
    EXPECT_EQ(again.Text(0, QNQueue::kColOutput), "/out/x&y.tif");
    EXPECT_EQ(again.Text(0, QNQueue::kColStart), "04/03/2026 05:06:07");
    EXPECT_EQ(again.Text(0, QNQueue::kColEnd), "");
    // An end time that was never set comes back as a cell without data. Text turns that into an
    // empty string, so the line above cannot tell the two apart.
    EXPECT_FALSE(again.GetModel()->index(0, QNQueue::kColEnd).data().isValid());
    // A load leaves the same bytes on disk, so starting again and again does not change the file.
    EXPECT_EQ(Saved(again), expected);
}

// What XML cannot hold, in a message the engine said (a source's name with
// a control character), never makes a file that does not load: it is kept
// as U+FFFD, and a carriage return reads back as it was.
TEST_F(QueueFile, AMessageWithControlCharactersStillLoads)
{
    {
        QNQueue queue;
        QNQueueItem item = Item(Ticket("said.xml"));
        item.m_Status = kStatusError;
        // The literal is split because a hex escape takes in the hex digits that follow it:
        // joined, \x01 and the b of b.tif would be read as the one character 1B.
        item.m_Message = QString::fromUtf8("source a\x01"
                                           "b.tif: bad\r\nnext\tline");
        ASSERT_EQ(queue.Add(&item), 0);
    }
    QNQueue again;
    ASSERT_EQ(again.Load(), 0);
    ASSERT_EQ(again.Count(), 1);
    // EF BF BD is U+FFFD in UTF-8. An XML parser turns a bare carriage return and line feed into a
    // single line feed, so the \r comes back just because the file holds it as a character
    // reference.
    EXPECT_EQ(again.Text(0, QNQueue::kColMessage), QString::fromUtf8("source a\xEF\xBF\xBD"
                                                                     "b.tif: bad\r\nnext\tline"));
}

TEST_F(QueueFile, LoadRestoresJobsByStatusAndNumbersThemInFileOrder)
{
    const QString live = Ticket("live.xml");
    const QString gone = Path("gone.xml");
    const QString container = QString::fromStdString(dir.write("box.xjb", "zip"));
    const QString notJob = QString::fromStdString(dir.write("other.xml", "<Other/>"));
    // Ten jobs make nine rows: the one with an empty ticket is dropped, and the Note between them
    // is passed over. The Ids 7, 3 and 12 are not kept. Statuses match in any case of letters, and
    // one that is Invalid or unknown becomes Waiting. Of the two Flags elements the later wins, dd
    // over x.
    WriteQueue(Job(live, "COMPLETED", "7") + Job(live, "Invalid", "3") + Job(live, "whatever", "12") +
               Job(gone, "Waiting") + Job(gone, "Error") + Job(gone, "Completed") +
               Job(container, "cancelled") + Job(notJob, "Running") + Job("", "Completed") +
               "<Note>skipped</Note>\n" +
               Job(live, "rUnNiNg", "1",
                   "<StartTimeStamp>01/02/2026 10:11:12</StartTimeStamp>\n<Flags>x</Flags>\n"
                   "<Flags>dd</Flags>\n<Unknown>1</Unknown>\n"));
    QNQueue queue;
    ASSERT_EQ(queue.Load(), 0);
    // A job still to run whose ticket cannot be taken at this moment is kept
    // as an error that says why.
    struct TRow {
        QString ticket;
        QString status;
        QString messageHas;
    };
    // A finished job keeps its status though its ticket is gone, as rows 4 and 5 show; row 3 was
    // still to run and turns into an error. Row 7 was running, but its file is not a job, and that
    // message takes the place of the one about the monitor having stopped.
    const std::vector<TRow> rows = {{live, "Completed", ""},
                                    {live, "Waiting", ""},
                                    {live, "Waiting", ""},
                                    {gone, "Error", "was not there"},
                                    {gone, "Error", ""},
                                    {gone, "Completed", ""},
                                    {container, "Cancelled", ""},
                                    {notJob, "Error", "not a job"},
                                    {live, "Error",
                                     "The monitor stopped while this job ran (started 01/02/2026 10:11:12); "
                                     "restart it to run it again"}};
    ASSERT_EQ(queue.Count(), int(rows.size()));
    for (int r = 0; r < queue.Count(); ++r) {
        SCOPED_TRACE(r);
        const TRow& row = rows[size_t(r)];
        EXPECT_EQ(queue.Text(r, QNQueue::kColId), QString::number(r));
        EXPECT_EQ(queue.Text(r, QNQueue::kColFileName), row.ticket);
        EXPECT_EQ(queue.Text(r, QNQueue::kColState), row.status);
        // The empty case needs its own branch: every string contains the empty string, so contains
        // would let an unexpected message pass.
        if (row.messageHas.isEmpty())
            EXPECT_EQ(queue.Text(r, QNQueue::kColMessage), "");
        else
            EXPECT_TRUE(queue.Text(r, QNQueue::kColMessage).contains(row.messageHas))
                << queue.Text(r, QNQueue::kColMessage).toStdString();
    }
    EXPECT_EQ(queue.Text(8, QNQueue::kColStart), "01/02/2026 10:11:12");
    EXPECT_EQ(queue.Text(8, QNQueue::kColFlags), "dd");
    // The queue starts stopped; a job left running is not run again by
    // itself.
    EXPECT_FALSE(queue.isActive());
    // The load succeeded, so no copy was set aside, even though rows were changed on the way.
    EXPECT_TRUE(Aside().empty());

    // The rewritten file keeps them: the ticket that was missing is there at
    // the next start, and its row is still there to restart.
    ASSERT_NE(Saved(queue).find("<JobFileName>" + gone.toStdString() +
                                "</JobFileName>\n<RipSettingsFileName>"
                                "</RipSettingsFileName>\n<OutputFileName></OutputFileName>\n<Status>Error"),
              std::string::npos);
}

TEST_F(QueueFile, AFileThatDoesNotLoadIsKeptAsideBeforeItIsReplaced)
{
    const QString live = Ticket("live.xml");
    // The comment between the two jobs ends the load: the first job is already a row, the second
    // is never reached.
    WriteQueue(Job(live, "Waiting") + "<!-- stop -->\n" + Job(live, "Waiting"));
    const std::string original = qeltest::TempDir::read(qelripmonitor::QueueFile(false).toStdString());
    {
        QNQueue queue;
        EXPECT_EQ(queue.Load(), -1);
        EXPECT_EQ(queue.Count(), 1);
        ASSERT_EQ(Aside().size(), 1u);
        // The copy holds both jobs byte for byte, while the new queue file has just the one that
        // was read. Without the copy the second job would be lost.
        EXPECT_EQ(qeltest::TempDir::read(Aside()[0].string()), original);
        EXPECT_NE(Saved(queue).find("<Job Id = \"0\">"), std::string::npos);
        EXPECT_EQ(Saved(queue).find("<Job Id = \"1\">"), std::string::npos);
    }
    // Cleared so that the next failed load can again be checked for exactly one copy.
    for (const auto& aside : Aside())
        fs::remove(aside);
    // Cut off inside a job: the XML is not well formed and no job was completed, so no row comes
    // of it, but the bytes are still set aside.
    const std::string broken = "<?xml version=\"1.0\"?>\n<Queue><Job>";
    std::ofstream(qelripmonitor::QueueFile(false).toStdString()) << broken;
    QNQueue queue;
    EXPECT_EQ(queue.Load(), -1);
    EXPECT_EQ(queue.Count(), 0);
    ASSERT_EQ(Aside().size(), 1u);
    EXPECT_EQ(qeltest::TempDir::read(Aside()[0].string()), broken);
    // A comment in the middle of a job drops that job and ends the load.
    WriteQueue(Job(live, "Waiting", "0", "<!-- inside -->\n"));
    QNQueue third;
    EXPECT_EQ(third.Load(), -1);
    EXPECT_EQ(third.Count(), 0);
}

TEST_F(QueueFile, TheTakenTicketsOutliveAQueueFileThatDoesNotLoad)
{
    const QString ticket = QString::fromStdString(dir.write("hot/pages.xml", monitortest::JobXml("pages=\"3\"")));
    // The callback holds the queue by reference, so the intake must not outlive it. Declaring the
    // queue first in each block sees to that, since locals are destroyed in reverse order.
    const auto intakeFor = [](QNQueue& queue) {
        return std::make_unique<QNHotFolderIntake>(queue, [&queue](const QString& path) {
            QNQueueItem item = Item(path);
            queue.Add(&item);
        });
    };
    const auto damage = [] {
        std::ofstream(qelripmonitor::QueueFile(false).toStdString(), std::ios::trunc)
            << "<?xml version=\"1.0\"?>\n<Queue><Job>";
    };
    {
        QNQueue queue;
        auto intake = intakeFor(queue);
        intake->Offer(ticket);
        // The offered ticket becomes a row some time after Offer returns, so the row is waited for
        // before it is updated.
        ASSERT_TRUE(monitortest::WaitFor([&] { return queue.Count() == 1; }));
        // Marked as done, the ticket has no reason to run again; what keeps it from being queued a
        // second time is the record of taken tickets.
        queue.Update(QNQueue::kColId, "0", QNQueue::kColState, "Completed");
        ASSERT_EQ(queue.Serialize(), 0);
    }
    damage();
    {
        QNQueue queue;
        // The rows are lost with the damaged file. The record has to come from somewhere else, or
        // the offer below would queue the finished ticket anew.
        EXPECT_EQ(queue.Load(), -1);
        EXPECT_EQ(Aside().size(), 1u);
        auto intake = intakeFor(queue);
        intake->Offer(ticket);
        EXPECT_EQ(queue.Count(), 0) << "the done ticket, unchanged, is not run again";
    }

    // An older queue file holds the record alone: it is carried over to the
    // record's own file at the load, and outlives that queue file too.
    for (const auto& aside : Aside())
        fs::remove(aside);
    const QString takenFile = QFileInfo(qelripmonitor::QueueFile(false)).dir().absoluteFilePath("rm00.taken.xml");
    // With the record's own file gone, the Taken element written next is the one place that names
    // the ticket.
    ASSERT_TRUE(QFile::remove(takenFile));
    const QFileInfo info(ticket);
    // A taken ticket is known by its path, size and time of change in milliseconds. The values are
    // read from the file as it is now, so that it counts as unchanged.
    WriteQueue(Job(ticket, "Completed") + "<Taken Size = \"" + std::to_string(info.size()) + "\" Modified = \"" +
               std::to_string(info.lastModified().toMSecsSinceEpoch()) + "\">" + ticket.toStdString() +
               "</Taken>\n");
    {
        QNQueue queue;
        ASSERT_EQ(queue.Load(), 0);
        // The load alone writes the record's file; no intake has been made in this block.
        EXPECT_NE(qeltest::TempDir::read(takenFile.toStdString()).find(ticket.toStdString()), std::string::npos);
    }
    // Now the Taken element is gone as well, and the file carried over by the load before is what
    // still knows the ticket.
    damage();
    QNQueue queue;
    EXPECT_EQ(queue.Load(), -1);
    auto intake = intakeFor(queue);
    intake->Offer(ticket);
    EXPECT_EQ(queue.Count(), 0);
}

TEST_F(QueueFile, TheOlderFileInTheTemporaryFolderIsReadOnceWhileTheOwnIsMissing)
{
    const QString live = Ticket("live.xml");
    const QString legacy = QString::fromStdString(dir.write(
        "tmp/rm00.xml", "<?xml version=\"1.0\"?>\n<Queue>\n" + Job(live, "Waiting") + "</Queue>\n"));
    {
        QNQueue queue(QString(), legacy);
        ASSERT_EQ(queue.Load(), 0);
        EXPECT_EQ(queue.Count(), 1);
        // The load has already written the queue's own file, and its presence is what keeps the
        // older one from being read again.
        EXPECT_TRUE(QFile::exists(queue.QueueFile()));
    }
    // The older file now lists two jobs. The count stays at 1 below, which shows that the rows
    // came from the queue's own file.
    std::ofstream(legacy.toStdString()) << "<?xml version=\"1.0\"?>\n<Queue>\n"
                                        << Job(live, "Waiting") << Job(live, "Waiting") << "</Queue>\n";
    QNQueue queue(QString(), legacy);
    ASSERT_EQ(queue.Load(), 0);
    EXPECT_EQ(queue.Count(), 1);

    // One that others may write to is not believed.
    fs::remove(queue.QueueFile().toStdString());
    // The own file was removed first, since with it in place the older one would not be looked at.
    // Its content is still well formed: the write permission for others is enough to have it
    // refused, with no row taken from it.
    fs::permissions(legacy.toStdString(), fs::perms::others_write, fs::perm_options::add);
    QNQueue refused(QString(), legacy);
    EXPECT_EQ(refused.Load(), -1);
    EXPECT_EQ(refused.Count(), 0);
}

TEST_F(QueueFile, RowOperations)
{
    QNQueue queue;
    QNQueueItem a = Item(Ticket("a.xml")), b = Item(Ticket("b.xml")), c = Item(Ticket("c.xml"));
    ASSERT_EQ(queue.Add(&a), 0);
    ASSERT_EQ(queue.Insert(0, &b), 0);
    // An index beyond the end appends: with two rows, 99 puts c at row 2. Together with b inserted
    // at 0 the order is b, a, c.
    ASSERT_EQ(queue.Insert(99, &c), 0);
    EXPECT_EQ(queue.Insert(0, nullptr), -1);
    EXPECT_EQ(queue.Text(0, QNQueue::kColName), "b.xml");
    EXPECT_EQ(queue.Text(2, QNQueue::kColName), "c.xml");

    // No row has this name, and the result is still 0: the return value does not tell whether a
    // row was changed.
    EXPECT_EQ(queue.Update(QNQueue::kColName, "nothing", QNQueue::kColMessage, "x"), 0);
    QNQueueItem twin = Item(a.m_JobFileName);
    ASSERT_EQ(queue.Add(&twin), 0);
    // Rows 1 and 3 now share the ticket. Update changes the first match and stops there, so the
    // twin at row 3 keeps its empty message.
    EXPECT_EQ(queue.Update(QNQueue::kColFileName, a.m_JobFileName, QNQueue::kColMessage, "first"), 0);
    EXPECT_EQ(queue.Text(1, QNQueue::kColMessage), "first");
    EXPECT_EQ(queue.Text(3, QNQueue::kColMessage), "");

    const QString preview = QString::fromStdString(dir.write("a_128x128.jpg", "jpeg"));
    queue.Update(QNQueue::kColFileName, a.m_JobFileName, QNQueue::kColPreview, preview);
    // There is no row 17: nothing is removed and the result is 0 as well, so the count is what
    // shows the difference.
    EXPECT_EQ(queue.Remove(17), 0);
    EXPECT_EQ(queue.Count(), 4);
    // Removing a row deletes its preview from the disk but leaves the ticket, which belongs to the
    // user and is still named by the twin. The saved file follows at once, without a call to
    // Serialize.
    EXPECT_EQ(queue.Remove(1), 0);
    EXPECT_EQ(queue.Count(), 3);
    EXPECT_FALSE(QFile::exists(preview));
    EXPECT_TRUE(QFile::exists(a.m_JobFileName));
    EXPECT_EQ(queue.Text(1, QNQueue::kColName), "c.xml");
    EXPECT_EQ(Saved(queue).find("a_128x128.jpg"), std::string::npos);
}

TEST_F(QueueFile, AFailedWriteLeavesTheLastFileWhole)
{
    QNQueue queue;
    QNQueueItem a = Item(Ticket("a.xml"));
    ASSERT_EQ(queue.Add(&a), 0);
    const std::string before = Saved(queue);
    QNQueueItem b = Item(Ticket("b.xml"));
    {
        // The limit is the size of the file as it stands. With a second job the document is
        // longer, so this write cannot be completed.
        qeltest::ScopedDiskFull full(before.size());
        // Add returns 0 although the save fails: the row is in the queue, and just the disk lags
        // behind.
        ASSERT_EQ(queue.Add(&b), 0);
    }
    EXPECT_EQ(queue.Count(), 2);
    EXPECT_EQ(Saved(queue), before);
    // With the limit gone, a plain Serialize brings the file up to date; b is still in memory and
    // need not be added again.
    EXPECT_EQ(queue.Serialize(), 0);
    EXPECT_NE(Saved(queue).find("b.xml"), std::string::npos);
}

TEST_F(QueueFile, ARecordCopiesEverythingButItsPreview)
{
    QNQueueItem source = Item("/jobs/card.xjb", "d");
    source.m_Status = kStatusError;
    source.m_Id = 5;
    source.m_Message = "m";
    source.m_OutputFileName = "/out/o.tif";
    source.m_RipSettingsFileName = "/s.xml";
    source.m_StartTime = QDateTime::currentDateTime();
    source.m_PreviewFileName = "/p.jpg";
    QNQueueItem copy;
    // Written as a statement of its own, this runs the assignment operator; in the declaration it
    // would be the copy constructor.
    copy = source;
    EXPECT_EQ(copy.m_Name, "card.xjb");
    EXPECT_EQ(copy.m_Status, kStatusError);
    EXPECT_EQ(copy.m_Id, 5);
    EXPECT_EQ(copy.m_Flags, "d");
    EXPECT_EQ(copy.m_Message, "m");
    EXPECT_EQ(copy.m_OutputFileName, "/out/o.tif");
    EXPECT_EQ(copy.m_RipSettingsFileName, "/s.xml");
    EXPECT_EQ(copy.m_StartTime, source.m_StartTime);
    // The preview's path stays with the source. A row's preview file is deleted with the row, so a
    // second holder of the path could be left naming a file that is gone.
    EXPECT_TRUE(copy.m_PreviewFileName.isEmpty());
    EXPECT_EQ(StatusText(kStatusInvalid), "Invalid");
    // A number without a status gives an empty text.
    EXPECT_EQ(StatusText(9), "");
}

// A restored row still to run whose ticket the engine takes long to tell
// (a large ticket it reads whole) keeps neither the window from showing
// nor the queue from being used: the check runs beside the window thread,
// no row runs until it has ended, and then the row says what it found.
TEST_F(QueueFile, TheWindowShowsBeforeTheChecksOfARestoredLargeTicketEnd)
{
    const QString large = Ticket("large.xml", "holdformat=\"1\"");
    const QString gone = Path("gone.xml");
    // The first ticket is the one whose check is held, the second is missing. Both are saved as
    // Waiting, so a change in either row comes from the check.
    WriteQueue(Job(large, "Waiting", "0") + Job(gone, "Waiting", "1"));
    qelRipMonitorMainWindow::SetDefaultLastState(1);
    qelRipMonitorMainWindow window;
    // After the window, which waits for the check as it goes.
    const monitortest::TFakeRelease release;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QNQueue& queue = window.Queue();
    // Once the fake reports one call held, the check has begun and cannot end by itself, so what
    // is tested next does not race with it.
    ASSERT_TRUE(monitortest::WaitFor([] { return monitortest::FakeHolding() == 1; }));
    EXPECT_TRUE(queue.RestoredChecksPending()) << "the window showed while the check runs";
    EXPECT_EQ(queue.Text(0, QNQueue::kColState), "Waiting");
    // No row runs before it was checked.
    const int exports = monitortest::FakeExports();
    // The queue's tick is called by hand instead of waiting for a timer. It must start nothing
    // while checks are pending, which the unchanged count of exports shows.
    queue.OnTimeOut();
    EXPECT_EQ(monitortest::FakeExports(), exports);
    EXPECT_EQ(queue.Text(0, QNQueue::kColState), "Waiting");

    // The spy has to be in place before the release, as a signal sent earlier would not be
    // counted.
    QSignalSpy ended(&queue, &QNQueue::restoredChecksEnded);
    monitortest::ReleaseFake();
    ASSERT_TRUE(monitortest::WaitFor([&] { return ended.count() == 1; }));
    EXPECT_FALSE(queue.RestoredChecksPending());
    // The large ticket passed its check and goes on waiting; the missing one turns into an error,
    // and that result is saved too.
    EXPECT_EQ(queue.Text(0, QNQueue::kColState), "Waiting");
    EXPECT_EQ(queue.Text(1, QNQueue::kColState), "Error");
    EXPECT_TRUE(queue.Text(1, QNQueue::kColMessage).contains("was not there"))
        << queue.Text(1, QNQueue::kColMessage).toStdString();
    EXPECT_NE(Saved(queue).find("<Status>Error</Status>"), std::string::npos);
    // The first row may run from here on, so the queue is stopped before the window is destroyed.
    queue.Stop();
}

// Whether a ticket file is whole: job XML parsed to its end with its Job
// root, job containers checked by their zip directory and entry names.

#include "TicketCheck.h"
#include "TempDir.h"
#include "TicketFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using monitortest::JobContainer;
using monitortest::JobXml;
using monitortest::ZipBytes;
using qelripmonitor::TicketIsComplete;

TEST(TicketCheck, Suffixes)
{
    for (const char* name : {"job.xml", "job.XML", "a.b.xjb", "/x/y.z/job.XJB"})
        EXPECT_TRUE(qelripmonitor::IsTicketSuffix(name)) << name;
    for (const char* name : {"job.Xml", "job.xjbx", "xjb", "job.Xjb", "notes.txt", "/x.xml/job", "job."})
        EXPECT_FALSE(qelripmonitor::IsTicketSuffix(name)) << name;
}

TEST(TicketCheck, XmlTickets)
{
    qeltest::TempDir dir;
    const std::string whole = JobXml("output=\"a.tif\"");
    struct TCase {
        const char* name;
        std::string bytes;
        bool complete;
    };
    const TCase cases[] = {
        {"whole.xml", whole, true},
        {"whole.tjb", whole, true},
        {"cut.xml", whole.substr(0, whole.size() / 2), false},
        {"cutroot.xml", whole.substr(0, whole.rfind("</Job>") + 3), false},
        {"empty.xml", "", false},
        {"other.xml", "<?xml version=\"1.0\"?>\n<Queue/>\n", false},
        {"text.xml", "plain words", false},
    };
    for (const TCase& c : cases) {
        QString reason;
        EXPECT_EQ(TicketIsComplete(QString::fromStdString(dir.write(c.name, c.bytes)), &reason), c.complete)
            << c.name;
        EXPECT_EQ(reason.isEmpty(), c.complete) << c.name << ": " << reason.toStdString();
    }
    EXPECT_FALSE(TicketIsComplete(QString::fromStdString(dir / "missing.xml")));
}

TEST(TicketCheck, JobContainers)
{
    qeltest::TempDir dir;
    const std::string whole = JobContainer();
    std::string commented = whole;
    commented[commented.size() - 2] = 5; // a comment of 5 bytes that the file lacks
    std::string outside = whole;
    outside[outside.size() - 4] = char(0x7F); // the directory's offset beyond the file
    struct TCase {
        const char* name;
        std::string bytes;
        bool complete;
    };
    const TCase cases[] = {
        {"whole.xjb", whole, true},
        {"WHOLE.XJB", whole, true},
        {"withcomment.xjb",
         whole.substr(0, whole.size() - 2) + std::string("\x03\x00"
                                                         "abc",
                                                         5),
         true},
        {"empty.xjb", ZipBytes({}), true},
        {"half.xjb", whole.substr(0, whole.size() / 2), false},
        {"noend.xjb", whole.substr(0, whole.size() - 1), false},
        {"nothing.xjb", "", false},
        {"comment.xjb", commented, false},
        {"outside.xjb", outside, false},
        {"dotdot.xjb", ZipBytes({{"../evil.xml", "x"}}), false},
        {"inner.xjb", ZipBytes({{"a/../../evil.xml", "x"}}), false},
        {"absolute.xjb", ZipBytes({{"/etc/evil", "x"}}), false},
        {"backslash.xjb", ZipBytes({{"a\\..\\evil", "x"}}), false},
        {"drive.xjb", ZipBytes({{"C:evil", "x"}}), false},
        {"dots.xjb", ZipBytes({{"a..b/c..", "x"}}), true},
    };
    for (const TCase& c : cases) {
        QString reason;
        EXPECT_EQ(TicketIsComplete(QString::fromStdString(dir.write(c.name, c.bytes)), &reason), c.complete)
            << c.name << ": " << reason.toStdString();
    }
    // Every shorter cut of a container is incomplete.
    for (size_t cut = 0; cut < whole.size(); cut += 7)
        EXPECT_FALSE(TicketIsComplete(QString::fromStdString(dir.write("cut.xjb", whole.substr(0, cut)))))
            << cut;
}

} // namespace

TEST(TicketCheck, SizeCap)
{
    using qelripmonitor::CheckTicket;
    using qelripmonitor::TicketState;
    qeltest::TempDir dir;
    const std::string xml = monitortest::JobXml();
    const std::string zip = monitortest::JobContainer();
    const qint64 xmlSize = qint64(xml.size());
    const qint64 zipSize = qint64(zip.size());
    struct {
        const char* name;
        std::string bytes;
        qint64 cap;
        TicketState state;
    } const cases[] = {
        {"at.xml", xml, xmlSize, TicketState::Complete},
        {"over.xml", xml, xmlSize - 1, TicketState::Error},
        {"half.xml", xml.substr(0, xml.size() / 2), xmlSize, TicketState::Incomplete},
        {"at.xjb", zip, zipSize, TicketState::Complete},
        {"over.xjb", zip, zipSize - 1, TicketState::Error},
    };
    for (const auto& c : cases) {
        QString reason;
        EXPECT_EQ(CheckTicket(QString::fromStdString(dir.write(c.name, c.bytes)), c.cap, &reason), c.state)
            << c.name << ": " << reason.toStdString();
        if (c.state == TicketState::Error) {
            EXPECT_EQ(reason, QString("it is %1 bytes, over the ticket size cap of %2 bytes (MaxTicketSize)")
                                  .arg(qint64(c.bytes.size()))
                                  .arg(c.cap))
                << c.name;
        }
    }

    // A stop raised from elsewhere ends the reading of a long ticket early.
    std::string longTicket = "<Job>";
    for (int i = 0; i < 20000; ++i)
        longTicket += "<Page/>";
    const std::atomic<bool> stop{true};
    QString reason;
    EXPECT_EQ(CheckTicket(QString::fromStdString(dir.write("long.xml", longTicket)), qelripmonitor::kNoTicketCap,
                          &reason, &stop),
              TicketState::Incomplete);
    EXPECT_EQ(reason, "its check was stopped");
}

// What stands in a ticket's place and is no regular file (a FIFO flipped in,
// a folder, a link to a FIFO) is refused at once, never waited on: a FIFO
// without a writer would hold its open for good. A writer opened after the
// check releases a reader that waits in its open, so a failure here is a
// failure, never a hang.
TEST(TicketCheck, WhatIsNoRegularFileIsRefusedWithoutWaiting)
{
    using qelripmonitor::CheckTicket;
    using qelripmonitor::TicketState;
    qeltest::TempDir dir;
    struct {
        const char* name;
        const char* kind;
    } const cases[] = {
        {"fifo.xml", "a FIFO"},     {"fifo.xjb", "a FIFO"},     {"fifo.tjb", "a FIFO"},
        {"folder.xml", "a folder"}, {"folder.xjb", "a folder"}, {"linked.xml", "a FIFO"},
    };
    const std::string fifo = (dir.path() / "target.fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const auto& c : cases) {
        const std::string path = (dir.path() / c.name).string();
        if (std::string(c.kind) == "a folder")
            ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
        else if (std::string(c.name) == "linked.xml")
            ASSERT_EQ(::symlink(fifo.c_str(), path.c_str()), 0);
        else
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        // Releases a check that waits in the FIFO's open: nothing waits once
        // the check has returned, and the writer's open then fails.
        std::atomic<bool> checked{false};
        std::thread release([&] {
            while (!checked.load()) {
                const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
                if (writer >= 0)
                    ::close(writer);
                std::this_thread::yield();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        QString reason;
        const TicketState state =
            CheckTicket(QString::fromStdString(path), qelripmonitor::kNoTicketCap, &reason);
        checked = true;
        release.join();
        EXPECT_EQ(state, TicketState::Error) << c.name << ": " << reason.toStdString();
        EXPECT_EQ(reason.toStdString(), std::string("it is not a regular file (") + c.kind + ")") << c.name;
    }
}

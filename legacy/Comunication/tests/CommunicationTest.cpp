// Broadcasters, listeners and the chain of commanders.
#include "CBroadcaster.h"
#include "CCommander.h"
#include "CListener.h"
#include "CNewDataController.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Logs the message before running the hook, so the entry stands whatever the hook does to the
// listeners. The log is a reference shared by the recorders of a test, which makes the order
// between them visible.
struct Recorder : CListener {
    Recorder(CMemoryController* c, std::string n, std::vector<std::string>& l) : CListener(c), name(n), log(l)
    {
    }
    void ListenToMessage(int32_t message, void* parameter) override
    {
        log.push_back(name + ":" + std::to_string(message));
        if (onMessage)
            onMessage(parameter);
    }
    std::string name;
    std::vector<std::string>& log;
    std::function<void(void*)> onMessage;
};

class Communication : public ::testing::Test {
protected:
    // As a fixture member it outlives the broadcasters, listeners and commanders that the test
    // bodies create with its address.
    CNewDataController memory;
    std::vector<std::string> log;
};

TEST_F(Communication, MessagesGoOutInRegistrationOrderOnceEach)
{
    CBroadcaster broadcaster(&memory);
    Recorder a(&memory, "A", log), b(&memory, "B", log);
    broadcaster.AddListener(&a);
    broadcaster.AddListener(&b);
    // The second registration must neither add an entry nor move A behind B.
    broadcaster.AddListener(&a);
    EXPECT_TRUE(broadcaster.HasListener(&a));
    EXPECT_TRUE(a.HasBroadcaster(&broadcaster));
    broadcaster.BroadcastMessage(18001, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"A:18001", "B:18001"}));

    log.clear();
    a.StopListening();
    broadcaster.BroadcastMessage(2, nullptr);
    a.StartListening();
    broadcaster.StopBroadcasting();
    broadcaster.BroadcastMessage(3, nullptr);
    broadcaster.StartBroadcasting();
    broadcaster.BroadcastMessage(4, nullptr);
    // Message 2 misses only A, whose switch is off. Message 3 is dropped for both and not
    // delivered later, and A is still registered when 4 goes out.
    EXPECT_EQ(log, (std::vector<std::string>{"B:2", "A:4", "B:4"}));

    broadcaster.RemoveListener(&a);
    EXPECT_FALSE(broadcaster.HasListener(&a));
    EXPECT_FALSE(a.HasBroadcaster(&broadcaster));
}

TEST_F(Communication, DestroyingEitherSideDissolvesItsPairs)
{
    CBroadcaster first(&memory), second(&memory);
    CListener* address = nullptr;
    {
        Recorder gone(&memory, "G", log);
        first.AddListener(&gone);
        second.AddListener(&gone);
        // Kept beyond the inner scope to ask both broadcasters about a listener that no longer
        // exists.
        address = &gone;
    }
    // Only the address is compared.
    EXPECT_FALSE(first.HasListener(address));
    EXPECT_FALSE(second.HasListener(address));
    first.BroadcastMessage(1, nullptr);
    second.BroadcastMessage(1, nullptr);
    EXPECT_TRUE(log.empty());

    Recorder stays(&memory, "S", log);
    {
        CBroadcaster temporary(&memory);
        temporary.AddListener(&stays);
        first.AddListener(&stays);
    }
    // The end of the temporary broadcaster dissolves its own pair only; the one with first, made
    // in the same scope, remains.
    EXPECT_TRUE(stays.HasBroadcaster(&first));
    first.BroadcastMessage(5, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"S:5"}));
}

TEST_F(Communication, AListenerRemovedDuringABroadcastIsNotCalled)
{
    CBroadcaster broadcaster(&memory);
    Recorder a(&memory, "A", log), c(&memory, "C", log);
    // On the heap, so that A's hook can destroy it in the middle of a broadcast.
    auto* b = new Recorder(&memory, "B", log);
    broadcaster.AddListener(&a);
    broadcaster.AddListener(b);
    broadcaster.AddListener(&c);
    Recorder late(&memory, "L", log);
    // Runs while message 7 is being delivered to A. B is still in the copied list but fails the
    // membership test; L is in the real list but not in the copy, so neither gets message 7.
    a.onMessage = [&](void*) {
        delete b;
        b = nullptr;
        broadcaster.AddListener(&late);
    };
    broadcaster.BroadcastMessage(7, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"A:7", "C:7"}));
    a.onMessage = nullptr;
    log.clear();
    broadcaster.BroadcastMessage(8, nullptr);
    // L was appended behind C and hears its first message here.
    EXPECT_EQ(log, (std::vector<std::string>{"A:8", "C:8", "L:8"}));
}

// Logs its name before deciding, so the log shows who was asked, including those who refused. An
// accepted value of -1 takes every command.
struct Taker : CCommander {
    Taker(CMemoryController* c, std::string n, int32_t accepted, std::vector<std::string>& l)
        : CCommander(c), name(n), accepts(accepted), log(l)
    {
    }
    bool ObeyCommand(int32_t command, void*) override
    {
        log.push_back(name);
        if (onCommand)
            onCommand();
        return command == accepts || (accepts == -1);
    }
    std::string name;
    int32_t accepts;
    std::vector<std::string>& log;
    std::function<void()> onCommand;
};

TEST_F(Communication, CommandersAreAskedNewestFirst)
{
    // No commander is alive at this point, so there is no list and the command is refused.
    EXPECT_FALSE(CCommander::ProcessCommand(1, nullptr));
    const int32_t both = CCommander::CompactCommand(3, 5);
    // 3 x 65536 + 5 = 196613.
    EXPECT_EQ(both, 196613);
    EXPECT_EQ(CCommander::CommandKey(both), 3);
    EXPECT_EQ(CCommander::CommandModifiers(both), 5);
    // With all 32 bits set, the signed result is -1; packed commands can therefore be negative.
    EXPECT_EQ(CCommander::CompactCommand(0xFFFF, 0xFFFF), -1);

    Taker a(&memory, "A", 9, log), b(&memory, "B", both, log), c(&memory, "C", both, log);
    EXPECT_TRUE(CCommander::ProcessCommand(both, nullptr));
    // B would take the command too, but C is newer and ends the walk.
    EXPECT_EQ(log, (std::vector<std::string>{"C"}));
    log.clear();
    EXPECT_TRUE(CCommander::ProcessCommand(9, nullptr));
    // C and B refuse 9 and are logged all the same, before A, the oldest, takes it.
    EXPECT_EQ(log, (std::vector<std::string>{"C", "B", "A"}));
    log.clear();
    EXPECT_FALSE(CCommander::ProcessCommand(10, nullptr));
    EXPECT_EQ(log.size(), 3u);
    CCommander base(&memory);
    EXPECT_FALSE(base.ObeyCommand(9, nullptr));
}

TEST_F(Communication, ACommanderGoneDuringACommandIsNotAsked)
{
    Taker a(&memory, "A", 1, log);
    auto* b = new Taker(&memory, "B", 0, log);
    Taker c(&memory, "C", 0, log);
    // C is asked first and destroys B, the next in the copied list. The walk must step over B and
    // still reach A, the only one that accepts 1.
    c.onCommand = [&] {
        delete b;
        b = nullptr;
    };
    EXPECT_TRUE(CCommander::ProcessCommand(1, nullptr));
    EXPECT_EQ(log, (std::vector<std::string>{"C", "A"}));
}

} // namespace

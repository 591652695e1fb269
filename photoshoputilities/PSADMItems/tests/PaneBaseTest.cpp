/*
 * Checks pane behaviour without opening a window: how target requests pass to a group, how
 * geometry messages are decoded, who hears an announcement, how screen resolutions are rounded,
 * and how the global suite pointers are acquired and released. The fakes override the virtual
 * operations and keep what reaches them, and the expectations read those fields afterwards.
 * Resolution and suite pointers are static, so they outlive a single test; the suite tests
 * therefore release what they acquired on the way out.
 */
#include "ItemADMPane.h"
#include "ItemPane.h"
#include "UGlobalADMSuites.h"

#include "HostFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A pane that records what its geometry operations were asked.
class FakePane : public ItemPane {
public:
    std::vector<std::string> calls;
    // A borrowed pointer, compared by address and never followed here. Only FakeGroup writes it,
    // so it stays null in a plain FakePane.
    void* target = nullptr;
    ItemPane* Clone() override { return nullptr; }
    void GetBounds(Rect*) override {}
    void DoOffset(int dx, int dy) override
    {
        calls.push_back("offset " + std::to_string(dx) + " " + std::to_string(dy));
    }
    void DoInflate(int dw, int dh) override
    {
        calls.push_back("inflate " + std::to_string(dw) + " " + std::to_string(dh));
    }
    void DoMove(int, int) override {}
    void DoSize(int, int) override {}
    void DoShow(unsigned char) override {}
    void DoHide() override {}
    bool Visible() override { return true; }
    // Hands the 64-bit id on unchanged, so that narrowing to 32 bits is left to Announce and what
    // follows it.
    void announce(int64_t message, void* data) { Announce(message, data); }
};

// A group: keeps its target.
class FakeGroup : public FakePane {
public:
    void SetTarget(void* pane) override { target = pane; }
    void* GetTarget() override { return target; }
    bool IsTarget(void* pane) override { return pane == target; }
};

TEST(ItemPane, WithoutAGroupEveryPaneIsTheTargetAndNoneIsSet)
{
    FakePane pane, other;
    EXPECT_TRUE(pane.IsTarget(&other));
    EXPECT_EQ(pane.GetTarget(), nullptr);
    pane.SetTarget(&other);
    EXPECT_EQ(pane.GetTarget(), nullptr);
    EXPECT_EQ(pane.GetGroup(), nullptr);

    // With a shared group the requests go through to it: the target set by one pane lands in
    // group.target, and both panes answer from there.
    FakeGroup group;
    pane.SetGroup(&group);
    other.SetGroup(&group);
    pane.SetTarget(&other);
    EXPECT_EQ(group.target, &other);
    EXPECT_EQ(pane.GetTarget(), &other);
    EXPECT_TRUE(pane.IsTarget(&other));
    EXPECT_FALSE(other.IsTarget(&pane));
}

TEST(ItemPane, OffsetAndInflateMessagesTakeTheHorizontalValueFirst)
{
    FakePane pane;
    int16_t point[2] = {5, 10}; // vertical, horizontal
    pane.ListenToMessage(18101, point);
    pane.ListenToMessage(18102, point);
    // Neither of these two messages, nor an offset without data, may reach DoOffset or DoInflate.
    // The whole list is compared below, so a third entry fails the test.
    pane.ListenToMessage(18103, point);
    pane.ListenToMessage(18001, point);
    pane.ListenToMessage(18101, nullptr);
    EXPECT_EQ(pane.calls, (std::vector<std::string>{"offset 10 5", "inflate 10 5"}));
}

TEST(ItemPane, AnAnnouncingPaneDoesNotHearItself)
{
    FakePane speaker, hearer;
    // The speaker is registered with itself on purpose: its empty list then shows that the sender
    // is skipped, not that it was never added.
    speaker.AddListener(&speaker);
    speaker.AddListener(&hearer);
    int16_t point[2] = {1, 2};
    speaker.announce(18101, point);
    EXPECT_TRUE(speaker.calls.empty());
    EXPECT_EQ(hearer.calls, (std::vector<std::string>{"offset 2 1"}));
    // Being skipped must not leave the speaker deaf once the announcement has returned.
    EXPECT_TRUE(speaker.IsListening());
    // A 64-bit id goes out as its 32-bit message.
    speaker.announce(int64_t(0x100000000LL) + 18102, point);
    EXPECT_EQ(hearer.calls.back(), "inflate 2 1");
}

TEST(ItemADMPane, ResolutionsAreBroughtToMultiplesOf72AwayFromZero)
{
    // For example 100 lies between 72 and 144 and goes up to 144, while -100 goes down to -144.
    // Exact multiples and 0 stay as they are.
    const struct {
        float in, out;
    } cases[] = {{72, 72}, {100, 144},   {96, 144},  {144, 144}, {0, 0},
                 {1, 72},  {-100, -144}, {-72, -72}, {-1, -72}};
    for (const auto& c : cases)
        EXPECT_EQ(ItemADMPane::RoundResolution(c.in), c.out) << c.in;
    ItemADMPane::SetScreenResolution(100);
    EXPECT_EQ(ItemADMPane::GetScreenResolution(), 144);
    ItemADMPane::SetScreenResolution(-100);
    EXPECT_EQ(ItemADMPane::GetScreenResolution(), -144);
}

class GlobalSuites : public qelhost::testing::HostFixture {
protected:
    void TearDown() override
    {
        // The release comes before the host is taken down, and it runs even when a failed ASSERT
        // ended the test early. Pointers left set would make the next acquisition answer kParm.
        UGlobalADMSuites::ReleaseCustomSuites();
        HostFixture::TearDown();
    }
};

TEST_F(GlobalSuites, AcquiredOnceAndReleasedAll)
{
    ASSERT_EQ(UGlobalADMSuites::AcquireCustomSuites(), 0);
    for (const void* s : {sPSColorSpaceGlobalSuite, sPSBufferGlobalSuite, sSPPluginsGlobalSuite,
                          sPSFileListGlobalSuite, sASZStringGlobalSuite})
        EXPECT_NE(s, nullptr);
    const void* before = sPSBufferGlobalSuite;
    EXPECT_EQ(UGlobalADMSuites::AcquireCustomSuites(), UGlobalADMSuites::kParm);
    EXPECT_EQ(sPSBufferGlobalSuite, before);
    UGlobalADMSuites::ReleaseCustomSuites();
    // The list copies the pointers' values at the moment it is built, so it has to be written out
    // again after the release instead of being reused.
    for (const void* s : {sPSColorSpaceGlobalSuite, sPSBufferGlobalSuite, sSPPluginsGlobalSuite,
                          sPSFileListGlobalSuite, sASZStringGlobalSuite})
        EXPECT_EQ(s, nullptr);
}

TEST_F(GlobalSuites, ARefusedSuiteStopsTheAcquisitionWithItsCode)
{
    host().refuseSuite = "SP Plug-ins Suite";
    EXPECT_EQ(UGlobalADMSuites::AcquireCustomSuites(), int32_t(0x53214664)); // 'S!Fd'
    // The order of acquisition shows here: the two suites asked for before the refused one stay
    // set, and the file list suite after it is not reached.
    EXPECT_NE(sPSColorSpaceGlobalSuite, nullptr);
    EXPECT_NE(sPSBufferGlobalSuite, nullptr);
    EXPECT_EQ(sSPPluginsGlobalSuite, nullptr);
    EXPECT_EQ(sPSFileListGlobalSuite, nullptr);
    // What was acquired stays until released: a second try is refused.
    host().refuseSuite.reset();
    EXPECT_EQ(UGlobalADMSuites::AcquireCustomSuites(), UGlobalADMSuites::kParm);
    UGlobalADMSuites::ReleaseCustomSuites();
    EXPECT_EQ(sPSColorSpaceGlobalSuite, nullptr);
    EXPECT_EQ(UGlobalADMSuites::AcquireCustomSuites(), 0);
}

// A plain TEST without the fixture, so this case sets up no host. The code is the same as for a
// second acquisition, so it does not tell the two causes apart.
TEST(GlobalSuitesWithoutHost, NoBasicSuiteIsAParameterError)
{
    EXPECT_EQ(UGlobalADMSuites::AcquireCustomSuites(), UGlobalADMSuites::kParm);
}

} // namespace

/*
 * Checks the component container with scripted components that write each call into one shared
 * journal, so the order of calls can be compared as a list of strings. The tests cover adding and
 * enabling entries, the walk for drawing, the opposite walk for tracking with its flags and
 * errors, and the defaults of the base component. A component's answers are plain fields, which
 * tests change between calls on the same container.
 */
#include "PreviewDoubles.h"

#include "CNewDataController.h"
#include "CPIPreviewComponentCTNR.h"

#include <stdexcept>

namespace previewtest {
namespace {

// A component that logs its draws and tracks into a shared journal and
// answers scripted codes.
class ScriptedComponent : public CPIPreviewComponent {
public:
    ScriptedComponent(CMemoryController* c, std::vector<std::string>& log, std::string name)
        : CPIPreviewComponent(c), _log(log), _name(std::move(name))
    {
    }
    int16_t drawCode = 0;
    int32_t trackCode = 0;
    bool stop = false, raise = false, handle = false;
    int16_t raised = 0; // raised as the code itself when not 0

    int16_t Draw(const VRect*, double, int, void*, void*, void*) override
    {
        _log.push_back("draw " + _name);
        return drawCode;
    }
    // The call is logged with the handled flag as it came in, before anything is raised or
    // changed, so a component that throws still shows in the journal. A throw skips the flag
    // updates. Both flag pointers must be valid here.
    int32_t Track(const VRect*, double, int, unsigned char* go, unsigned char* handled, void*, void*,
                  void*) override
    {
        _log.push_back("track " + _name + (*handled ? " handled" : ""));
        // Thrown as an int16_t, the type the container takes as an error code; with raised at 0 a
        // standard exception is thrown instead.
        if (raise && raised != 0)
            throw raised;
        if (raise)
            throw std::runtime_error("track");
        if (stop)
            *go = 0;
        if (handle)
            *handled = 1;
        return trackCode;
    }

private:
    std::vector<std::string>& _log;
    std::string _name;
};

class PreviewContainer : public ::testing::Test {
protected:
    CNewDataController controller;
    // Declared before the components, which keep a reference to it.
    std::vector<std::string> log;
    CPIPreviewComponentCTNR container{&controller};
    ScriptedComponent a{&controller, log, "a"}, b{&controller, log, "b"}, c{&controller, log, "c"};
    const VRect view{0, 0, 10, 10};

    // Starts the flags at 7 and 9, values the container does not set, so a reset to 1 and 0 is
    // visible.
    int32_t track(unsigned char& go, unsigned char& handled)
    {
        go = 7;
        handled = 9;
        return container.Track(&view, 1.0, 0, &go, &handled, nullptr, nullptr, nullptr);
    }
};

TEST_F(PreviewContainer, EntriesAreAddedEnabledAndKnowTheirContainer)
{
    EXPECT_EQ(container.GetClassID(), 0x5644436Eu);
    EXPECT_FALSE(container.HaveDrawer());
    EXPECT_FALSE(container.HaveTracker());
    EXPECT_EQ(container.AddComponent(&a, 1, 0), 0);
    EXPECT_EQ(container.AddComponent(&b, 0, 1), 1);
    // The same component is added a second time and gets an entry of its own, with other flags;
    // the checks by index and by component below depend on it.
    EXPECT_EQ(container.AddComponent(&a, 0, 1), 2);
    EXPECT_EQ(a.GetComponentContainer(), &container);
    EXPECT_EQ(container.GetComponent(1), &b);
    EXPECT_EQ(container.GetComponent(3), nullptr);
    EXPECT_EQ(container.GetComponent(-1), nullptr);
    EXPECT_TRUE(container.HaveDrawer());
    EXPECT_TRUE(container.HaveTracker());

    // By index: one entry; by component: all of its entries.
    EXPECT_TRUE(container.EnableComponent(0, 0));
    EXPECT_FALSE(container.IsEnableComponent(0));
    // Entry 2 still has a enabled, and one enabled entry is enough for the answer by component.
    EXPECT_TRUE(container.IsEnableComponent(&a));
    // Entry 0 was the only one that draws; entry 2 holds the same component, but for tracking
    // only.
    EXPECT_FALSE(container.HaveDrawer());
    EXPECT_FALSE(container.EnableComponent(5, 1));
    EXPECT_FALSE(container.IsEnableComponent(5));
    EXPECT_TRUE(container.EnableComponent(&a, 0));
    EXPECT_FALSE(container.IsEnableComponent(2));
    EXPECT_FALSE(container.IsEnableComponent(&a));
    EXPECT_TRUE(container.HaveTracker()); // b still tracks
    EXPECT_TRUE(container.EnableComponent(&a, 1));
    EXPECT_TRUE(container.IsEnableComponent(0));
    EXPECT_TRUE(container.IsEnableComponent(2));
}

TEST_F(PreviewContainer, DrawingWalksFirstToLastAndStopsAtTheFirstError)
{
    container.AddComponent(&a, 1, 1);
    container.AddComponent(&b, 0, 1);
    container.AddComponent(&c, 1, 1);
    EXPECT_EQ(container.Draw(&view, 1.0, 0, nullptr, nullptr, nullptr), 0);
    // b is enabled but was added without the draws flag, so it is passed over.
    EXPECT_EQ(log, (std::vector<std::string>{"draw a", "draw c"}));

    log.clear();
    a.drawCode = -108;
    EXPECT_EQ(container.Draw(&view, 1.0, 0, nullptr, nullptr, nullptr), -108);
    EXPECT_EQ(log, (std::vector<std::string>{"draw a"}));

    log.clear();
    // a would still answer -108, so the 0 below shows that a disabled component is not called at
    // all.
    container.EnableComponent(&a, 0);
    EXPECT_EQ(container.Draw(&view, 1.0, 0, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"draw c"}));
}

TEST_F(PreviewContainer, TrackingWalksLastToFirstWhileTheComponentsLetItGoOn)
{
    unsigned char go = 0, handled = 0;
    // No component: the flags are reset and the answer is 0.
    EXPECT_EQ(track(go, handled), 0);
    EXPECT_EQ(go, 1);
    EXPECT_EQ(handled, 0);

    container.AddComponent(&a, 1, 1);
    container.AddComponent(&b, 1, 0);
    container.AddComponent(&c, 1, 1);
    a.trackCode = 5;
    c.trackCode = 3;
    c.handle = true;
    // c is called first and answers 3, then a answers 5, and the last answer counts; b does not
    // track.
    EXPECT_EQ(track(go, handled), 5);
    // The later component sees the handled flag of the earlier one.
    EXPECT_EQ(log, (std::vector<std::string>{"track c", "track a handled"}));
    EXPECT_EQ(handled, 1);

    log.clear();
    c.stop = true;
    // With the flag cleared by c the walk ends there, so its 3 stands and a is not reached.
    EXPECT_EQ(track(go, handled), 3);
    EXPECT_EQ(log, (std::vector<std::string>{"track c"}));
    EXPECT_EQ(go, 0);

    log.clear();
    // The stop flag is taken back so that only the exception can end the walk.
    c.stop = false;
    c.raise = true;
    // A component that raises ends the walk with its error, not with nothing handled.
    EXPECT_EQ(track(go, handled), -1);
    EXPECT_EQ(log, (std::vector<std::string>{"track c"}));
    log.clear();
    // Now the code itself is thrown, and it comes back unchanged in place of the general -1.
    c.raised = -43;
    EXPECT_EQ(track(go, handled), -43);
    EXPECT_EQ(log, (std::vector<std::string>{"track c"}));
}

TEST_F(PreviewContainer, TheBaseDrawsNothingTracksNothingAndInvalidatesOnRequest)
{
    CPIPreviewComponent base(&controller);
    // Preset to the opposite of what is expected, so the base must write both flags.
    unsigned char go = 0, handled = 1;
    EXPECT_EQ(base.Draw(&view, 1.0, 0, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(base.Track(&view, 1.0, 0, &go, &handled, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(go, 1);
    EXPECT_EQ(handled, 0);

    unsigned char flag = 1;
    base.ListenToMessage(CPIPreviewComponent::kMsgInvalidate, &flag); // no filter: nothing
    PreviewFilter filter(nullptr, &controller);
    base.SetLayerFilter(&filter);
    base.ListenToMessage(CPIPreviewComponent::kMsgInvalidate, &flag);
    flag = 0;
    base.ListenToMessage(CPIPreviewComponent::kMsgInvalidate, &flag);
    base.ListenToMessage(18101, &flag);
    // The flag's value is passed on with view index -1. The call made before the filter was set
    // and the unrelated message 18101 add no entry.
    EXPECT_EQ(filter.invalidations, (std::vector<std::pair<int, int>>{{-1, 1}, {-1, 0}}));

    // The parent item of the container is the control the components use.
    int item = 0;
    container.SetParentItem(&item);
    EXPECT_EQ(container.GetParentItem(), &item);
}

} // namespace
} // namespace previewtest

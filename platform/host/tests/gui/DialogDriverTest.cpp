#include "DialogDriver.h"
#include "HostFixture.h"

namespace qelhost::testing {
namespace {

constexpr const char* kProbe = "QelProbeWx_UniqueString";

class DialogDriving : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        host().loadPlugins();
        ASSERT_TRUE(host().bundle("probe_wx"));
    }
};

TEST_F(DialogDriving, TheDriverFillsAndClosesTheDialogAndThePlayAnswersTheItem)
{
    rgbDocument(4, 4);
    DialogDriver driver(host());
    struct Case {
        int32_t press;
        int16_t result;
    };
    // OK, a non-button id ending the loop, and cancel.
    for (const Case& c : {Case{1, 0}, Case{7, 0}, Case{2, int16_t(kErrCancelled)}}) {
        SCOPED_TRACE(c.press);
        DialogScript script;
        script.actions = {{3, DialogAction::Text, "halftone", 0},
                          {4, DialogAction::Check, "", 1},
                          {5, DialogAction::Choice, "", 2},
                          {99, DialogAction::Text, "nowhere", 0}};
        script.press = c.press;
        driver.drive(script);
        std::optional<Descriptor> reply;
        ASSERT_EQ(play(kProbe, Desc(), 1, &reply), c.result);
        EXPECT_TRUE(driver.found());
        EXPECT_FALSE(driver.timedOut());
        EXPECT_EQ(driver.applied(), (std::vector<int32_t>{3, 4, 5}));
        if (c.result != 0)
            continue;
        ASSERT_TRUE(reply);
        EXPECT_EQ(*reply->integer(code("Item")), c.press);
        EXPECT_EQ(*reply->text(code("Text")), "halftone");
        EXPECT_TRUE(*reply->boolean(code("Chck")));
        EXPECT_EQ(*reply->integer(code("Chce")), 2);
    }
}

} // namespace
} // namespace qelhost::testing

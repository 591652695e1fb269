// The contrast button and the four-part intensity slider over the items of a
// loaded dialog: the push announced as 16112 without data, 16113 enabling
// with a separation and disabling without one; the slider starting at its
// integer, at 0 to 4 in four parts, and writing every change into it.
#include "SepAutomaticSliderIntensityPane.h"
#include "SeparationContrastBtnPane.h"

#include "CListener.h"
#include "GuiItemSupport.h"
#include "qelADMTesting.h"

#include <string>
#include <vector>

namespace {

constexpr const char* kUserChanged = "ADM User Changed Notifier";

class Heard : public CListener {
public:
    Heard() : CListener(ItemPane::MemoryController()) {}
    std::vector<std::string> heard;
    void ListenToMessage(int32_t message, void* data) override
    {
        heard.push_back(std::to_string(message) + (data ? ":data" : ":-"));
    }
};

class VaricompPanes : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        ItemADMPane::SetDialogSuite(&dialogs);
        show();
    }
};

TEST_F(VaricompPanes, TheContrastButtonAsksAndFollowsTheSelection)
{
    wxControl* button = item(1);
    SeparationContrastBtnPane pane(items, button, 16106, 16107, 16108);
    Heard heard;
    pane.AddListener(&heard);
    items.SendNotify(button, kUserChanged);
    EXPECT_EQ(heard.heard, (std::vector<std::string>{"16112:-"}));
    EXPECT_TRUE(pane.IsListening()) << "listening again after its push";

    int selected = 1;
    pane.ListenToMessage(16113, nullptr);
    EXPECT_FALSE(items.IsEnabled(button));
    pane.ListenToMessage(16113, &selected);
    EXPECT_TRUE(items.IsEnabled(button));
}

TEST_F(VaricompPanes, TheIntensitySliderWritesEveryChangeIntoItsInteger)
{
    wxControl* slider = item(9);
    int64_t intensity = 3;
    SepAutomaticSliderIntensityPane pane(items, slider, &intensity);
    EXPECT_EQ(pane.GetParts(), 4);
    EXPECT_EQ(items.GetIntValue(slider), 3);
    items.SetIntValue(slider, 9);
    EXPECT_EQ(items.GetIntValue(slider), 4) << "the range is 0 to 4";
    items.SetIntValue(slider, 1);
    items.SendNotify(slider, kUserChanged);
    EXPECT_EQ(intensity, 1);
    int64_t announced = 2;
    pane.ListenToMessage(18053, &announced);
    EXPECT_EQ(intensity, 2) << "the slider's own set-and-announce writes it too";
}

} // namespace

// The channel popup and the slider with parts over the items of a loaded
// dialog: the channel names as entries, the first pre-selection notice that
// deactivates the popup, the silent and announced selections (18200,
// 18201) and the user's choice; the slider's parts through clones and its
// drawing, which is the plain slider's.
#include "PopupChannelsPane.h"
#include "SliderPartsPane.h"

#include "GuiItemSupport.h"
#include "PaneRecorder.h"
#include "UPopupMenu.h"
#include "qelADMList.h"
#include "qelADMTesting.h"

#include <cstring>
#include <memory>

using panetest::Message;
using panetest::Recorder;

namespace {

// Works on two items of the loaded dialog, popup 4 and slider 9. The popup panes receive the
// address of the channels vector, so SetUp fills it before a test builds a pane.
class ChannelPanes : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        ItemADMPane::SetDialogSuite(&dialogs);
        popup = item(4);
        slider = item(9);
        for (const char* name : {"Cyan", "Magenta", "Yellow"}) {
            // Zero-filled, so copying at most size - 1 characters leaves a terminator in the name.
            TChannelInfo c{};
            std::strncpy(c.name, name, sizeof c.name - 1);
            channels.push_back(c);
        }
        show();
    }
    std::vector<std::string> entries(wxControl* which)
    {
        std::vector<std::string> out;
        IADMList list = items.GetList(which);
        for (int i = 0; i < list->NumberOfEntries(); ++i) {
            char text[64] = {};
            list->IndexEntry(i)->GetText(text, sizeof text);
            // Skips a leading UTF-8 byte order mark, three bytes long, so that the text compares
            // equal to a plain literal such as "Cyan".
            out.push_back(std::strncmp(text, "\xEF\xBB\xBF", 3) == 0 ? text + 3 : text);
        }
        return out;
    }
    // Index of the active entry, or -1 when there is none, which keeps "no choice" apart from the
    // first entry, 0.
    int active(wxControl* which)
    {
        qelADMEntry* entry = items.GetList(which)->GetActiveEntry();
        return entry ? entry->GetIndex() : -1;
    }
    wxControl* popup = nullptr;
    wxControl* slider = nullptr;
    std::vector<TChannelInfo> channels;
};

TEST_F(ChannelPanes, ThePopupListsTheChannelsAndDeactivatesAtItsFirstPreSelection)
{
    PopupChannelsPane pane(items, popup, &channels);
    EXPECT_EQ(entries(popup), (std::vector<std::string>{"Cyan", "Magenta", "Yellow"}));
    EXPECT_TRUE(pane.FirstActivation());
    // Activated by hand first, so that the inactive state checked below can only come from the
    // notice.
    items.Activate(popup, true);
    ASSERT_TRUE(items.IsActive(popup));
    items.SendNotify(popup, "ADM Pre Selection Change Notification");
    EXPECT_FALSE(pane.FirstActivation());
    EXPECT_FALSE(items.IsActive(popup));
}

TEST_F(ChannelPanes, SelectionsAreSilentOrAnnouncedAndTheUsersChoiceIsAnnounced)
{
    PopupChannelsPane pane(items, popup, &channels);
    Recorder recorder(Recorder::Data::Int32);
    pane.AddListener(&recorder);
    int32_t position = 1;
    // 18200 moves the selection to 1 without reaching the recorder; 18201 below moves it to 2 and
    // is also heard.
    pane.ListenToMessage(18200, &position);
    EXPECT_EQ(active(popup), 1);
    EXPECT_TRUE(recorder.heard.empty());
    position = 2;
    pane.ListenToMessage(18201, &position);
    EXPECT_EQ(active(popup), 2);
    ASSERT_EQ(recorder.heard, (std::vector<Message>{{18201, "2"}}));

    // The notice carries no index, so entry 0 is selected before it is sent. The previous
    // selection was 2, which makes the announced "0" distinguishable.
    SelectItemPopup(items, popup, 0);
    items.Activate(popup, true);
    items.SendNotify(popup, "ADM User Changed Notifier");
    EXPECT_EQ(recorder.heard.back(), (Message{18201, "0"}));
    EXPECT_FALSE(items.IsActive(popup)) << "deactivated after every notice";

    std::unique_ptr<ItemPane> clone(pane.Clone());
    ASSERT_TRUE(clone);
    EXPECT_EQ(entries(static_cast<ItemADMPane*>(clone.get())->GetItemRef()), entries(popup));
}

TEST_F(ChannelPanes, TheSliderKeepsItsPartsAndDrawsAsTheSlider)
{
    SliderPartsPane parts(items, slider);
    EXPECT_EQ(parts.GetParts(), 1);
    // Differs from the initial 1, so a clone that reports 4 must have taken the value from this
    // pane.
    parts.SetParts(4);
    std::unique_ptr<ItemPane> clone(parts.Clone());
    ASSERT_TRUE(clone);
    EXPECT_EQ(static_cast<SliderPartsPane*>(clone.get())->GetParts(), 4);

    panetest::Drawn withParts(items, slider, 100, 30);
    EXPECT_FALSE(parts.NeedsInit()) << "the first draw initialises";
    std::array<int, 4> first = withParts.at(50, 15);
    bool drawn = false;
    // Samples a 20 by 10 grid against the centre pixel. Each pass overwrites drawn, so both loops
    // stop at the first difference; otherwise a later matching pixel would reset it to false.
    for (long x = 0; x < 100 && !drawn; x += 5)
        for (long y = 0; y < 30 && !drawn; y += 3)
            drawn = withParts.at(x, y) != first;
    EXPECT_TRUE(drawn) << "the skin's slider is painted";
}

} // namespace

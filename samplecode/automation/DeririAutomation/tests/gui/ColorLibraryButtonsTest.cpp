// The library view group's new-colour and play buttons on a fixture dialog
// beside the record list they serve: the menu's entries for locked,
// temporarily locked and unlocked libraries and for another list's
// reading, the commands and shortcuts sent to the list, the process-wide
// reading record, and the play button's page setup request.
#include "ColorLibraryTestSupport.h"

#include "CCommander.h"
#include "ChannelColorServices.h"
#include "ColorLibraryNewBtnPaneUI.h"
#include "ColorLibraryPlayBtnPaneUI.h"
#include "ColorationsPrefKeys.h"
#include "UPSColorSpectrometerDialog.h"

#include <climits>

namespace {

using namespace libraryfind;

constexpr uint16_t kShift = 0x20, kCommand = 0x40, kOption = 0x80;

class Button : public ColorLibraryNewBtnPane {
public:
    using ColorLibraryNewBtnPane::ColorLibraryNewBtnPane;
    int16_t Calibrate() override
    {
        ++calibrations;
        return calibrateResult;
    }
    int calibrations = 0;
    int16_t calibrateResult = 0;
};

// What the button sends its list: the command numbers of 17411.
class Commands : public CListener {
public:
    Commands() : CListener(ItemPane::MemoryController()) {}
    void ListenToMessage(int32_t message, void* data) override
    {
        if (message == 17411)
            sent.push_back(data ? *static_cast<int32_t*>(data) : INT_MIN);
    }
    std::vector<int32_t> sent;
};

// A record list that only keeps the commands it hears, so that none of
// them opens its dialogs.
class QuietList : public Group {
public:
    void ListenToMessage(int32_t message, void*) override { heard.push_back(message); }
    std::vector<int32_t> heard;
};

class LibraryButtons : public ListFixture {
protected:
    void SetUp() override
    {
        ListFixture::SetUp();
        ColorLibraryNewBtnPane::SpectroReadTimerReset();
        button = std::make_unique<Button>(items, item(2), 100, 101, 102);
        // As the view group links them: the list's news reach the button,
        // the button's commands the list.
        list->AddListener(button.get());
        button->AddListener(list.get());
        button->AddListener(&commands);
        list->SetGroup(&group);
        button->SetGroup(&group);
    }
    void TearDown() override
    {
        button.reset();
        ColorLibraryNewBtnPane::SpectroReadTimerReset();
        list->SetGroup(nullptr);
        ListFixture::TearDown();
    }
    // The enabled entries after the menu's update, as "0 2 8 9".
    std::string enabled(ColorLibraryNewBtnPane& which)
    {
        which.UpdateActivation();
        std::string out;
        for (int i = 0; i < ColorLibraryNewBtnPane::kEntryCount; ++i)
            if (which.EntryEnabled(i))
                out += (out.empty() ? "" : " ") + std::to_string(i);
        return out;
    }
    // The button's commands go to a quiet list in place of the real one.
    void quietList()
    {
        button->RemoveListener(list.get());
        button->AddListener(&quiet);
    }
    bool key(uint16_t k, uint16_t modifiers)
    {
        return button->ObeyCommand(CCommander::CompactCommand(k, modifiers), nullptr);
    }

    FakeSpectrometer device;
    Group group;
    Commands commands;
    QuietList quiet;
    std::unique_ptr<Button> button;
};

TEST_F(LibraryButtons, TheButtonFollowsItsListsLibrary)
{
    EXPECT_FALSE(button->ButtonEnabled());
    EXPECT_FALSE(items.IsEnabled(item(2)));
    library->add(1, "One");
    library->add(2, "Two");
    show(*library);
    EXPECT_TRUE(button->ButtonEnabled());
    EXPECT_TRUE(items.IsEnabled(item(2)));
    EXPECT_EQ(enabled(*button), "0 8 9 11 14 17");

    // Selected records among those shown; the clipboard once filled stays filled.
    library->marked->MarkItemBit(1, 1);
    library->marked->MarkItemBit(2, 1);
    int32_t change = 2;
    button->ListenToMessage(17433, &change);
    EXPECT_EQ(button->SelectedCount(), 2);
    EXPECT_EQ(enabled(*button), "0 1 2 5 6 8 9 11 14 17");
    int32_t position = 1;
    button->ListenToMessage(17442, &position);
    EXPECT_EQ(enabled(*button), "0 1 2 3 4 5 6 8 9 11 14 17");
    list->ListenToMessage(17436, library->marked.get()); // recounted from the library
    button->ListenToMessage(17436, library->marked.get());
    EXPECT_EQ(button->SelectedCount(), 2);

    button->ListenToMessage(17435, nullptr);
    EXPECT_FALSE(button->ButtonEnabled());
    EXPECT_EQ(button->SelectedCount(), 0);
}

// Locked: copying and export stay; unlock unless the lock is the plug-in's
// temporary one, which is told by the stored form's salted check.
TEST_F(LibraryButtons, LockedAndTemporarilyLockedLibraries)
{
    library->add(1, "One");
    show(*library);
    library->marked->MarkItemBit(1, 1);
    ASSERT_TRUE(UVDBDataBase_v3::SetPassword(library->db, "secret"));
    button->ListenToMessage(17435, library->marked.get());
    int32_t position = 1;
    button->ListenToMessage(17441, &position);
    EXPECT_TRUE(button->Locked());
    EXPECT_FALSE(button->TemporarilyLocked());
    EXPECT_EQ(enabled(*button), "2 3 9 12");

    ASSERT_TRUE(UVDBDataBase_v3::SetPassword(library->db, kColorLibTempLockStr));
    std::string stored;
    UVDBDataBase_v3::GetPassword(library->db, stored);
    EXPECT_EQ(stored.find(kColorLibTempLockStr), std::string::npos); // never kept in the clear
    button->ListenToMessage(17435, library->marked.get());
    EXPECT_TRUE(button->TemporarilyLocked());
    EXPECT_EQ(enabled(*button), "2 3 9");

    ASSERT_TRUE(UVDBDataBase_v3::SetPassword(library->db, ""));
    button->ListenToMessage(17435, library->marked.get());
    EXPECT_FALSE(button->Locked());
    EXPECT_FALSE(button->TemporarilyLocked());
}

TEST_F(LibraryButtons, ChosenEntriesGoToTheList)
{
    show(*library);
    quietList();
    for (int entry : {0, 2, 9, 12})
        button->NotifyMenuMessage(entry);
    EXPECT_EQ(commands.sent, (std::vector<int32_t>{0, 2, 9, 12}));
    EXPECT_EQ(quiet.heard.size(), 4u);

    // The instrument's entries need it ready.
    commands.sent.clear();
    device.ready = false;
    button->NotifyMenuMessage(14);
    button->NotifyMenuMessage(17);
    EXPECT_TRUE(commands.sent.empty());
    EXPECT_FALSE(ColorLibraryNewBtnPane::SpectroReadTimerInUse());

    device.ready = true;
    button->NotifyMenuMessage(17);
    EXPECT_EQ(commands.sent, (std::vector<int32_t>{17}));
}

// The shortcuts need the list as the target (or no target) and ignore the
// entries' states; a locked library takes only the copies.
TEST_F(LibraryButtons, ShortcutsNeedTheListAsTarget)
{
    show(*library);
    quietList();
    group.target = static_cast<ItemPane*>(&quiet);
    struct Case {
        uint16_t key, modifiers;
        int32_t command; // -1: not taken
    } cases[] = {
        {'v', kCommand | kOption, 4}, {'N', kCommand | kOption, 0}, {'x', kCommand | kOption, 1},
        {'D', kCommand | kOption, 5}, {'c', kCommand | kOption, 2}, {'C', kCommand | kOption | kShift, 3},
        {127, kOption, 6},            {8, kOption, 6},              {'V', kCommand, -1},
        {'Q', kCommand | kOption, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        commands.sent.clear();
        EXPECT_EQ(key(c.key, c.modifiers), c.command >= 0);
        EXPECT_EQ(commands.sent, c.command >= 0 ? std::vector<int32_t>{c.command} : std::vector<int32_t>{});
    }

    ASSERT_TRUE(UVDBDataBase_v3::SetPassword(library->db, "secret"));
    button->ListenToMessage(17435, library->marked.get());
    EXPECT_FALSE(key('V', kCommand | kOption));
    EXPECT_FALSE(key(127, kOption));
    EXPECT_TRUE(key('C', kCommand | kOption));

    Group other;
    group.target = &other;
    EXPECT_FALSE(key('C', kCommand | kOption));
    group.target = nullptr;
    EXPECT_TRUE(key('C', kCommand | kOption));
}

// One reading for the process: started from a button (after a calibration
// when needed), or held without one; another button's list reading leaves
// this button's instrument entries off.
TEST_F(LibraryButtons, TheProcessWideReadingRecord)
{
    show(*library);
    Library second(dir / "second.vdb");
    // More custom items of the fixture dialog for the second view group.
    auto secondList = std::make_unique<List>(items, list->CloneADM(), ItemPane::MemoryController(), nullptr,
                                             nullptr, nullptr, p(texts), p(texts), p(texts), p(texts), clip.get(),
                                             nullptr);
    Button other(items, button->CloneADM(), 100, 101, 102);
    secondList->AddListener(&other);
    other.AddListener(secondList.get());
    secondList->SetCTRL(second.marked.get(), nullptr, nullptr);

    button->NotifyMenuMessage(14);
    EXPECT_TRUE(ColorLibraryNewBtnPane::SpectroReadTimerInUse());
    EXPECT_EQ(ColorLibraryNewBtnPane::SpectroReadTimerItem(), button.get());
    EXPECT_TRUE(button->Reading());
    EXPECT_NE(list->SpotTimer(), nullptr);
    EXPECT_EQ(enabled(*button), "0 8 9 11 15");
    EXPECT_EQ(enabled(other), "0 8 9 11");

    // The channel dialogs see and suspend the same reading.
    IChannelColorServices& services = ChannelColorServices::Get();
    EXPECT_TRUE(services.LibraryTimerInUse());
    void* kept = services.LibraryTimerItem();
    services.LibraryTimerStop();
    EXPECT_EQ(list->SpotTimer(), nullptr);
    EXPECT_FALSE(ColorLibraryNewBtnPane::SpectroReadTimerInUse());
    device.calibrated = false;
    button->calibrateResult = UPSColorSpectrometerDialog::kCancelled;
    services.LibraryTimerStart(kept); // calibration cancelled: stays stopped
    EXPECT_EQ(button->calibrations, 1);
    EXPECT_FALSE(ColorLibraryNewBtnPane::SpectroReadTimerInUse());
    button->calibrateResult = 0;
    services.LibraryTimerStart(kept);
    EXPECT_NE(list->SpotTimer(), nullptr);
    device.calibrated = true;

    button->NotifyMenuMessage(15);
    EXPECT_FALSE(button->Reading());
    EXPECT_EQ(list->SpotTimer(), nullptr);
    EXPECT_EQ(ColorLibraryNewBtnPane::SpectroReadTimerItem(), nullptr);

    // Held without a button: every button's instrument entries are off, nothing is sent.
    commands.sent.clear();
    ColorLibraryNewBtnPane::SpectroReadTimerStart(nullptr);
    EXPECT_TRUE(ColorLibraryNewBtnPane::SpectroReadTimerInUse());
    EXPECT_EQ(enabled(*button), "0 8 9 11");
    ColorLibraryNewBtnPane::SpectroReadTimerReset();
    EXPECT_FALSE(ColorLibraryNewBtnPane::SpectroReadTimerInUse());
    EXPECT_TRUE(commands.sent.empty());

    // The button that goes takes its reading with it.
    other.NotifyMenuMessage(14);
    EXPECT_NE(secondList->SpotTimer(), nullptr);
    secondList->RemoveListener(&other);
    {
        Button gone(items, button->CloneADM(), 100, 101, 102);
        gone.AddListener(secondList.get());
        ColorLibraryNewBtnPane::SpectroReadTimerStop();
        ColorLibraryNewBtnPane::SpectroReadTimerStart(&gone);
        EXPECT_EQ(ColorLibraryNewBtnPane::SpectroReadTimerItem(), &gone);
    }
    EXPECT_FALSE(ColorLibraryNewBtnPane::SpectroReadTimerInUse());
    EXPECT_EQ(secondList->SpotTimer(), nullptr);
}

TEST_F(LibraryButtons, PlayButtonOpensThePageSetupOverTheListsLibrary)
{
    IADMItem playItem = button->CloneADM();
    ColorLibraryPlayBtnPane play(items, playItem, 100, 101, 102);
    list->AddListener(&play);
    TColorLibraryPageSetupRequest asked;
    auto former = ColorLibraryPlayBtnPane::SetPageSetupRunner([&](const TColorLibraryPageSetupRequest& request) {
        asked = request;
        return 1L;
    });
    show(*library);
    EXPECT_TRUE(items.IsEnabled(playItem));
    EXPECT_EQ(play.Library(), library->marked.get());
    play.NotifyPushMessage();
    EXPECT_EQ(asked.resourceID, 16030);
    EXPECT_EQ(asked.style, 10);
    EXPECT_EQ(asked.options, 8);
    EXPECT_EQ(asked.library, library->marked.get());
    play.ListenToMessage(17435, nullptr);
    EXPECT_FALSE(items.IsEnabled(playItem));
    ColorLibraryPlayBtnPane::SetPageSetupRunner(former);

    play.NotifyPushMessage(); // the recording default opens nothing
    EXPECT_EQ(ColorLibraryPlayBtnPane::LastRecordedRequest().resourceID, 16030);
    EXPECT_EQ(ColorLibraryPlayBtnPane::LastRecordedRequest().library, nullptr);
}

} // namespace

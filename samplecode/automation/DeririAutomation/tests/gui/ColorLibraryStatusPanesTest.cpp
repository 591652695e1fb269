// The library view group's status and tool panes on a fixture dialog beside
// the record list they follow: the count line's three forms, its ink
// setting override and its 17433 and 17436 updates; the padlock; the
// colour-space menu's entries by kind, depth and lock with the messages
// and questions of a choice; the sort menu's entries and field numbers
// wherever private fields lie; and the layout button's enabling.
#include "ColorLibraryTestSupport.h"

#include "ColorationsDialogFrame.h"

#include "CStRipSettings.h"
#include "CVDBColorManagementInfo.h"
#include "ColorLibraryCountSTextPaneUI.h"
#include "ColorLibraryLayoutBtnPaneUI.h"
#include "ColorLibraryLockIconPaneUI.h"
#include "ColorLibrarySortBtnPaneUI.h"
#include "ColorLibrarySpaceBtnPaneUI.h"
#include "TProfileDesc.h"

#include "qelADMBasic.h"

#include <climits>

namespace {

using namespace libraryfind;

// What a pane sends: the message with its data as a 32-bit value (16-bit for 17950 and 17953).
class Sent : public CListener {
public:
    Sent() : CListener(ItemPane::MemoryController()) {}
    void ListenToMessage(int32_t message, void* data) override
    {
        int64_t value = INT_MIN;
        if (data && (message == 17950 || message == 17953))
            value = *static_cast<int16_t*>(data);
        else if (data)
            value = *static_cast<int32_t*>(data);
        heard.push_back({message, value});
    }
    std::vector<std::pair<int32_t, int64_t>> heard;
};

class QuestionedSpace : public ColorLibrarySpaceBtnPane {
public:
    using ColorLibrarySpaceBtnPane::ColorLibrarySpaceBtnPane;
    int Ask(long id) override
    {
        asked.push_back(id);
        return answer;
    }
    std::vector<long> asked;
    int answer = 1;
};

class StatusPanes : public ListFixture {
protected:
    void SetUp() override
    {
        ListFixture::SetUp();
        auto& strings = qelADMBasicSuite4::m_pluginString[plugin];
        strings["17068"] = "RGB";
        strings["17069"] = "CMYK";
        strings["17074"] = "Lab";
        strings["16235"] = "RGB ink";
        strings["16236"] = "CMYK ink";
        strings["16955"] = "bits";
    }
    void TearDown() override
    {
        qelADMBasicSuite4::m_pluginString.erase(plugin);
        ListFixture::TearDown();
    }
    void send(ItemPane& pane, int32_t message, void* data) { pane.ListenToMessage(message, data); }
    // The enabled entries of the space menu, as "0 1 2".
    static std::string enabled(ColorLibrarySpaceBtnPane& pane)
    {
        std::string out;
        for (int i = 0; i < ColorLibrarySpaceBtnPane::kEntryCount; ++i)
            if (pane.EntryEnabled(i))
                out += (out.empty() ? "" : " ") + std::to_string(i);
        return out;
    }
    static std::string checked(ColorLibrarySpaceBtnPane& pane)
    {
        std::string out;
        for (int i = 0; i < ColorLibrarySpaceBtnPane::kEntryCount; ++i)
            if (pane.EntryChecked(i))
                out += (out.empty() ? "" : " ") + std::to_string(i);
        return out;
    }
    Sent sent;
};

TEST_F(StatusPanes, TheCountLineCountsShownAndSelectedRecordsAndNamesSpaceDepthAndProfile)
{
    ColorLibraryCountSTextPane count(items, item(10), 2, 1, 0, plugin);
    EXPECT_EQ(count.Line(), "0/0/0");
    std::vector<fbl::REC_ID> ids;
    for (uint32_t i = 1; i <= 120; ++i)
        ids.push_back(library->add(i, "R" + std::to_string(i)));
    auto shown = fbl::smart_ptr<fbl::ArraySet>(new fbl::ArraySet(30));
    for (size_t i = 0; i < 30; ++i)
        shown->Append(ids[i]);
    library->marked->SetArraySet(shown);
    for (size_t i : {0, 1, 50, 60, 70})
        library->marked->MarkRecIDBit(ids[i], 1);

    send(count, 17435, library->marked.get());
    EXPECT_EQ(count.Line(), "120/30/2 - Lab/8");
    char shownText[256] = {};
    items.GetText(item(10), shownText, sizeof shownText);
    EXPECT_EQ(NString::RemoveBOMEncoding(shownText), "120/30/2 - Lab/8");

    // 17433 adds without a recount; 17436 recounts and keeps space and depth.
    int32_t change = 3;
    send(count, 17433, &change);
    EXPECT_EQ(count.Line(), "120/30/5 - Lab/8");
    send(count, 17436, library->marked.get());
    EXPECT_EQ(count.Line(), "120/30/2 - Lab/8");

    // A profile is named in parentheses.
    CVDBColorManagementInfo info(ItemPane::MemoryController(), nullptr, 0, nullptr, nullptr, nullptr, 0, "");
    TProfileDesc embedded;
    embedded.name = NString("sRGB Profile");
    info.SetEmbedProfileInfo(embedded);
    UVDBDataBase_v3::SetXtra(library->db, &info);
    send(count, 17435, library->marked.get());
    EXPECT_EQ(count.Line(), "120/30/2 - Lab/8 (sRGB Profile)");

    // A profile description too long for the line's 255 bytes is not shown.
    embedded.name = NString(std::string(300, 'p'));
    info.SetEmbedProfileInfo(embedded);
    send(count, 17435, library->marked.get());
    EXPECT_EQ(count.Line(), "120/30/2 - Lab/8");
    UVDBDataBase_v3::SetXtra(library->db, nullptr);

    // No library: the line and depth start again.
    send(count, 17435, nullptr);
    EXPECT_EQ(count.Line(), "0/0/0");
    EXPECT_EQ(count.Depth(), 8);
}

TEST_F(StatusPanes, TheCountLineIsHeldTo255BytesAtACharacterBoundary)
{
    ColorLibraryCountSTextPane count(items, item(10), 2, 1, 0, plugin);
    library->add(1, "One");
    CVDBColorManagementInfo info(ItemPane::MemoryController(), nullptr, 0, nullptr, nullptr, nullptr, 0, "");
    TProfileDesc embedded;
    // 250 bytes of two-byte characters: the line would need 270.
    std::string profile;
    for (int i = 0; i < 125; ++i)
        profile += "\xC3\xA9";
    embedded.name = NString(profile, NString::kEncodingUTF8);
    info.SetEmbedProfileInfo(embedded);
    UVDBDataBase_v3::SetXtra(library->db, &info);
    send(count, 17435, library->marked.get());
    const std::string line = count.Line();
    EXPECT_LE(line.size(), 255u);
    EXPECT_EQ(line.rfind("1/1/0 - Lab/8 (", 0), 0u);
    // It ends on a whole character.
    EXPECT_EQ(line.size() % 2, (std::string("1/1/0 - Lab/8 (").size()) % 2);
    EXPECT_EQ(colorationsdialog::CutUTF8(line, line.size()), line);
    UVDBDataBase_v3::SetXtra(library->db, nullptr);
}

TEST_F(StatusPanes, AnEnabledInkSettingOverridesTheSpaceAndNamesAGenericProfile)
{
    CStRipSettings settings; // its generic RGB ink set
    library->add(1, "One");
    CVDBColorManagementInfo info(ItemPane::MemoryController(), nullptr, 0, nullptr, nullptr, nullptr, 1,
                                 "generic rgb inkset");
    UVDBDataBase_v3::SetXtra(library->db, &info);
    ColorLibraryCountSTextPane count(items, item(10), 2, 1, 0, plugin);
    QuestionedSpace space(items, item(2), 1, 2, 3);
    send(count, 17435, library->marked.get());
    send(space, 17435, library->marked.get());
    EXPECT_EQ(count.Line(), "1/1/0 - RGB ink/8 (Generic RGB Inkset)");
    EXPECT_EQ(space.SpaceEntry(), 3);
    EXPECT_EQ(checked(space), "3 6");

    // Off, or not among the ink schemes: the fields decide.
    info.SetInkEnable(0);
    send(count, 17435, library->marked.get());
    EXPECT_EQ(count.Line(), "1/1/0 - Lab/8");
    info.SetInkEnable(1);
    info.SetInkSettingName("No such setting");
    send(count, 17435, library->marked.get());
    send(space, 17435, library->marked.get());
    EXPECT_EQ(count.Line(), "1/1/0 - Lab/8");
    EXPECT_EQ(space.SpaceEntry(), 2);
    UVDBDataBase_v3::SetXtra(library->db, nullptr);
}

TEST_F(StatusPanes, TheLockIconFollowsThePassword)
{
    ColorLibraryLockIconPane lock(items, item(13));
    EXPECT_EQ(lock.PictureID(), 16210);
    send(lock, 17435, library->marked.get());
    EXPECT_FALSE(lock.Locked());
    UVDBDataBase_v3::SetPassword(library->db, "pw");
    send(lock, 17435, library->marked.get());
    EXPECT_TRUE(lock.Locked());
    send(lock, 17435, nullptr);
    EXPECT_FALSE(lock.Locked());
}

struct SpaceCase {
    const char* name;
    std::vector<unsigned char> kinds; // the table's colour and gradient fields
    bool locked;
    int32_t space, depth, kind;
    const char* enabled;
    const char* checked;
};

TEST_F(StatusPanes, TheSpaceMenuFollowsTheTablesFieldsAndLock)
{
    const SpaceCase cases[] = {
        {"lab8", {103}, false, 2, 6, 1, "0 1 2 3 4 6 7 9 12 13", "2 6"},
        {"rgb16", {114}, false, 0, 6, 1, "0 1 2 3 4 6 7 9 12 13", "0 6"},
        {"cmyk32gradient", {137}, false, 1, 7, 2, "0 1 2 3 4 6 7 10 12 13", "1 7"},
        {"hsb", {101}, false, -1, 6, 1, "0 1 2 3 4 6 7 9 12 13", "6"},
        {"both", {103, 110}, false, 2, 6, -2, "0 1 2 3 4 6 7 12 13", "2 6"},
        {"locked", {103}, true, 2, 6, 1, "", "2 6"},
    };
    // One button for every library, as a view group shows one after another.
    QuestionedSpace space(items, item(2), 1, 2, 3);
    EXPECT_FALSE(space.ButtonEnabled());
    for (const SpaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        Library lib(dir / (std::string(c.name) + ".vdb"), "Color", c.kinds[0]);
        for (size_t i = 1; i < c.kinds.size(); ++i)
            UVDBTable_v3::AddField(lib.table, ("Extra" + std::to_string(i)).c_str(), c.kinds[i], 0, 0);
        if (c.locked)
            UVDBDataBase_v3::SetPassword(lib.db, "pw");
        send(space, 17435, lib.marked.get());
        EXPECT_TRUE(space.ButtonEnabled());
        EXPECT_EQ(space.SpaceEntry(), c.space);
        EXPECT_EQ(space.DepthEntry(), c.depth);
        EXPECT_EQ(space.ColorKind(), c.kind);
        EXPECT_EQ(enabled(space), c.enabled);
        EXPECT_EQ(checked(space), c.checked);
        send(space, 17435, nullptr);
        EXPECT_FALSE(space.ButtonEnabled());
    }
}

TEST_F(StatusPanes, ChoicesInTheSpaceMenuAreConfirmedAndSent)
{
    QuestionedSpace space(items, item(2), 1, 2, 3);
    space.AddListener(&sent);
    send(space, 17435, library->marked.get()); // Lab, 8 bits, colour fields

    // Another space: question 16262, then 17951 with Lab (3) low and CMYK (2) high.
    space.NotifyMenuMessage(1);
    EXPECT_EQ(space.asked, (std::vector<long>{16262}));
    ASSERT_EQ(sent.heard.size(), 1u);
    EXPECT_EQ(sent.heard[0], (std::pair<int32_t, int64_t>{17951, 3 | (2 << 16)}));
    EXPECT_EQ(space.SpaceEntry(), 2); // follows the next 17435
    EXPECT_EQ(checked(space), "2 6");

    // The current space asks nothing; a declined question sends nothing.
    sent.heard.clear();
    space.asked.clear();
    space.NotifyMenuMessage(2);
    space.answer = 0;
    space.NotifyMenuMessage(7);
    EXPECT_EQ(space.asked, (std::vector<long>{16262}));
    EXPECT_TRUE(sent.heard.empty());
    EXPECT_EQ(checked(space), "2 6");

    space.answer = 1;
    space.NotifyMenuMessage(7);
    space.NotifyMenuMessage(12);
    space.NotifyMenuMessage(13);
    space.NotifyMenuMessage(9);
    space.NotifyMenuMessage(5); // a separator
    const std::vector<std::pair<int32_t, int64_t>> expected{
        {17953, 32}, {17950, 3}, {17951, 3 | (3 << 16)}, {17421, INT_MIN}};
    EXPECT_EQ(sent.heard, expected);
    EXPECT_EQ(space.ColorKind(), 2);
    EXPECT_FALSE(space.EntryEnabled(9));
    EXPECT_TRUE(space.EntryEnabled(10));
}

TEST_F(StatusPanes, TheSortMenuSendsEachEntrysOwnField)
{
    // Private fields first, as the system makes tables: "__Code", "__Status",
    // "Name", then the colour field; one more plain field after it.
    UVDBTable_v3::AddField(library->table, "Code", 19, 0, 16);
    ColorLibrarySortBtnPane sort(items, item(2), 1, 2, 3);
    sort.AddListener(&sent);
    EXPECT_FALSE(sort.ButtonEnabled());
    send(sort, 17435, library->marked.get());
    EXPECT_TRUE(sort.ButtonEnabled());
    EXPECT_EQ(sort.EntryFields(), (std::vector<int32_t>{3, 4, 5}));
    EXPECT_EQ(sort.PrivateFieldCount(), 2);
    qelADMList* list = items.GetList(item(2));
    ASSERT_EQ(list->NumberOfEntries(), 3);
    char text[256] = {};
    list->IndexEntry(1)->GetText(text, sizeof text);
    EXPECT_EQ(NString::RemoveBOMEncoding(text), "Color...");
    sort.NotifyMenuMessage(2);
    EXPECT_EQ(sent.heard, (std::vector<std::pair<int32_t, int64_t>>{{17423, 5}}));

    // A private field after public ones: the entries still send their own fields.
    Library late(dir / "late.vdb");
    UVDBTable_v3::AddField(late.table, "__Extra", 2, 0, 0);
    UVDBTable_v3::AddField(late.table, "Remark", 19, 0, 16);
    send(sort, 17435, late.marked.get());
    EXPECT_EQ(sort.EntryFields(), (std::vector<int32_t>{3, 4, 6}));
    sent.heard.clear();
    sort.NotifyMenuMessage(2);
    EXPECT_EQ(sent.heard, (std::vector<std::pair<int32_t, int64_t>>{{17423, 6}}));

    // Locked: enabled, every entry disabled. None: disabled and empty.
    UVDBDataBase_v3::SetPassword(late.db, "pw");
    send(sort, 17435, late.marked.get());
    EXPECT_TRUE(sort.ButtonEnabled());
    for (int i = 0; i < list->NumberOfEntries(); ++i)
        EXPECT_FALSE(list->IndexEntry(i)->IsEnabled()) << i;
    send(sort, 17435, nullptr);
    EXPECT_FALSE(sort.ButtonEnabled());
    EXPECT_EQ(list->NumberOfEntries(), 0);
}

TEST_F(StatusPanes, TheLayoutButtonIsEnabledWhileALibraryIsShown)
{
    ColorLibraryLayoutBtnPane layout(items, item(2), 1, 2, 3);
    layout.ChangeMessage(18150, 17207);
    EXPECT_EQ(layout.GetPushMessage(), 17207);
    EXPECT_FALSE(layout.ButtonEnabled());
    send(layout, 17435, library->marked.get());
    EXPECT_TRUE(layout.ButtonEnabled());
    EXPECT_TRUE(items.IsEnabled(item(2)));
    send(layout, 17435, nullptr);
    EXPECT_FALSE(layout.ButtonEnabled());
    EXPECT_FALSE(items.IsEnabled(item(2)));
}

} // namespace

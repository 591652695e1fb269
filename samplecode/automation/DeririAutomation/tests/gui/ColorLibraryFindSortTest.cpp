// The colour library list's find and sort on a fixture dialog: the find
// field with "Color" and "Gradient" standing for each other, the text search
// on its timer (fired by calling its Notify), the texts' bounds, the
// nearest-colour search over the records' status marks and the order by a
// field through the colour sort dialog's step.
#include "ColorLibraryTestSupport.h"

#include <cstring>

namespace {

using namespace libraryfind;

class LibraryFind : public ListFixture {
protected:
    void find(const char* text) { list->ListenToMessage(17427, const_cast<char*>(text)); }
    void tick()
    {
        ASSERT_NE(list->FindTimer(), nullptr);
        list->FindTimer()->Notify();
    }
    void colour(const float* lab) { list->ListenToMessage(17429, const_cast<float*>(lab)); }
};

TEST_F(LibraryFind, ColorAndGradientStandForEachOther)
{
    show(*library);
    list->SetFieldFind("Gradient");
    EXPECT_EQ(list->GetFieldFind(), library->color);
    char name[256] = {};
    EXPECT_TRUE(list->GetFieldFind(name));
    EXPECT_STREQ(name, "Color");
    list->SetFieldFind("Name");
    EXPECT_EQ(list->GetFieldFind(), library->name);
    // The message maps only "Color" to "Gradient", never back.
    list->ListenToMessage(17413, const_cast<char*>("Gradient"));
    EXPECT_EQ(list->GetFieldFind(), 0);
    EXPECT_EQ(ear.heard, (std::vector<int32_t>{17425, 17436}));
    EXPECT_FALSE(list->GetFieldFind(name));
    EXPECT_STREQ(name, "");

    Library gradients(dir / "gradients.vdb", "Gradient", UVDBTable_v3::GetFieldGradientType(3, 8));
    show(gradients);
    list->SetFieldFind("Color");
    EXPECT_EQ(list->GetFieldFind(), gradients.color);
    list->SetFieldFind(0);
    list->ListenToMessage(17413, const_cast<char*>("\xEF\xBB\xBF" "Color"));
    EXPECT_EQ(list->GetFieldFind(), gradients.color);
    ear.heard.clear();
    list->ListenToMessage(17413, const_cast<char*>("Color")); // the same field: nothing happens
    EXPECT_TRUE(ear.heard.empty());
    list->SetContainer(nullptr);
    list->SetFieldFind("Color");
    EXPECT_EQ(list->GetFieldFind(), 0);
}

// Three changes within one period give one search with the last text and
// one more because the timer was asked again; a tick that comes while a
// search runs searches nothing.
TEST_F(LibraryFind, TypingRestartsTheTimerAndTheLastTextIsSearched)
{
    for (const char* name : {"Amber", "Blue", "Blueberry", "Cyan"})
        library->add(uint32_t(library->table->get_RecordCount() + 1), name);
    show(*library);
    list->SetFieldFind(library->name);
    find("B");
    wxTimer* timer = list->FindTimer();
    ASSERT_NE(timer, nullptr);
    find("Bl");
    find("Blu");
    EXPECT_EQ(list->FindTimer(), timer);
    EXPECT_EQ(ear.count(17436), 0);
    tick();
    EXPECT_EQ(library->names(), (std::vector<std::string>{"Blue", "Blueberry"}));
    EXPECT_EQ(library->selected(), (std::vector<int>{1}));
    EXPECT_EQ(ear.count(17436), 1);
    EXPECT_EQ(list->FindTimer(), timer); // asked again meanwhile: one more tick
    tick();
    EXPECT_EQ(ear.count(17436), 2);
    EXPECT_EQ(list->FindTimer(), nullptr);

    find("Blu"); // the same text starts nothing
    EXPECT_EQ(list->FindTimer(), nullptr);

    find("Cy");
    bool nested = false;
    ear.hook = [&](int32_t message) {
        if (message == 17436 && !nested) {
            nested = true;
            list->FindTimer()->Notify();
        }
    };
    ear.heard.clear();
    tick();
    EXPECT_TRUE(nested);
    EXPECT_EQ(ear.count(17436), 1);
    EXPECT_EQ(library->names(), (std::vector<std::string>{"Cyan"}));
    EXPECT_EQ(list->FindTimer(), nullptr);
}

TEST_F(LibraryFind, NothingFoundIsToldOnlyWhileTheListIsTheTarget)
{
    library->add(1, "Amber");
    library->add(2, "Blue");
    show(*library);
    list->SetFieldFind(library->name);
    Group group;
    list->SetGroup(&group);
    group.target = static_cast<ItemPane*>(list.get());
    find("zzz");
    tick();
    EXPECT_TRUE(library->names().empty());
    EXPECT_EQ(ear.count(17437), 1);

    group.target = nullptr;
    find("zzzz");
    tick();
    EXPECT_EQ(ear.count(17437), 1);

    // Clearing the text shows every record and selects nothing new.
    group.target = static_cast<ItemPane*>(list.get());
    library->marked->UnmarkItemBit(CVDBMarked::kAllItems, 1);
    find(nullptr);
    tick();
    EXPECT_EQ(library->names(), (std::vector<std::string>{"Amber", "Blue"}));
    EXPECT_TRUE(library->selected().empty());
    EXPECT_EQ(ear.count(17437), 1);
    list->SetGroup(nullptr);
}

// The texts live in 256-byte arrays: every copy keeps at most 255 bytes,
// never half a character, and a terminator.
TEST_F(LibraryFind, FindTextsAreCutAtACharacterAndTerminated)
{
    library->add(1, "Amber");
    show(*library);
    std::string marked = "\xEF\xBB\xBF" "a"; // the 255th byte would begin a character
    for (int i = 0; i < 200; ++i)
        marked += "\xC3\xA9"; // é
    const std::string roman(300, 'a');
    struct Case {
        const char* name;
        std::string text;
        size_t expected;
    } cases[] = {{"with the byte-order mark", marked, 254}, {"one byte a character", roman, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char out[256];
        std::memset(out, 'x', sizeof out);
        find(c.text.c_str());
        list->GetStringFind(out);
        ASSERT_NE(std::memchr(out, 0, sizeof out), nullptr);
        EXPECT_EQ(std::strlen(out), c.expected);
        EXPECT_EQ(std::string(out), c.text.substr(0, c.expected));
        list->SetStringFind(c.text.c_str());
        std::memset(out, 'x', sizeof out);
        list->GetStringFind(out);
        EXPECT_EQ(std::strlen(out), c.expected);
        tick();
    }
    char name[256];
    list->SetFieldFind((marked + "Name").c_str()); // no such field
    EXPECT_EQ(list->GetFieldFind(), 0);
    EXPECT_FALSE(list->GetFieldFind(name));
}

// The records at the least distance are all shown and the first selected;
// every record's status becomes the mark of this search, also the one
// without a colour; the same colour again runs no formula.
TEST_F(LibraryFind, ColourSearchShowsEveryNearestRecord)
{
    const fbl::REC_ID dark = library->add(1, "Dark", 51);
    const fbl::REC_ID light = library->add(2, "Light", 204);
    const fbl::REC_ID same = library->add(3, "Same", 204);
    const fbl::REC_ID none = library->add(4, "None", -1, 1);
    const fbl::REC_ID middle = library->add(5, "Middle", 128);
    show(*library);
    list->SetFieldFind(library->color);
    const float lab[4] = {79, 0, 0, 0};
    colour(lab);
    EXPECT_EQ(list->GetColorFindSpace(), 3);
    EXPECT_EQ(library->names(), (std::vector<std::string>{"Light", "Same"}));
    EXPECT_EQ(library->selected(), (std::vector<int>{1}));
    EXPECT_NE(library->statusOf(light), 0);
    EXPECT_NE(library->statusOf(same), 0);
    for (fbl::REC_ID id : {dark, none, middle})
        EXPECT_EQ(library->statusOf(id), 0) << id;

    library->setStatus(dark, 1);
    ear.heard.clear();
    const float again[4] = {79, 0, 0, 0.5f};
    colour(again);
    EXPECT_EQ(library->statusOf(dark), 1);
    EXPECT_EQ(ear.heard, (std::vector<int32_t>{17436}));

    float out[4] = {};
    int16_t space = 0;
    NString profile("kept");
    list->GetColorFind(out, &space, &profile);
    EXPECT_EQ(out[0], 79);
    EXPECT_EQ(space, 3);
    EXPECT_TRUE(profile.Empty());

    colour(nullptr);
    EXPECT_EQ(list->GetColorFindSpace(), -1);
    ear.heard.clear();
    colour(nullptr); // none in force: only shown again
    EXPECT_EQ(ear.heard, (std::vector<int32_t>{17436}));
}

TEST_F(LibraryFind, SortingByAColourFieldAsksTheDialogOthersSortByIndex)
{
    library->add(1, "Cyan", 100);
    library->add(2, "Amber", 200);
    library->add(3, "Blue", 50);
    show(*library);
    Group group;
    list->SetGroup(&group);
    int32_t field = library->name | 0x70000; // only the low 16 bits count
    list->ListenToMessage(17423, &field);
    EXPECT_EQ(library->names(), (std::vector<std::string>{"Amber", "Blue", "Cyan"}));
    EXPECT_TRUE(list->sortAsked.empty());
    EXPECT_EQ(ear.heard, (std::vector<int32_t>{17425, 17436}));
    EXPECT_EQ(group.target, static_cast<void*>(static_cast<ItemPane*>(list.get())));

    // Cancelled: the order stays, the list is the target all the same.
    group.target = nullptr;
    ear.heard.clear();
    field = library->color;
    list->ListenToMessage(17423, &field);
    EXPECT_EQ(list->sortAsked, (std::vector<int32_t>{1}));
    EXPECT_EQ(library->names(), (std::vector<std::string>{"Amber", "Blue", "Cyan"}));
    EXPECT_TRUE(ear.heard.empty());
    EXPECT_EQ(group.target, static_cast<void*>(static_cast<ItemPane*>(list.get())));
    EXPECT_EQ(list->ColorSortMode(), 1);

    list->sortResult = 1;
    list->sortChoice = 1;
    list->ListenToMessage(17423, &field);
    EXPECT_EQ(library->names(), (std::vector<std::string>{"Amber", "Cyan", "Blue"})); // light to dark
    list->sortChoice = 4;
    list->ListenToMessage(17423, &field);
    EXPECT_EQ(library->names(), (std::vector<std::string>{"Blue", "Cyan", "Amber"})); // dark to light
    EXPECT_EQ(list->ColorSortMode(), 4);
    list->ListenToMessage(17423, &field);
    EXPECT_EQ(list->sortAsked, (std::vector<int32_t>{1, 1, 1, 4})); // the mode chosen last
    list->SetGroup(nullptr);
}

TEST_F(LibraryFind, SearchAtOnceNeedsNoTimer)
{
    library->add(1, "Amber");
    library->add(2, "Blue");
    show(*library);
    list->SetFieldFind(library->name);
    list->FieldFindWithoutTimer("Blu");
    EXPECT_EQ(library->names(), (std::vector<std::string>{"Blue"}));
    EXPECT_EQ(library->selected(), (std::vector<int>{1}));
    EXPECT_EQ(list->FindTimer(), nullptr);
    EXPECT_EQ(ear.count(17436), 1);
    list->FieldFindWithoutTimer("zzz"); // nothing found: told to nobody
    EXPECT_TRUE(library->names().empty());
    EXPECT_EQ(ear.count(17437), 0);
    list->FieldFindWithoutTimer("");
    EXPECT_EQ(library->names(), (std::vector<std::string>{"Amber", "Blue"}));
}

} // namespace

#include "CLayout.h"
#include "CLayoutBody.h"
#include "ColorLayoutSupport.h"
#include "NColorationMarked.h"
#include "NInkLevels.h"
#include "TempDir.h"
#include "WColorLayout.h"
#include "WColorLayoutFillFromColoration.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

const char* kOneItemBody = "<BODY WIDTH=\"20\" HEIGHT=\"10\" <ITEM TOP=\"0\" LEFT=\"0\" WIDTH=\"5\" HEIGHT=\"5\">>";
const char* kTwoItemBody = "<BODY WIDTH=\"20\" HEIGHT=\"10\" <ITEM TOP=\"0\" LEFT=\"0\" WIDTH=\"5\" HEIGHT=\"5\"> "
                           "<ITEM TOP=\"5\" LEFT=\"0\" WIDTH=\"5\" HEIGHT=\"5\">>";

int bodyItems(WColorLayout& wrapper)
{
    return wrapper.GetLayout()->GetBody()->CountItems();
}

// Runs with the working folder changed, put back afterwards.
class InFolder {
public:
    explicit InFolder(const std::filesystem::path& folder) : _saved(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~InFolder() { std::filesystem::current_path(_saved); }

private:
    std::filesystem::path _saved;
};

} // namespace

TEST(ColorLayoutWrapper, TheFileLoadedLastIsNotReadAgain)
{
    qeltest::TempDir dir;
    const std::string file = dir.write("cards/card.lyt", kOneItemBody);
    WColorLayout* wrapper = qel_InitColorLayout();
    ASSERT_NE(wrapper, nullptr);
    ASSERT_EQ(qel_LoadLYTColorLayout(wrapper, file.c_str()), 0);
    EXPECT_EQ(bodyItems(*wrapper), 1);

    // The file changes, but the same file spelled another way (a relative
    // path, a byte-order mark) is not read again.
    dir.write("cards/card.lyt", kTwoItemBody);
    {
        InFolder here(dir.path());
        EXPECT_EQ(qel_LoadLYTColorLayout(wrapper, "cards/../cards/card.lyt"), 0);
    }
    EXPECT_EQ(qel_LoadLYTColorLayout(wrapper, ("\xEF\xBB\xBF" + file).c_str()), 0);
    EXPECT_EQ(bodyItems(*wrapper), 1);
    EXPECT_EQ(qel_GetColorLayout(wrapper), wrapper->GetLayout());
    EXPECT_EQ(qel_EndColorLayout(wrapper), 0);
    EXPECT_EQ(qel_EndColorLayout(nullptr), 0);
}

TEST(ColorLayoutWrapper, OtherLetterCaseIsAnotherFileAndFailedLoadsAreForgotten)
{
    qeltest::TempDir dir;
    const std::string lower = dir.write("card.lyt", kOneItemBody);
    const std::string upper = dir / "CARD.lyt";
    WColorLayout wrapper;
    ASSERT_EQ(wrapper.LoadLYT(lower.c_str()), 0);

    // On this volume "CARD.lyt" is not "card.lyt": it is read, and it is
    // not there.
    EXPECT_NE(wrapper.LoadLYT(upper.c_str()), 0);
    EXPECT_TRUE(wrapper.LoadedPath().Data().empty());

    // Once the file is there, the same path reads it (the failure was not
    // remembered as loaded).
    dir.write("CARD.lyt", kTwoItemBody);
    EXPECT_EQ(wrapper.LoadLYT(upper.c_str()), 0);
    EXPECT_EQ(bodyItems(wrapper), 2);
    EXPECT_EQ(wrapper.LoadLYT(lower.c_str()), 0);
    EXPECT_EQ(bodyItems(wrapper), 1);
}

TEST(ColorLayoutWrapper, RectanglesConvertMemberByMember)
{
    const qelTypes::VRect v = _NRectLong2VRect(NRect<long>{1, 2, 3, 4});
    EXPECT_EQ(v.top, 1);
    EXPECT_EQ(v.left, 2);
    EXPECT_EQ(v.bottom, 3);
    EXPECT_EQ(v.right, 4);
    const NRect<long> n = _VRect2NRectLong(qelTypes::VRect{-5, 6, 7, 8});
    EXPECT_EQ(n.top, -5);
    EXPECT_EQ(n.right, 8);
}

class ColorationWrapper : public ::testing::Test {
protected:
    // Six items: 0 the background, 3 disabled.
    ColorationWrapper()
    {
        layouttest::AddItems(coloration, 6, {"Multiply", "Multiply", "Multiply", "Disable"});
        coloration.GetAt(0)->SetAttributeForKey("ChannelNo", -2);
    }

    NColoration coloration;
    WColorLayoutFillFromColoration wrapper;
};

TEST_F(ColorationWrapper, CountsLeaveOutDisabledItemsAndTheBackground)
{
    EXPECT_EQ(wrapper.GetContainer(), nullptr);
    EXPECT_EQ(wrapper.CountItems(0, 0), 0);
    ASSERT_EQ(wrapper.SetColoration(&coloration), 0);
    ASSERT_NE(wrapper.GetContainer(), nullptr);
    EXPECT_TRUE(wrapper.HaveBackground());
    EXPECT_TRUE(wrapper.TestItemBit(3, 4));
    EXPECT_FALSE(wrapper.TestItemBit(2, 4));
    const int expected[2][2] = {{6, 5}, {5, 4}}; // [active only][no background]
    for (uint8_t active = 0; active < 2; ++active)
        for (uint8_t noBackground = 0; noBackground < 2; ++noBackground)
            EXPECT_EQ(wrapper.CountItems(active, noBackground), expected[active][noBackground])
                << int(active) << int(noBackground);
    EXPECT_EQ(wrapper.GetRows(1, 1, 1), 1);
    EXPECT_EQ(wrapper.GetColumns(1, 1, 1), 4);
    EXPECT_EQ(wrapper.GetRows(0, 1, 1), 4);
    EXPECT_EQ(wrapper.GetColumns(0, 0, 0), 1);
    // Nothing in the system changes the conversion values.
    EXPECT_EQ(wrapper.GetColorRenderingIntent(), -1);
    EXPECT_EQ(wrapper.GetColorBPC(), 255);
    EXPECT_EQ(wrapper.GetPreserveColors(), 0);
}

TEST_F(ColorationWrapper, DisabledBackgroundCountsOnceAndMethodIgnoresCase)
{
    coloration.GetAt(0)->SetAttributeForKey("Method", "disable");
    ASSERT_EQ(wrapper.SetColoration(&coloration), 0);
    EXPECT_TRUE(wrapper.TestItemBit(0, 4));
    EXPECT_EQ(wrapper.CountItems(1, 0), 4);
    EXPECT_EQ(wrapper.CountItems(1, 1), 4);

    // Enabling the item again clears its mark on the next set.
    coloration.GetAt(0)->SetAttributeForKey("Method", "Multiply");
    wrapper.SetColoration(&coloration);
    EXPECT_FALSE(wrapper.TestItemBit(0, 4));
}

TEST_F(ColorationWrapper, InkLevelsDecideWhatTheSheetAndTheMaskHide)
{
    const std::string levels = "<InkLevels><Head ID=\"1\" Level=\"200\"/></InkLevels>";
    coloration.GetAt(2)->SetInkLevels(NInkLevels(levels.c_str(), unsigned(levels.size())));
    ASSERT_EQ(wrapper.SetColoration(&coloration), 0);
    auto hidden = [&] {
        std::string marks;
        for (int i = 0; i < 6; ++i)
            marks += wrapper.TestItemBit(i, 8) ? 'H' : '.';
        return marks;
    };
    // Without an ink setting the sheet shows every item and the mask none.
    wrapper.DoParameters(0, 0);
    EXPECT_EQ(hidden(), "......");
    wrapper.DoParameters(0, 1);
    EXPECT_EQ(hidden(), "HHHHHH");

    // With one, the items printed with their ink levels move to the mask.
    coloration.InkSettingAddr()->SetAttributeForKey("Name", "Press");
    wrapper.DoParameters(0, 0);
    EXPECT_EQ(hidden(), "..H...");
    wrapper.DoParameters(0, 1);
    EXPECT_EQ(hidden(), "HH.HHH");
    // A special colour sheet hides nothing for inks.
    wrapper.DoParameters(1, 0);
    EXPECT_EQ(hidden(), "......");

    wrapper.MarkItemBit(WColorLayoutFillFromColoration::kAllItems, 8);
    EXPECT_EQ(wrapper.RestoreItemBits(), 6);
    EXPECT_EQ(hidden(), "HH.HHH");
}

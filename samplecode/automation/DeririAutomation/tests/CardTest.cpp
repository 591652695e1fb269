// The colorations list's card: the template's bytes, the swatch grid for
// several item counts, the marks and the preview item; the filler of the
// cards; the preview canvas per mode.
#include "ColorationsCard.h"

#include "CLayout.h"
#include "CLayoutBody.h"
#include "CLayoutFieldItem.h"
#include "CLayoutFillFromNColorations.h"
#include "CLayoutFilterColorItem.h"
#include "CLayoutFilterRectItem.h"
#include "CLayoutIconItem.h"
#include "CNewDataController.h"
#include "NColorations.h"
#include "ULayoutFieldName.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace {

using colorationscard::Build;

// Gives an empty string for an element that is not a field, so a search for a real name passes
// over it.
std::string fieldName(CLayoutElement* element)
{
    auto* field = dynamic_cast<CLayoutFieldItem*>(element);
    if (!field)
        return std::string();
    char name[ULayoutFieldName::kNameSize] = {};
    field->GetFieldName(name, sizeof name);
    ULayoutFieldName::DropMark(name);
    return name;
}

// The order of the members matters: at() fills them by position.
struct Placed {
    long left, top, width, height;
};

// At 72 a pixel equals a point, so the results compare directly with the numbers in the layout
// texts. The element must not be null, which is what named() returns when nothing matches.
Placed at(CLayoutElement* e)
{
    return {e->GetLeftPix(72, 1), e->GetTopPix(72, 1), e->GetWidthPix(72, 1, 0), e->GetHeightPix(72, 1, 0)};
}

// Returns the first match in item order, or null.
CLayoutElement* named(CLayoutBody* body, const std::string& name)
{
    for (int i = 0; i < body->CountItems(); ++i)
        if (fieldName(body->GetItem(i)) == name)
            return body->GetItem(i);
    return nullptr;
}

TEST(Card, TheTemplatesAreTheirExactTexts)
{
    // sizeof counts the closing zero and strlen does not, hence 163 against 162.
    EXPECT_EQ(sizeof colorationscard::kTemplate, 163u);
    EXPECT_EQ(std::strlen(colorationscard::kTemplate), 162u);
    // Single and double tabs both occur in the text, and the exact comparison depends on telling
    // them apart.
    const std::string tab = "\t", two = "\t\t";
    EXPECT_EQ(std::string(colorationscard::kTemplate),
              "<TITLE" + tab + "STRING=\"Coloration\">" + "<BODY" + tab + "WIDTH=\"124\"" + tab +
                  "HEIGHT=\"130\"" + tab + "<FIELD" + two + "NAME=\"Name\"" + two + "TOP=\"111\"" + two +
                  "LEFT=\"5\"" + two + "WIDTH=\"114\"" + two + "HEIGHT=\"11\"" + two +
                  "FONT_NAME=\"Geneva\"" + two + "FONT_SIZE=\"9\"" + tab + ">>");
    EXPECT_EQ(sizeof colorationscard::kChannelLayout, 474u);
    EXPECT_EQ(std::strlen(colorationscard::kChannelLayout), 473u);
    const std::string channel = colorationscard::kChannelLayout;
    EXPECT_EQ(channel.substr(channel.size() - 3), "\t>>");
    EXPECT_NE(channel.find("\t<FIELD\t\tNAME=\"Name\"\t\tTOP=\"80\""), std::string::npos);
    EXPECT_NE(channel.find("\t\tFONT_STYLE=\"BOLD\"\t>"), std::string::npos);

    CNewDataController memory;
    CLayout layout(&memory, nullptr);
    // The length handed over includes the closing zero. The load must succeed before the body is
    // read below, so this is an ASSERT.
    ASSERT_EQ(layout.LoadFromStream(colorationscard::kChannelLayout,
                                    long(sizeof colorationscard::kChannelLayout), ""),
              0);
    EXPECT_EQ(layout.GetBody()->GetWidthPix(72, 1, 0), 100);
    EXPECT_EQ(layout.GetBody()->GetHeightPix(72, 1, 0), 110);
    EXPECT_EQ(layout.GetBody()->CountItems(), 4);
    EXPECT_EQ(fieldName(layout.GetBody()->GetItem(3)), "Library");
}

TEST(Card, TheSwatchGridForSeveralItemCounts)
{
    // Swatches step 13 across and 14 down from a top of 75. With 20 items the last has index 19:
    // row 2, column 1, so its left is 4 + 13 = 17 and its top 75 + 28 = 103. The name sits 17
    // below the last row's top (120) and the body ends 16 below that (136). With no items the name
    // and height are those of a single row.
    struct Case {
        int items;
        long firstLeft, lastLeft, lastTop, nameTop, bodyHeight;
    };
    // Body 124: 9 cells a row of 118 pixels starting at 3.
    for (const Case& c :
         {Case{0, 0, 0, 0, 92, 108}, Case{5, 6, 58, 75, 92, 108}, Case{9, 4, 108, 75, 92, 108},
          Case{10, 4, 4, 89, 106, 122}, Case{20, 4, 17, 103, 120, 136}}) {
        CNewDataController memory;
        CLayout layout(&memory, nullptr);
        NColorations colorations;
        // Only the four addresses are used, as distinct picture pointers to compare with GetIcon;
        // the values are not read.
        int pictures[4];
        colorationscard::TPictures p{&pictures[0], &pictures[1], &pictures[2], &pictures[3]};
        colorationscard::TItems items;
        ASSERT_EQ(Build(layout, &colorations, nullptr, 2, c.items, p, items), 0);
        CLayoutBody* body = layout.GetBody();
        // Name, preview, the swatches, four marks.
        ASSERT_EQ(body->CountItems(), 2 + c.items + 4) << c.items;
        std::vector<Placed> swatches;
        for (int k = 0; k < c.items; ++k) {
            CLayoutElement* s = named(body, "__CLR_ITM_" + std::to_string(k) + "_Color");
            ASSERT_NE(dynamic_cast<CLayoutFilterColorItem*>(s), nullptr) << k;
            swatches.push_back(at(s));
            EXPECT_EQ(swatches.back().width, 12);
            EXPECT_EQ(swatches.back().height, 12);
        }
        // front() and back() need at least one swatch, so the zeros in the first case are
        // placeholders that are not compared.
        if (c.items > 0) {
            EXPECT_EQ(swatches.front().left, c.firstLeft) << c.items;
            EXPECT_EQ(swatches.front().top, 75) << c.items;
            EXPECT_EQ(swatches.back().left, c.lastLeft) << c.items;
            EXPECT_EQ(swatches.back().top, c.lastTop) << c.items;
        }
        EXPECT_EQ(at(named(body, "Name")).top, c.nameTop) << c.items;
        EXPECT_EQ(body->GetHeightPix(72, 1, 0), c.bodyHeight) << c.items;

        // The preview ends at 5 + 114 = 119 across, 5 short of the body's 124, and at 5 + 65 = 70
        // down, 5 above the first swatches.
        const Placed preview = at(items.preview);
        EXPECT_EQ(preview.left, 5);
        EXPECT_EQ(preview.top, 5);
        EXPECT_EQ(preview.width, 114);
        EXPECT_EQ(preview.height, 65);
        EXPECT_EQ(items.preview->GetFilterRateType(), 3);
        EXPECT_FALSE(items.preview->GetFilterFillRepeat());
        // The preview starts on the first coloration; the filler moves it later. The filter index
        // 2 is the one given to Build.
        EXPECT_EQ(items.preview->GetDataIndex(), 0);
        EXPECT_EQ(items.preview->GetFilterIndex(), 2);
        EXPECT_EQ(items.preview->GetDataCTNR(), &colorations);

        struct Mark {
            CLayoutIconItem* item;
            const char* field;
            void* picture;
            long left, top;
        };
        // The lock follows the body's height: 108 - 16 = 92 with one row, 136 - 16 = 120 with
        // three. The three location marks share one corner and overlap, which works because a
        // coloration shows at most one of them.
        for (const Mark& m : {Mark{items.lock, "LockEdit", &pictures[0], 112, c.bodyHeight - 16},
                              Mark{items.local, "LocalLocation", &pictures[1], 109, 4},
                              Mark{items.remote, "RemoteLocation", &pictures[2], 108, 4},
                              Mark{items.binary, "BinaryLocation", &pictures[3], 108, 4}}) {
            EXPECT_EQ(fieldName(m.item), m.field);
            EXPECT_EQ(m.item->GetIcon(), m.picture);
            EXPECT_EQ(at(m.item).left, m.left) << m.field;
            EXPECT_EQ(at(m.item).top, m.top) << m.field;
            EXPECT_EQ(at(m.item).width, 16);
        }
    }
}

TEST(Card, WithoutANameTheBodyIs16HighAndAnUnreadableTemplateAddsNothing)
{
    // The text has no name field, so the height is the bare 16 in place of the 130 it asks for.
    // The swatches are placed all the same, and item 19 lands on the third row.
    const char text[] = "<TITLE\tSTRING=\"Plain\"><BODY\tWIDTH=\"124\"\tHEIGHT=\"130\"\t>";
    CNewDataController memory;
    CLayout layout(&memory, nullptr);
    colorationscard::TItems items;
    ASSERT_EQ(Build(layout, nullptr, nullptr, 0, 20, {}, items, text, long(sizeof text)), 0);
    EXPECT_EQ(layout.GetBody()->GetHeightPix(72, 1, 0), 16);
    EXPECT_EQ(at(named(layout.GetBody(), "__CLR_ITM_19_Color")).top, 103);

    // A narrow body still gives one swatch a row.
    EXPECT_EQ(colorationscard::SwatchesPerRow(124), 9);
    // 118 / 13 gives 9 for the normal body. Too narrow a body would give 0, leaving no column to
    // place a swatch in, so the result never drops below 1 here.
    EXPECT_EQ(colorationscard::SwatchesPerRow(13), 1);
    EXPECT_EQ(colorationscard::SwatchesPerRow(0), 1);
}

TEST(Card, TheFillerMarksLocationsAndLocksAndTiesThePreview)
{
    NColorations colorations;
    // The fourth location matches none of the three marks, so all of them must stay off for it.
    for (const auto& [name, location, lock] :
         {std::tuple{"A", "Local", "Y"}, std::tuple{"B", "Remote", "N"}, std::tuple{"C", "Binary", "N"},
          std::tuple{"D", "Embeded", "N"}}) {
        auto* c = new NColoration();
        c->SetAttributeForKey("Name", name);
        c->SetAttributeForKey("Location", location);
        c->SetAttributeForKey("LockEdit", lock);
        colorations.PushBack(c, false);
    }
    CNewDataController memory;
    CLayout layout(&memory, nullptr);
    colorationscard::TItems items;
    // One layout serves all four colorations in turn, so the filler must also switch off the marks
    // left by the one before: "Local" set for row 0 has to be false again in row 1.
    ASSERT_EQ(Build(layout, &colorations, nullptr, 1, 3, {}, items), 0);
    CLayoutFillFromNColorations filler;
    filler.SetDataContainer(&colorations);
    // The static_cast holds because named() can match a non-empty name only on an element that
    // passed the cast to CLayoutFieldItem.
    auto* nameField = static_cast<CLayoutFieldItem*>(named(layout.GetBody(), "Name"));
    struct Want {
        bool lock, local, remote, binary;
        const char* name;
    };
    const Want wants[] = {{true, true, false, false, "A"},
                          {false, false, true, false, "B"},
                          {false, false, false, true, "C"},
                          {false, false, false, false, "D"}};
    for (int i = 0; i < 4; ++i) {
        for (CLayoutElement* e : std::initializer_list<CLayoutElement*>{
                 items.lock, items.local, items.remote, items.binary, items.preview, nameField})
            EXPECT_TRUE(filler.FillElement(i, e, 0, 0));
        EXPECT_EQ(items.lock->GetFieldAsBoolean(), wants[i].lock) << i;
        EXPECT_EQ(items.local->GetFieldAsBoolean(), wants[i].local) << i;
        EXPECT_EQ(items.remote->GetFieldAsBoolean(), wants[i].remote) << i;
        EXPECT_EQ(items.binary->GetFieldAsBoolean(), wants[i].binary) << i;
        EXPECT_EQ(items.preview->GetDataIndex(), i);
        char value[64] = {};
        nameField->GetFieldAsString(value, sizeof value);
        EXPECT_EQ(NString(value).Data(4), wants[i].name);
    }
    // Index 4 is one past the last of the four colorations, and the filler reports that with
    // false.
    EXPECT_FALSE(filler.FillElement(4, items.lock, 0, 0));
}

TEST(Card, ThePreviewCanvasPerMode)
{
    qelTypes::TVRapportInfo rapport{};
    // The sides are top, left, bottom, right, so this rectangle is 500 high and 1000 wide. Mode 2
    // moves it to the origin, giving 0, 0 and a right side of 1000.
    rapport.rapportRect = {10, 20, 510, 1020};
    rapport.finalRect = {-5, -6, 1500, 3000};
    qelTypes::VRect r{};
    EXPECT_EQ(colorationscard::PreviewSizeByMode(2, rapport, r), 500);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 1000);
    // Mode 1 keeps the final rectangle where it is, negative left included. The 1500 returned is
    // its bottom, not its height of 1505.
    EXPECT_EQ(colorationscard::PreviewSizeByMode(1, rapport, r), 1500);
    EXPECT_EQ(r.left, -6);
    EXPECT_EQ(r.right, 3000);
    // Values on both sides of the two known modes fall back to a canvas of a million each way. r
    // still holds the previous result here, so every side checked must be written anew.
    for (int mode : {0, 3, -1}) {
        EXPECT_EQ(colorationscard::PreviewSizeByMode(mode, rapport, r), 1000000);
        EXPECT_EQ(r.top, -1000000);
        EXPECT_EQ(r.left, -1000000);
        EXPECT_EQ(r.right, 1000000);
    }
}

} // namespace

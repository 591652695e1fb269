// The updates of a separation: the manual separations rebuilt from their
// neighbours, the grey separations' black filters, and the channel and
// separation references after a read.
#include "CCurveKinds.h"
#include "CDummyBuffer.h"
#include "CNewDataController.h"
#include "CSepFilterChannel.h"
#include "CSepFilterHSL.h"
#include "CSepFilterK.h"
#include "CSepFilterSeparation.h"
#include "CSepFilterW.h"
#include "CSeparationGray.h"
#include "SeparationTestSupport.h"
#include "TChannelInfo.h"
#include "USptSeparation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace septest;

// The curve a class gets from a preset and five values.
template <class Curve> bool hasPreset(CCurveBezier& curve, int32_t preset, std::vector<int32_t> values)
{
    // The expected curve is built by the same class, so a test names a preset and its values
    // instead of listing points. An empty list is passed as null, which leaves the preset without
    // values. Both sides are cast to CList so that the base class comparison decides.
    CNewDataController mc;
    Curve expected(&mc);
    expected.Reset(preset, values.empty() ? nullptr : values.data());
    return static_cast<CList&>(curve) == static_cast<CList&>(expected);
}

// The default name matters: UpdateManualSeparations rebuilds only filters with Auto in their name,
// so another name gives a filter that has to stay as it is.
CSepFilterHSL* autoHSL(CSeparationItem* item, const char* name = "Auto HSL")
{
    auto* f = static_cast<CSepFilterHSL*>(item->NewFilter(QelFourCC("sHSL")));
    f->SetName(name);
    return f;
}

TEST(ManualSeparations, ASingleItemIsItsOwnNeighbourAndFlat)
{
    CNewDataController mc;
    CSeparation set(&mc);
    CSeparationItem* item = addItem(set, "One", 200, 40, 40);
    CSepFilterHSL* f = autoHSL(item);
    CSepFilterHSL* other = autoHSL(item, "Manual HSL");
    // A copy taken before the update, for comparison with the filter that must not change.
    CCurveHue256 before(*other->GetCurveHue());
    set.UpdateManualSeparations(10);
    // (200 + 40) / 2 = 120, the mean of the largest and smallest component.
    EXPECT_EQ(item->GetContrast(), 120) << "the contrast becomes the lightness";
    EXPECT_TRUE(hasPreset<CCurveHue256>(*f->GetCurveHue(), 1, {}));
    EXPECT_TRUE(hasPreset<CCurveLight>(*f->GetCurveLightness(), 1, {}))
        << "only near items get a lightness band";
    EXPECT_TRUE(*other->GetCurveHue() == before) << "a filter without Auto in its name";
    EXPECT_EQ(f->GetCurveHue()->GetTable()[100], 255) << "the table is recalculated";

    // An automatic item is never touched.
    item->SetAutomatic(1);
    item->SetContrast(7);
    // Preset 2 differs from the flat preset 1 that the update gave before, so a rebuild would be
    // noticed.
    f->GetCurveHue()->Reset(2, nullptr);
    set.UpdateManualSeparations(10);
    EXPECT_EQ(item->GetContrast(), 7);
    EXPECT_TRUE(hasPreset<CCurveHue256>(*f->GetCurveHue(), 2, {}));
}

TEST(ManualSeparations, FarNeighboursGiveAHueWindow)
{
    CNewDataController mc;
    CSeparation set(&mc);
    CSepFilterHSL* red = autoHSL(addItem(set, "Red", 255, 0, 0));
    CSepFilterHSL* green = autoHSL(addItem(set, "Green", 0, 255, 0));
    CSepFilterHSL* blue = autoHSL(addItem(set, "Blue", 0, 0, 255));
    set.UpdateManualSeparations(10);
    // Hues 0, 85 and 170. Green between 0 and 170, limited to 42 either side.
    EXPECT_TRUE(hasPreset<CCurveHue256>(*green->GetCurveHue(), 4, {85, 63, 107, 42, 129}));
    // Red's neighbours wrap: 170 before, 85 after; the window goes below 0.
    EXPECT_TRUE(hasPreset<CCurveHue256>(*red->GetCurveHue(), 4, {0, -22, 22, -43, 44}));
    EXPECT_TRUE(hasPreset<CCurveHue256>(*blue->GetCurveHue(), 4, {170, 148, 192, 127, 214}));
    EXPECT_TRUE(hasPreset<CCurveLight>(*green->GetCurveLightness(), 1, {}));
}

TEST(ManualSeparations, NearNeighboursAlsoGetALightnessBand)
{
    CNewDataController mc;
    CSeparation set(&mc);
    CSepFilterHSL* light = autoHSL(addItem(set, "Light", 255, 0, 0));
    autoHSL(addItem(set, "Dark", 128, 0, 0));
    // Free mode has to be set before the update, which then fills the curve from a table instead
    // of giving it the few points of a preset.
    light->GetCurveLightness()->SetMode(CCurve::kModeFree);
    set.UpdateManualSeparations(10);
    // Same hue and saturation, lightness 127 against 64: near.
    EXPECT_TRUE(hasPreset<CCurveHue256>(*light->GetCurveHue(), 4, {0, -22, 1, -43, 2}));
    // A lightness curve in free mode is rebuilt from the band's table.
    EXPECT_EQ(light->GetCurveLightness()->CountItems(), 256);
    // Entry 127 is the item's own lightness and gets full weight, while 20 is well outside the
    // band and gets none.
    EXPECT_EQ(light->GetCurveLightness()->GetTable()[127], 255);
    EXPECT_EQ(light->GetCurveLightness()->GetTable()[20], 0);
    light->GetCurveLightness()->SetMode(CCurve::kModeCurve);
    // Changing the mode back does not bring the preset's points by itself, so the update has to
    // run again before the comparison. The band is 126 to 128, one step either side of 127, with
    // equal inner and outer limits.
    set.UpdateManualSeparations(10);
    EXPECT_TRUE(hasPreset<CCurveLight>(*light->GetCurveLightness(), 5, {127, 126, 128, 126, 128}));
    // A hue curve in free mode is rebuilt from its table.
    light->GetCurveHue()->SetMode(CCurve::kModeFree);
    set.UpdateManualSeparations(10);
    // A hue curve in free mode holds four times as many points as the 256 of the lightness curve.
    EXPECT_EQ(light->GetCurveHue()->CountItems(), 4 * 256);
}

TEST(ManualSeparations, BlackAndWhiteFiltersGetTheirBands)
{
    CNewDataController mc;
    CSeparation set(&mc);
    CSeparationItem* grey = addItem(set, "Grey", 90, 90, 90);
    CSeparationItem* black = addItem(set, "Black", 0, 0, 0);
    auto* k1 = static_cast<CSepFilterK*>(grey->NewFilter(QelFourCC("sK  ")));
    auto* k2 = static_cast<CSepFilterK*>(black->NewFilter(QelFourCC("sK  ")));
    auto* w = static_cast<CSepFilterW*>(grey->NewFilter(QelFourCC("sW  ")));
    auto* plain = static_cast<CSepFilterW*>(black->NewFilter(QelFourCC("sW  ")));
    // The list needs a single element type, hence the casts to the base class. The fourth filter
    // is left out on purpose: it sits in the same item as k2, so only its name can keep it from
    // being rebuilt.
    for (CSeparationFilter* f : {static_cast<CSeparationFilter*>(k1), static_cast<CSeparationFilter*>(k2),
                                 static_cast<CSeparationFilter*>(w)})
        f->SetName("Auto");
    set.UpdateManualSeparations(10);
    // With lightness 90 the black filter's band is the full range 0 to 255, but for the item of
    // lightness 0 it ends at 5.
    EXPECT_TRUE(hasPreset<CCurveLight>(*k1->GetCurveLightness(), 5, {0, 0, 255, 0, 255}));
    EXPECT_TRUE(hasPreset<CCurveLight>(*k2->GetCurveLightness(), 5, {0, 0, 5, 0, 5})) << "lightness 0";
    EXPECT_TRUE(hasPreset<CCurveSaturation>(*k1->GetCurveSaturation(), 5, {0, 0, 5, 0, 5}));
    EXPECT_TRUE(hasPreset<CCurveLight>(*w->GetCurveLightness(), 5, {255, 250, 255, 250, 255}));
    EXPECT_TRUE(hasPreset<CCurveLight>(*plain->GetCurveLightness(), 4, {})) << "not named Auto";
}

TEST(GreySeparations, BlackFiltersSelectHalfwayToTheirNeighbours)
{
    CNewDataController mc;
    CSeparationGray grey(&mc);
    CSeparationItem* items[3] = {addItem(grey, "a", 0, 0, 0), addItem(grey, "b", 128, 128, 128),
                                 addItem(grey, "c", 255, 255, 255)};
    CSepFilterK* black[3];
    for (int i = 0; i < 3; ++i)
        black[i] = static_cast<CSepFilterK*>(items[i]->NewFilter(QelFourCC("sK  ")));
    auto* hsl = static_cast<CSepFilterHSL*>(items[1]->NewFilter(QelFourCC("sHSL")));
    CCurveHue256 hue(*hsl->GetCurveHue());
    grey.UpdateAutoSeparations();
    // The outer limits are the neighbours' lightnesses and the inner ones lie halfway. The half
    // distance is cut to a whole number and counted from the item itself: between 128 and 255 it
    // is 127 / 2 = 63, so b ends at 128 + 63 = 191 and c begins at 255 - 63 = 192.
    EXPECT_TRUE(hasPreset<CCurveLight>(*black[0]->GetCurveLightness(), 5, {0, 0, 64, 0, 128}));
    EXPECT_TRUE(hasPreset<CCurveLight>(*black[1]->GetCurveLightness(), 5, {128, 64, 191, 0, 255}));
    EXPECT_TRUE(hasPreset<CCurveLight>(*black[2]->GetCurveLightness(), 5, {255, 192, 255, 128, 255}));
    EXPECT_TRUE(hasPreset<CCurveSaturation>(*black[1]->GetCurveSaturation(), 5, {0, 0, 10, 0, 10}));
    EXPECT_TRUE(*hsl->GetCurveHue() == hue) << "other kinds are left alone";

    // Equal lightnesses are not neighbours; automatic items stay.
    CSeparationGray two(&mc);
    CSeparationItem* a = addItem(two, "a", 100, 100, 100);
    CSeparationItem* b = addItem(two, "b", 100, 100, 100);
    auto* ka = static_cast<CSepFilterK*>(a->NewFilter(QelFourCC("sK  ")));
    auto* kb = static_cast<CSepFilterK*>(b->NewFilter(QelFourCC("sK  ")));
    // Must come before the update, as the flag is what keeps this item's filter on its preset 3.
    b->SetAutomatic(1);
    two.UpdateAutoSeparations();
    // Only a strictly darker or lighter item counts as a neighbour, and without one the ends 0 and
    // 255 take its place. Hence the band of a: 100 - 50 = 50 and 100 + 155 / 2 = 177.
    EXPECT_EQ(two.GetPrevSeparationValue(100), 0);
    EXPECT_EQ(two.GetPostSeparationValue(100), 255);
    EXPECT_TRUE(hasPreset<CCurveLight>(*ka->GetCurveLightness(), 5, {100, 50, 177, 0, 255}));
    EXPECT_TRUE(hasPreset<CCurveLight>(*kb->GetCurveLightness(), 3, {}));
}

TEST(GreySeparations, SortsByLightnessAndByNameBytes)
{
    CNewDataController mc;
    CSeparationGray grey(&mc);
    addItem(grey, "b", 200, 200, 200);
    addItem(grey, "B", 10, 10, 10);
    addItem(grey, "a", 90, 90, 90);
    // Lightnesses 10, 90 and 200 give B, a, b.
    ASSERT_EQ(grey.SortByValue(), 0);
    std::vector<std::string> order;
    auto names = [&] {
        order.clear();
        for (int i = 0; i < grey.CountItems(); ++i) {
            char n[64] = {};
            grey.GetSeparationItem(i)->GetName(n, sizeof n);
            order.emplace_back(n);
        }
        return order;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"B", "a", "b"}));
    // Sorting by bytes puts B (0x42) before a (0x61), which is the order already reached by
    // lightness. The sort mode shows that the name sort ran, and the rename below makes it move an
    // item.
    ASSERT_EQ(grey.SortByName(), 0);
    EXPECT_EQ(grey.GetSortMode(), 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"B", "a", "b"})) << "upper case first";
    grey.GetSeparationItem(0)->SetName("z");
    ASSERT_EQ(grey.SortByName(), 0);
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "b", "z"}));
    // There is no item 9; an index out of range compares as equal.
    EXPECT_EQ(grey.CompareItems(0, 9), 0);
}

// The list holds zero-terminated names. Copying one byte less than the field into a zeroed record
// keeps the terminator even when a name is cut.
std::vector<TChannelInfo> channels(std::initializer_list<const char*> names)
{
    std::vector<TChannelInfo> out;
    for (const char* n : names) {
        TChannelInfo c{};
        std::strncpy(c.name, n, sizeof c.name - 1);
        out.push_back(c);
    }
    return out;
}

// Filters take counted names, so the text goes behind a length byte, which limits it to 255
// characters. An empty name is simply a length of 0.
CSepFilterChannel* channelFilter(CSeparationItem* item, const char* name, int32_t number)
{
    auto* f = static_cast<CSepFilterChannel*>(item->NewFilter(QelFourCC("sChn")));
    unsigned char counted[256] = {};
    counted[0] = uint8_t(std::strlen(name));
    std::memcpy(counted + 1, name, counted[0]);
    f->SetChannelName(counted);
    f->SetChannelNo(number);
    return f;
}

// The buffer is not cleared first, so only the bytes covered by the length may be read.
std::string nameOf(CSepFilterChannel* f)
{
    unsigned char counted[256];
    f->GetChannelName(counted);
    return std::string(reinterpret_cast<char*>(counted + 1), counted[0]);
}

TEST(ChannelMap, ChannelFiltersFollowTheDocumentsChannels)
{
    CNewDataController mc;
    CSeparation set(&mc);
    CSeparationItem* item = addItem(set, "One", 1, 2, 3);
    CSepFilterChannel* byName = channelFilter(item, "Spot 1", 3);
    CSepFilterChannel* byNumber = channelFilter(item, "Gone", 3);
    CSepFilterChannel* neither = channelFilter(item, "Gone", 9);
    CSepFilterChannel* unbound = channelFilter(item, "Spot 1", -1);
    CSepFilterChannel* nameless = channelFilter(item, "", 2);
    const auto list = channels({"Red", "Green", "Blue", "D", "E", "Spot 1"});
    USeparation::UpdateSeparationFromMap(&set, list.data(), int(list.size()), -1);
    // The name wins over the number: Spot 1 is found at index 5 and replaces the stored 3.
    EXPECT_EQ(byName->GetChannelNo(), 5);
    EXPECT_EQ(nameOf(byName), "Spot 1");
    // A name that is not in the list falls back to the number, and the filter takes over the name
    // found there, D at index 3. Number 9 is past the six channels, so the next filter loses both.
    EXPECT_EQ(byNumber->GetChannelNo(), 3);
    EXPECT_EQ(nameOf(byNumber), "D");
    EXPECT_EQ(neither->GetChannelNo(), -1);
    EXPECT_EQ(nameOf(neither), "");
    // A filter with -1 stays unbound although its name is in the list, and a filter without a name
    // is unbound although its number 2 exists. The fallback by number thus needs a name to start
    // from.
    EXPECT_EQ(unbound->GetChannelNo(), -1);
    EXPECT_EQ(nameOf(unbound), "");
    EXPECT_EQ(nameless->GetChannelNo(), -1);

    // The skipped number shifts the later channels.
    byName->SetChannelNo(0);
    USeparation::UpdateSeparationFromMap(&set, list.data(), int(list.size()), 1);
    EXPECT_EQ(byName->GetChannelNo(), 6);

    // Without a list the bound filters keep what they hold.
    CSepFilterChannel* kept = channelFilter(item, "Spot 9", 4);
    USeparation::UpdateSeparationFromMap(&set, nullptr, 0, -1);
    EXPECT_EQ(kept->GetChannelNo(), 4);
    EXPECT_EQ(nameOf(kept), "Spot 9");
    // A missing set and a set without items are both accepted; the calls only have to return.
    USeparation::UpdateSeparationFromMap(nullptr, list.data(), int(list.size()), -1);
    CSeparation empty(&mc);
    USeparation::UpdateSeparationFromMap(&empty, list.data(), int(list.size()), -1);
}

TEST(ChannelMap, SeparationFiltersReferOnlyToEarlierItems)
{
    CNewDataController mc;
    CSeparation set(&mc);
    addItem(set, "0", 1, 2, 3);
    addItem(set, "1", 1, 2, 3);
    CSeparationItem* third = addItem(set, "2", 1, 2, 3);
    std::vector<CSepFilterSeparation*> f;
    // The filters belong to item 2, so just 0 and 1 are earlier items. Number 2 is the item itself
    // and 5 does not exist; both become -1, and a -1 stays.
    for (int32_t no : {2, 5, 1, -1, 0}) {
        f.push_back(static_cast<CSepFilterSeparation*>(third->NewFilter(QelFourCC("sSep"))));
        f.back()->SetSeparationNo(no);
    }
    USeparation::UpdateFilterSeparationLinks(&set);
    EXPECT_EQ(f[0]->GetSeparationNo(), -1);
    EXPECT_EQ(f[1]->GetSeparationNo(), -1);
    EXPECT_EQ(f[2]->GetSeparationNo(), 1);
    EXPECT_EQ(f[3]->GetSeparationNo(), -1);
    EXPECT_EQ(f[4]->GetSeparationNo(), 0);
    USeparation::UpdateFilterSeparationLinks(nullptr);
}

TEST(ChannelMap, AReadRebindsAndClearsForwardReferences)
{
    CNewDataController mc;
    CSeparation set(&mc);
    CSeparationItem* first = addItem(set, "0", 1, 2, 3);
    channelFilter(first, "Spot 1", 0);
    // An item that refers to itself is saved with that number. The reference is cleared by the
    // read, not by the save.
    static_cast<CSepFilterSeparation*>(first->NewFilter(QelFourCC("sSep")))->SetSeparationNo(0);
    CDummyBuffer buffer;
    ASSERT_EQ(USptSeparation::SaveSeparationToBuffer(&set, &buffer), 0);
    const auto list = channels({"Red", "Spot 1"});
    CSeparation back(&mc);
    // The load applies both updates on its own: Spot 1 moves from 0 to its place in the given
    // list, 1, and the reference of item 0 to itself becomes -1.
    ASSERT_EQ(USptSeparation::LoadSeparationFromBuffer(&back, &buffer, list.data(), int(list.size()), -1), 0);
    CSeparationItem* item = back.GetSeparationItem(0);
    EXPECT_EQ(static_cast<CSepFilterChannel*>(item->GetFilter(0))->GetChannelNo(), 1);
    EXPECT_EQ(static_cast<CSepFilterSeparation*>(item->GetFilter(1))->GetSeparationNo(), -1);
}

} // namespace

// Fitting colorations to the document: names made unique without regard to
// letter case, "CopySource" after the image mode and the composite-channels
// setting, the hybrid update after the colour mode, and the searches of
// names among a collection.
#include "CColorationsRun.h"

#include "ColorationOptionsDialog.h"
#include "NColor.h"
#include "NColoration.h"
#include "NColorationItem.h"
#include "NColorationSettings.h"
#include "NColorations.h"
#include "NProfile.h"
#include "qelADMMessage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Packs four characters with the first in the highest byte, so K("RGBC") is 0x52474243. The array
// of five takes exactly four characters and the terminator, and another length does not compile.
// The cast through uint8_t stops a character above 0x7F from being sign-extended over its
// neighbours.
constexpr uint32_t K(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

std::string text(const NColorBaseXML& object, const char* key)
{
    NString value;
    return object.AttributeForKey(key, value) ? NString::RemoveBOMEncoding(value.Data(NString::kEncodingUTF8))
                                              : std::string("<none>");
}

// Channel names are stored with the UTF-8 mark in front, like the background's label in FitRun.
TChannelInfo channel(const std::string& name)
{
    TChannelInfo out{};
    const std::string marked = "\xEF\xBB\xBF" + name;
    // The length plus one copies the terminator too. The three mark bytes, the name and the
    // terminator must together fit in out.name, since the copy has no bound of its own.
    std::memcpy(out.name, marked.c_str(), marked.size() + 1);
    return out;
}

// Builds an RGB coloration on the heap, with its profile named "sRGB IEC61966-2.1". A null
// copySource or location leaves that attribute out altogether, which the cases below tell apart
// from a value of "N".
NColoration* named(const std::string& name, const char* copySource = nullptr, const char* location = nullptr)
{
    auto* c = new NColoration(int(NColor::kSpaceRGB), NString("sRGB IEC61966-2.1"), 0, nullptr);
    c->SetAttributeForKey("Name", name.c_str());
    if (copySource)
        c->SetAttributeForKey("CopySource", copySource);
    if (location)
        c->SetAttributeForKey("Location", location);
    return c;
}

// A run with a document of the mode's channels: its composites and one spot.
class FitRun : public CColorationsRun {
public:
    // Sets the run's members directly, so a fit can be tested without a host document. The order
    // in mChannels matters to the map: composites come first, then the one spot that
    // mChannelMap.extra counts.
    FitRun(int16_t mode, uint32_t colourMode, bool useComposite)
    {
        mWorking = new NColorations(0);
        mWorking->SetAttributeForKey("UseCompositeChannels", useComposite ? "Y" : "N");
        mChannelMap.mode = mode;
        const int composites = qelTypes::TChannelMap::CompositeChannels(mode);
        // Sets one low bit for each composite channel: three composites give (1 << 3) - 1 = 7,
        // bits 0 to 2. The one is widened to 64 bits before the shift to match the width of the
        // mask.
        mChannelMap.composite = (uint64_t(1) << composites) - 1;
        mChannelMap.extra = 1;
        for (int i = 0; i < composites; ++i)
            mChannels.push_back(channel("C" + std::to_string(i)));
        mChannels.push_back(channel("Spot"));
        // The literal is split because a hex escape takes every hex digit that follows it. Joined,
        // the "Ba" of "Background" would be read as part of the last \xBF.
        mChannelLabel = "\xEF\xBB\xBF"
                        "Background";
        // The colour mode is given apart from the image mode, so a case can pair them as it likes.
        // This profile is the one the hybrid test expects when a coloration takes over the
        // document's.
        mDocumentMode = colourMode;
        mDocumentProfile.name = NString("Generic Lab Profile");
        mDocumentProfile.path = NString("@CIELAB");
    }
    ~FitRun() override
    {
        // The working collection was made in the constructor, so it is freed here and the pointer
        // cleared before the base destructor runs and could see it.
        delete mWorking;
        mWorking = nullptr;
    }
};

// Counts the NColorationItem children alone; the cast gives null for a child of another type,
// which is skipped.
int channelItems(const NColoration& c)
{
    int count = 0;
    for (auto it = c.Begin(); it != c.End(); ++it)
        if (dynamic_cast<NColorationItem*>(*it))
            ++count;
    return count;
}

// In a clash the earlier coloration is renamed and the last one keeps its name. "Blue" meets
// "blue" further on, finds "Blue-1" taken as well and becomes "Blue-2", while "blue", "Blue-1" and
// "Red" stay as they were.
TEST(Fitting, NamesBecomeUniqueWithoutRegardToCase)
{
    FitRun run(3, K("RGBC"), false);
    NColorations collection(0);
    collection.PushBack(named("Blue"), false);
    collection.PushBack(named("blue"), false);
    collection.PushBack(named("Blue-1"), false);
    collection.PushBack(named("Red"), false);
    run.ColorationsSyncDocument(&collection, 0, NString("sRGB IEC61966-2.1"));
    EXPECT_EQ(text(*collection.GetAt(0), "Name"), "Blue-2");
    EXPECT_EQ(text(*collection.GetAt(1), "Name"), "blue");
    EXPECT_EQ(text(*collection.GetAt(2), "Name"), "Blue-1");
    EXPECT_EQ(text(*collection.GetAt(3), "Name"), "Red");
}

// With the setting off, CopySource is left as it was and no composites are added. With it on, mode
// 9 forces "Y" and mode 7 turns "Y" or "y" into "N", yet still leaves the composites out, so the
// value held before the change decides about them. In modes 3 and 4 the value stays, and any value
// here other than "Y" or "y" brings the composites in.
TEST(Fitting, CopySourceFollowsTheImageModeAndTheSetting)
{
    struct TCase {
        int16_t mode;
        bool useComposite;
        const char* copySource; // before; null: none
        std::string after;
        bool composites; // fitted with the composite channels
    };
    const TCase cases[] = {
        {3, false, "Y", "Y", false},        {3, false, nullptr, "<none>", false},
        {9, true, nullptr, "Y", false},     {9, true, "N", "Y", false},
        {7, true, "Y", "N", false},         {7, true, "y", "N", false},
        {7, true, nullptr, "<none>", true}, {3, true, "y", "y", false},
        {4, true, "Y", "Y", false},         {3, true, "N", "N", true},
        {3, true, "maybe", "maybe", true},
    };
    for (const TCase& c : cases) {
        // The null pointer is replaced by "none" here because appending a null char pointer to a
        // std::string is undefined.
        SCOPED_TRACE(std::to_string(c.mode) + " " + (c.copySource ? c.copySource : "none") + " " +
                     (c.useComposite ? "on" : "off"));
        FitRun run(c.mode, K("RGBC"), c.useComposite);
        NColorations collection(0);
        collection.PushBack(named("A", c.copySource), false);
        run.ColorationsSyncDocument(&collection, 0, NString("sRGB IEC61966-2.1"));
        const NColoration& fitted = *collection.GetAt(0);
        EXPECT_EQ(text(fitted, "CopySource"), c.after);
        // The background and the spot make two items in every case. With three composites fitted
        // as well, the count is 2 + 3 = 5.
        const int composites = qelTypes::TChannelMap::CompositeChannels(c.mode);
        // Background, the spot and, when fitted with them, the composites.
        EXPECT_EQ(channelItems(fitted), 2 + (c.composites ? composites : 0));
    }
}

// Neither an empty collection nor a null one may be dereferenced or gain items, even though the
// run has channels to offer.
TEST(Fitting, AnEmptyCollectionIsLeftAlone)
{
    FitRun run(3, K("RGBC"), true);
    NColorations collection(0);
    run.ColorationsSyncDocument(&collection, 0, NString());
    run.ColorationsSyncDocument(nullptr, 0, NString());
    EXPECT_EQ(collection.Size(-1), 0);
}

// The flags work together. A case that sets the profile with apply on, composites on and an RGB or
// HSL mode ends with "Y" and the document's profile. ECMY and MCHN end with "N", the default CMYK
// profile and the composites. When ECMY may not set the profile, it keeps its own and ends with
// "Y" instead. With the composites setting off, "N" brings no composite items.
TEST(Fitting, HybridUpdateAfterTheColourMode)
{
    struct TCase {
        uint32_t colourMode;
        int16_t mode;
        bool useComposite, apply, setProfile;
        std::string copySource, profile; // profile: "" left as it was
        bool composites;
    };
    const TCase cases[] = {
        {K("RGBC"), 3, true, true, true, "Y", "Generic Lab Profile", false},
        {K("LbCl"), 9, true, true, false, "Y", "", false},
        {K("HSLC"), 3, true, true, true, "Y", "Generic Lab Profile", false},
        {K("ECMY"), 4, true, true, true, "N", "Generic CMYK Profile", true},
        {K("ECMY"), 4, true, true, false, "Y", "", false},
        {K("MCHN"), 7, true, true, true, "N", "Generic CMYK Profile", true},
        {K("RGBC"), 3, true, false, true, "N", "Generic CMYK Profile", true},
        {K("RGBC"), 3, false, true, true, "N", "Generic CMYK Profile", false},
        {K("RGBC"), 3, false, true, false, "N", "", false},
    };
    NColorationSettings defaults;
    NProfile cmyk(NString("Generic CMYK Profile"), 0, nullptr);
    defaults.SetProfile(cmyk);
    NString cmykName;
    // The name is read back from the profile object, so the comparison uses what ProfileName
    // reports and not the literal handed to the constructor.
    cmyk.ProfileName(cmykName);
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.colourMode) + (c.apply ? " apply" : "") +
                     (c.setProfile ? " profile" : "") + (c.useComposite ? " composite" : ""));
        FitRun run(c.mode, c.colourMode, c.useComposite);
        // The run holds only a pointer to the defaults. They are declared before the loop and so
        // outlive each run.
        run.mDefaultSettings = &defaults;
        // "Q" is a value no case expects, so a "Y" or "N" afterwards must have been written by the
        // update and cannot be left over from the start.
        NColoration* coloration = named("A", "Q");
        run.UpdateColorationHybrid(coloration, c.apply, c.setProfile);
        EXPECT_EQ(text(*coloration, "CopySource"), c.copySource);
        NString profile;
        coloration->ProfileAddr()->ProfileName(profile);
        // An empty expectation stands for the profile that named() gave the coloration. The CMYK
        // case is swapped for the name read back above, and other names are compared as written.
        const std::string expected = c.profile.empty() ? std::string("sRGB IEC61966-2.1")
                                     : c.profile == "Generic CMYK Profile"
                                         ? NString::RemoveBOMEncoding(cmykName.Data(NString::kEncodingUTF8))
                                         : c.profile;
        EXPECT_EQ(NString::RemoveBOMEncoding(profile.Data(NString::kEncodingUTF8)), expected);
        EXPECT_EQ(channelItems(*coloration),
                  2 + (c.composites ? qelTypes::TChannelMap::CompositeChannels(c.mode) : 0));
        // This coloration was never put in a collection, so the test frees it itself.
        delete coloration;
    }
}

// The search walks the collection in order and returns the first match, passing over the
// coloration given as the third argument. The name must match in full apart from case, so "Nav"
// finds nothing, and a null collection gives null.
TEST(NameSearch, FirstOtherColorationOfTheNameAnyCase)
{
    NColorations collection(0);
    // The four differ in letter case and in Location, so one name can be looked up by either.
    // "remote" is in lower case here and is still found by its mask bit.
    NColoration* first = named("Navy", nullptr, "Embeded");
    NColoration* second = named("NAVY", nullptr, "Local");
    NColoration* third = named("navy", nullptr, "remote");
    NColoration* binary = named("Navy", nullptr, "Binary");
    for (NColoration* c : {first, second, third, binary})
        collection.PushBack(c, false);
    EXPECT_EQ(ColorationOptionsDialog::SearchColorationName(nullptr, &collection, nullptr, NString("nAvY")),
              first);
    EXPECT_EQ(ColorationOptionsDialog::SearchColorationName(nullptr, &collection, first, NString("Navy")),
              second);
    EXPECT_EQ(ColorationOptionsDialog::SearchColorationName(nullptr, &collection, nullptr, NString("Nav")),
              nullptr);
    EXPECT_EQ(ColorationOptionsDialog::SearchColorationName(nullptr, nullptr, nullptr, NString("Navy")),
              nullptr);

    struct TCase {
        uint32_t mask;
        NColoration* found;
    };
    // Bit 1 admits "Local", bit 2 "remote" and bit 4 "Binary". A mask of 6 admits the last two and
    // gives the third, which comes earlier in the collection. Even 0xFFFFFFFF passes over the
    // first coloration, which is found only when the mask is left out.
    const TCase masks[] = {{0, nullptr}, {1, second}, {2, third},          {4, binary},
                           {6, third},   {7, second}, {0xFFFFFFFF, second}};
    for (const TCase& c : masks)
        EXPECT_EQ(ColorationOptionsDialog::SearchColorationName(nullptr, &collection, nullptr,
                                                                NString("Navy"), c.mask),
                  c.found)
            << c.mask;
    // The second coloration is the only one that bit 1 admits, and it is the one being excluded,
    // so nothing is left to find.
    EXPECT_EQ(ColorationOptionsDialog::SearchColorationName(nullptr, &collection, second, NString("Navy"), 1),
              nullptr);
}

TEST(NameSearch, ValidationRefusesEmptyAndTakenNamesWithAnAlert)
{
    int alerts = 0;
    // Stands in for the alert box: it checks that the error icon was asked for, counts the call
    // and answers OK, so no dialog waits for a user.
    const auto previous = qeladm::SetMessageResponder([&](const wxString&, const wxString&, long style) {
        EXPECT_TRUE(style & wxICON_ERROR);
        ++alerts;
        return wxOK;
    });
    NColorations collection(0);
    NColoration* own = named("Teal");
    collection.PushBack(own, false);
    collection.PushBack(named("Olive"), false);
    struct TCase {
        NColorations* collection;
        NColoration* coloration;
        std::string name;
        bool valid;
    };
    // A coloration may keep its own name in another case ("teal"), but the same name without a
    // coloration to exclude counts as taken. With no collection only the empty name is refused.
    const TCase cases[] = {
        {&collection, own, "teal", true},      {&collection, own, "OLIVE", false},
        {&collection, nullptr, "Teal", false}, {&collection, own, "", false},
        {nullptr, nullptr, "Olive", true},     {nullptr, nullptr, "", false},
        {&collection, own, "Olive2", true},
    };
    // The expected count grows by one for each refusal and ends at four. Comparing after every
    // case shows both a missing alert and one raised for a valid name.
    int expectedAlerts = 0;
    for (const TCase& c : cases) {
        EXPECT_EQ(ColorationOptionsDialog::ValidateColorationName(nullptr, c.collection, c.coloration,
                                                                  NString(c.name)),
                  c.valid)
            << c.name;
        expectedAlerts += c.valid ? 0 : 1;
        EXPECT_EQ(alerts, expectedAlerts) << c.name;
    }
    // The responder refers to the local counter, so it must be replaced before this function
    // returns.
    qeladm::SetMessageResponder(previous);
}

} // namespace

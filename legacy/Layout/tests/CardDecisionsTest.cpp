// The card's colour decisions: the ink scheme its colorations agree on and
// the layer's colour space and profile.
#include "UCard.h"

#include "CCard.h"
#include "CLayoutFilterRectItem.h"
#include "CNewDataController.h"
#include "CStRipSettings.h"
#include "NColor.h"
#include "NColoration.h"
#include "NColorations.h"
#include "NInkScheme.h"
#include "NInkSetting.h"
#include "NProfile.h"
#include "TempDir.h"
#include "Utf8Marked.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A card element that shows a coloration; the card owns it.
class Shown : public CLayoutFilterRectItem {
public:
    // The coloration is known to the card's decisions by its data index alone, so the base class
    // gets null for its other pointers. An index of -1 shows nothing.
    Shown(CMemoryController* c, CLayoutElement* parent, int32_t index)
        : CLayoutFilterRectItem(c, parent, nullptr, nullptr, 0)
    {
        SetDataIndex(index);
    }
};

// Builds a scheme file with a single fixed ink. The name and the Chromund element are the parts
// that differ between files, so a disagreement between two schemes can come from nothing else.
std::string scheme(const std::string& name, const std::string& chromund)
{
    return "<?xml version='1.0' encoding='utf-8'?>\n<PrintScheme Name=\"" + name +
           "\"><InkSet NumChannels=\"1\"><Ink Id=\"0\" ShortName=\"I\" LongName=\"Ink\" RGB=\"1,2,3\" "
           "ChromundPosition=\"0\"/></InkSet>" +
           chromund + "</PrintScheme>\n";
}

// A null scheme and one without a name both give the empty string, which lets the tests compare
// plain strings where no scheme is expected.
std::string nameOf(const NInkScheme* s)
{
    NString name;
    if (!s || !s->AttributeForKey("Name", name))
        return "";
    return name.Data(NString::kEncodingUTF8);
}

class CardDecisions : public ::testing::Test {
protected:
    // Files of one version differ in a single property: v1a and v1b share a base while v1c has
    // another, and v2lab differs from v2a and v2b by its input space. The files are written for
    // each test, but no scheme is read from them until a test sets the folder.
    void SetUp() override
    {
        dir.write("rip/schemes/v1a.xml", scheme("V1 A", "<Chromund Version=\"1\" BaseConfig=\"base\"/>"));
        dir.write("rip/schemes/v1b.xml", scheme("V1 B", "<Chromund Version=\"1\" BaseConfig=\"base\"/>"));
        dir.write("rip/schemes/v1c.xml", scheme("V1 C", "<Chromund Version=\"1\" BaseConfig=\"other\"/>"));
        dir.write("rip/schemes/v2a.xml", scheme("V2 A", "<Chromund Version=\"2\" Configuration=\"c.cfg\"/>"));
        dir.write("rip/schemes/v2b.xml", scheme("V2 B", "<Chromund Version=\"2\" Configuration=\"c.cfg\"/>"));
        dir.write(
            "rip/schemes/v2lab.xml",
            scheme("V2 Lab", "<Chromund Version=\"2\" Configuration=\"c.cfg\" InputColorspace=\"Lab\"/>"));
        dir.write("rip/schemes/v3a.xml", scheme("V3 A", "<Chromund Version=\"3\"/>"));
        dir.write("rip/schemes/v3b.xml", scheme("V3 B", "<Chromund Version=\"3\"/>"));
    }
    // A coloration with the profile's space and name and the ink setting's
    // name (none when empty).
    void add(const char* space, const std::string& profile, const std::string& inkSet = "")
    {
        auto* c = new NColoration(0, nullptr);
        c->ProfileAddr()->SetAttributeForKey("Space", space);
        c->ProfileAddr()->SetAttributeForKey("ProfileName", profile.c_str());
        // With an empty name the attribute is not set at all, so the coloration names no scheme,
        // which is a different case from naming an unknown one.
        if (!inkSet.empty())
            c->InkSettingAddr()->SetAttributeForKey("Name", inkSet.c_str());
        colorations.PushBack(c, false);
    }
    void rect(int32_t index) { card.GetFilterRects().push_back(new Shown(&controller, &card, index)); }
    void envelop(int32_t index) { card.GetLayouts().push_back(new Shown(&controller, &card, index)); }
    struct Rip {
        int16_t result;
        std::string scheme;
        uint8_t consistent;
    };
    // By default the fallback to a local scheme is forbidden, so an empty name in the result means
    // that the colorations themselves gave none.
    Rip rip(uint8_t noFallback = 1)
    {
        // Both outputs start with values that no test expects. The call has to overwrite the
        // pointer on every path used here, failures included, because nameOf would otherwise read
        // through address 1.
        NInkScheme* found = reinterpret_cast<NInkScheme*>(1);
        uint8_t consistent = 9;
        const int16_t result = UCard::CardRipSettings(&card, &colorations, &found, &consistent, noFallback);
        return Rip{result, nameOf(found), consistent};
    }
    struct Space {
        int16_t space;
        std::string profile;
        long intent;
        int8_t blackPoint;
        uint8_t mixed;
    };
    Space space()
    {
        // None of these start values is an expected answer, so a match in a test proves that the
        // call has written that output, even where the right answer is 0 or -1.
        Space s{-9, "unset", -9, -9, 9};
        NString name("unset");
        EXPECT_EQ(UCard::CalculateLayerSpaceAndProfile(&card, &colorations, &s.space, name, &s.intent,
                                                       &s.blackPoint, &s.mixed),
                  0);
        s.profile = name.Data(NString::kEncodingUTF8);
        return s;
    }

    qeltest::TempDir dir;
    // Stands before the card on purpose: members are destroyed in reverse order, so the card and
    // the elements it owns go while their controller still exists.
    CNewDataController controller;
    CCard card{&controller, nullptr};
    NColorations colorations{0};
};

TEST_F(CardDecisions, WithoutAFolderNoSchemeAndNoFallback)
{
    // The premise of the test: no settings object may be left alive by another test, or the empty
    // results below would prove nothing.
    ASSERT_EQ(CStRipSettings::Settings(), nullptr);
    add("RGB", "sRGB", "V1 A");
    rect(0);
    EXPECT_EQ(rip(0).result, 0);
    EXPECT_EQ(rip(0).scheme, "");
    EXPECT_EQ(rip(0).consistent, 1);
}

TEST_F(CardDecisions, InkSchemesTheColorationsAgreeOn)
{
    // Settings() is null without such an object, as the test above asserts. This one has to live
    // until the last rip() of the test.
    CStRipSettings registry;
    CStRipSettings::SetFolder(qeltest::Utf8Marked(dir / "rip/schemes"));
    CStRipSettings::SetLocalFolder(qeltest::Utf8Marked(dir / "rip/schemes"));
    ASSERT_NE(CStRipSettings::Settings(), nullptr);

    // Colorations 0..: names of their ink settings.
    const char* inks[] = {"V1 A", "V1 B", "V1 C", "V2 A",    "V2 B", "V2 Lab",
                          "V3 A", "V3 B", "",     "Unknown", ""};
    // The index in the cases below is the position in inks: 0 is V1 A, 5 is V2 Lab, 8 and 10 name
    // no scheme, and 9 names one that no file defines.
    for (const char* ink : inks)
        add("RGB", "sRGB", ink);
    struct Case {
        std::vector<int32_t> rects;
        std::string scheme;
        uint8_t consistent;
        int16_t result;
    };
    // The order of the indexes matters, since the first scheme found is the one kept. In {0, 40,
    // 2} the walk holds V1 A, meets index 40 beyond the 11 colorations and ends with -36. Index 2
    // is not reached; its other base would have emptied the name and set consistent to 0, as {0,
    // 2} does.
    const Case cases[] = {
        {{-1, -1}, "", 1, 0},         // nothing shown
        {{0}, "V1 A", 1, 0},          // one scheme
        {{0, 0}, "V1 A", 1, 0},       // the same name twice
        {{0, 1}, "V1 A", 1, 0},       // version 1, same base: the first stays
        {{0, 2}, "", 0, 0},           // version 1, other base
        {{3, 4}, "V2 A", 1, 0},       // version 2, same configuration
        {{3, 5}, "", 0, 0},           // another input space
        {{0, 3}, "", 0, 0},           // another version
        {{6, 7}, "", 0, 0},           // version 3 never agrees
        {{0, 8}, "", 0, 0},           // a scheme, then none
        {{8, 0}, "", 0, 0},           // none, then a scheme
        {{8, 10}, "", 1, 0},          // no scheme at all
        {{9, 0}, "V1 A", 1, 0},       // an unknown name is passed over
        {{0, 40, 2}, "V1 A", 1, -36}, // a missing coloration stops the walk
    };
    for (const Case& c : cases) {
        // Drops the rectangles of the case before, which would otherwise take part in this one.
        card.Empty();
        for (int32_t index : c.rects)
            rect(index);
        const Rip r = rip();
        EXPECT_EQ(r.result, c.result) << ::testing::PrintToString(c.rects);
        EXPECT_EQ(r.scheme, c.scheme) << ::testing::PrintToString(c.rects);
        EXPECT_EQ(r.consistent, c.consistent) << ::testing::PrintToString(c.rects);
    }

    // Envelopes are not looked at.
    card.Empty();
    // Coloration 0 names V1 A, so a walk that looked at envelopes would return that name here.
    envelop(0);
    EXPECT_EQ(rip().scheme, "");

    // With the fallback allowed: the first local scheme when none is held.
    card.Empty();
    // Colorations 0 and 2 have different bases and so leave no scheme held. The fallback then
    // fills in the scheme but does not hide the disagreement: consistent stays 0.
    rect(0);
    rect(2);
    EXPECT_EQ(rip(0).scheme, "Local settings");
    EXPECT_EQ(rip(0).consistent, 0);
    card.Empty();
    // The fallback works on the error path too: the caller gets both the code -36 and a usable
    // scheme.
    rect(40);
    EXPECT_EQ(rip(0).result, -36);
    EXPECT_EQ(rip(0).scheme, "Local settings");
    card.Empty();
    // An agreed scheme is not replaced, even though the fallback is allowed.
    rect(0);
    EXPECT_EQ(rip(0).scheme, "V1 A");
}

TEST_F(CardDecisions, LayerSpaceAndProfileFromTheColorationsShown)
{
    // The five colorations are told apart by the pair of space and name: 0 and 1 are equal, 2
    // shares the name with them, 3 shares the space, and 4 shares neither.
    add("RGB", "sRGB");
    add("RGB", "sRGB");
    add("CMYK", "sRGB");
    add("RGB", "Adobe RGB");
    add("CMYK", "Coated");
    // Nothing shown: RGB, no name, nothing set.
    rect(-1);
    Space s = space();
    EXPECT_EQ(s.space, 0);
    EXPECT_EQ(s.profile, "");
    EXPECT_EQ(s.intent, -1);
    EXPECT_EQ(s.blackPoint, -1);
    EXPECT_EQ(s.mixed, 0);

    struct Case {
        std::vector<int32_t> rects, envelopes;
        int16_t space;
        std::string profile;
        uint8_t mixed;
    };
    // Space 0 goes with RGB, 2 with CMYK and 3 with a mixture. For {0, 2} the name sRGB is the
    // same but RGB meets CMYK, so the space becomes 3, the name is emptied and mixed is 1.
    const Case cases[] = {
        {{0, 1}, {}, 0, "sRGB", 0},  {{4}, {}, 2, "Coated", 0},
        {{}, {4}, 2, "Coated", 0},                           // envelopes count here
        {{0}, {1}, 0, "sRGB", 0},    {{0, 2}, {}, 3, "", 1}, // same name, another space
        {{0}, {3}, 3, "", 1},                                // same space, another name
        {{0, 40}, {}, 0, "sRGB", 0},                         // a missing coloration is passed over
    };
    for (const Case& c : cases) {
        card.Empty();
        for (int32_t index : c.rects)
            rect(index);
        for (int32_t index : c.envelopes)
            envelop(index);
        s = space();
        EXPECT_EQ(s.space, c.space) << ::testing::PrintToString(c.rects);
        EXPECT_EQ(s.profile, c.profile) << ::testing::PrintToString(c.rects);
        EXPECT_EQ(s.mixed, c.mixed) << ::testing::PrintToString(c.rects);
        // Intent and black point are set for a mixture alone. A single profile leaves both at -1,
        // as does a card that shows nothing.
        EXPECT_EQ(s.intent, c.mixed ? 2 : -1);
        EXPECT_EQ(s.blackPoint, c.mixed ? 1 : -1);
    }
}

} // namespace

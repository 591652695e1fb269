// Coloration items: their element, attributes, checksum and comparison, the
// gradients handed out through their cache, and their conversion to a profile.
#include "ColorationCases.h"
#include "ColourCases.h"
#include "NColor.h"
#include "NColorationItem.h"
#include "NGradientCache.h"
#include "NInkScheme.h"
#include "NProfile.h"
#include "qelCMM.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using colourtest::AttributesOf;
using colourtest::ChecksumOfText;
using colourtest::ChildrenOf;
using colourtest::D;
using colourtest::TAttributes;
using colourtest::TProfile;
using colourtest::XmlOf;

namespace {

// Coloration items are built from short XML texts or by default, then checked through what they
// save, how they compare and checksum, and which gradients they hand out. The cache tests depend
// on the order of requests: an early one fills an entry, and a later one must find it or add
// another, so the entry count is evidence too. Expected checksums are rebuilt by hand, which pins
// the order in which the parts are fed in. The last tests cover conversion, where a gradient
// changes its space, is given a profile or yields a display colour.
const char* const kRed = R"(<Gradient Space="RGB" MaxIndex="255">255,0,0@0.00;255,255,255@255.00</Gradient>)";
const char* const kBlue =
    R"(<Gradient Space="RGB" MaxIndex="255">0,0,255@0.00;255,255,255@255.00</Gradient>)";

NColorationItem ItemOf(const std::string& text)
{
    NXML xml = XmlOf(text);
    return NColorationItem(xml, nullptr, nullptr, nullptr, 0, nullptr);
}

} // namespace

TEST(ColorationItem, SavesItsOwnAttributesThenTheDefaultsAndKeepsWhatItDoesNotKnow)
{
    NXML fresh = NColorationItem().Data();
    EXPECT_EQ(AttributesOf(fresh), (TAttributes{{"ChannelName", ""},
                                                {"ChannelNo", "0"},
                                                {"ID", "1"},
                                                {"Method", "Multiply"},
                                                {"Opacity", "255"},
                                                {"Transparency", "255"},
                                                {"Visible", "Y"}}));
    // Both gradient children are written even when the item was never given a gradient.
    EXPECT_EQ(ChildrenOf(fresh), (std::vector<std::string>{"Gradient", "sRGBGradient"}));

    NColorationItem item = ItemOf(std::string(R"(<ColorationItem Later="x" Method="Add" ChannelNo="3">)") +
                                  R"(<Extra a="1"/>)" + kRed + "<Texture Path=\"t.png\"/></ColorationItem>");
    NXML saved = item.Data();
    // The three attributes from the text keep their places, the unknown Later among them, and the
    // five missing ones follow with their defaults.
    EXPECT_EQ(AttributesOf(saved), (TAttributes{{"Later", "x"},
                                                {"Method", "Add"},
                                                {"ChannelNo", "3"},
                                                {"ChannelName", ""},
                                                {"ID", "1"},
                                                {"Opacity", "255"},
                                                {"Transparency", "255"},
                                                {"Visible", "Y"}}));
    // The unknown Extra stays first, and the added sRGBGradient goes in directly after Gradient,
    // ahead of the Texture that was already there.
    EXPECT_EQ(ChildrenOf(saved), (std::vector<std::string>{"Extra", "Gradient", "sRGBGradient", "Texture"}));
    // Saved twice, nothing is written twice.
    EXPECT_EQ(ChildrenOf(item.Data()), ChildrenOf(saved));
    EXPECT_EQ(item.GradientAddr()->Begin()->Component8(0), 255);
}

TEST(ColorationItem, ChannelNumberAnswersForItsAttributes)
{
    // ChannelIndex is worked out from ChannelNo, so the 9 in the text has no effect. Channel 4
    // answers 5, one more than its number, while the background's -2 answers 0 and not -1.
    NColorationItem item = ItemOf(R"(<ColorationItem ChannelNo="-2" ChannelIndex="9"/>)");
    EXPECT_TRUE(item.IsBackground());
    NString text;
    EXPECT_TRUE(item.AttributeForKey("channelno", text));
    EXPECT_EQ(text.Data(), "-2");
    EXPECT_TRUE(item.AttributeForKey("ChannelIndex", text));
    EXPECT_EQ(text.Data(), "0");
    // Keys are matched without regard to case, and the value set this way must reach both the
    // typed getter and the saved element.
    item.SetAttributeForKey("CHANNELNO", 4);
    EXPECT_EQ(item.ChannelNo(), 4);
    EXPECT_TRUE(item.AttributeForKey("ChannelIndex", text));
    EXPECT_EQ(text.Data(), "5");
    std::string written;
    EXPECT_TRUE(item.Data().GetMainAttributeByName("ChannelNo", written));
    EXPECT_EQ(written, "4");
}

TEST(ColorationItem, MethodsReadWithoutRegardToCase)
{
    EXPECT_EQ(NColorationItem::MethodFromString("multiply"), NColorationItem::kMethodMultiply);
    EXPECT_EQ(NColorationItem::MethodFromString("DISABLE"), NColorationItem::kMethodDisable);
    // An unknown name gives 0, and 0 turned back into text gives an empty string, as does 8, the
    // number after Normal.
    EXPECT_EQ(NColorationItem::MethodFromString("Screen"), 0);
    EXPECT_EQ(NColorationItem::MethodToString(7), "Normal");
    EXPECT_EQ(NColorationItem::MethodToString(0), "");
    EXPECT_EQ(NColorationItem::MethodToString(8), "");
}

TEST(ColorationItem, TheDisplayCopyIsSRGBWhateverTheElementSays)
{
    // The element claims CMYK and refuses a profile, yet its steps must be read as RGB: the third
    // number of 0,0,255 has to come back as component 2.
    NColorationItem item =
        ItemOf(R"(<ColorationItem><sRGBGradient Space="CMYK" ProfileName="Other" UseProfile="N">)"
               R"(0,0,255@0.00;255,255,255@255.00</sRGBGradient></ColorationItem>)");
    NSRGBGradient* shown = item.GradientSRGBAddr(false);
    EXPECT_EQ(shown->Space(), NColor::kSpaceRGB);
    EXPECT_TRUE(shown->UseProfile());
    EXPECT_EQ(shown->Begin()->Component8(2), 255);
}

TEST(ColorationItem, MonitorProfileAddsTheStepsInThatProfile)
{
    NColorationItem item = ItemOf(std::string("<ColorationItem>") + kRed + "</ColorationItem>");
    TProfile srgb(qelCMM_LoadStandardProfile(2));
    item.SetMonitorProfile(srgb.get());
    NXML saved = item.Data();
    EXPECT_EQ(ChildrenOf(saved), (std::vector<std::string>{"Gradient", "sRGBGradient", "Monitor"}));
    NXML monitor;
    ASSERT_TRUE(saved.GetObjectForKey("ColorationItem.Monitor", monitor, -1));
    const std::string text = monitor.GetMainValue();
    // The steps are joined by semicolons with none at the end, so 255 separators mean 256 steps,
    // from pure red to white. The first nine characters include a separator and the last eight do
    // not.
    EXPECT_EQ(text.substr(0, 9), "0xFF0000;");
    EXPECT_EQ(text.substr(text.size() - 8), "0xFFFFFF");
    EXPECT_EQ(std::count(text.begin(), text.end(), ';'), 255);

    // Copies share the profile; the last one to go releases it.
    NColorationItem copy(item);
    EXPECT_EQ(copy.MonitorProfile(), srgb.get());
    // Clearing the profile on this item drops the Monitor child from its next save, although the
    // copy still holds the same profile.
    item.SetMonitorProfile(nullptr);
    EXPECT_EQ(ChildrenOf(item.Data()), (std::vector<std::string>{"Gradient", "sRGBGradient"}));
}

TEST(ColorationItem, ComparisonAndChecksumLeaveOutTheDisplayCopyAndTheID)
{
    const std::string base = std::string("<ColorationItem ChannelName=\"Red\" ID=\"3\">") + kRed;
    NColorationItem a = ItemOf(base + "</ColorationItem>");
    // Differs from the first item in the case of the channel name, in the ID and in a blue display
    // copy; none of these may make the two unequal.
    NColorationItem b =
        ItemOf(std::string("<ColorationItem ChannelName=\"RED\" ID=\"9\">") + kRed +
               R"(<sRGBGradient>0,0,255@0.00;255,255,255@255.00</sRGBGradient></ColorationItem>)");
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);

    struct TCase {
        const char* attributes;
        bool equal;
    };
    // Each row adds one attribute to an otherwise equal item. A missing Visible counts as Y, and
    // yes reads as the same. The other values are compared as text: multiply differs from Multiply
    // and 0255 from 255, though they mean the same when read. An attribute that only one side has,
    // such as Comments or LockEdit, also counts as a difference.
    const TCase cases[] = {{R"(Visible="yes")", true},   {R"(Visible="N")", false},
                           {R"(Comments="A")", false},   {R"(Method="multiply")", false},
                           {R"(Opacity="0255")", false}, {R"(LockEdit="N")", false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.attributes);
        NColorationItem other = ItemOf(std::string("<ColorationItem ChannelName=\"Red\" ") + c.attributes +
                                       ">" + kRed + "</ColorationItem>");
        EXPECT_EQ(a == other, c.equal);
    }
    NColorationItem blue =
        ItemOf(std::string("<ColorationItem ChannelName=\"Red\">") + kBlue + "</ColorationItem>");
    EXPECT_FALSE(a == blue);

    // The checksum: seven attributes (defaults included), the engine code, the gradient...
    NChecksum expected;
    // The attribute values run together as Red, 0, 3, Multiply, 255, 255 and Y, followed by the
    // engine code 0. The 3 is the item's ID, so the ID takes part in the checksum even though the
    // comparison ignores it.
    expected.Update(std::string("Red0") + "3" + "Multiply255255Y" + "0");
    a.GradientAddr()->UpdateChecksum(&expected);
    // The item has no Texture child, so a default texture is what it contributes, after the
    // gradient.
    NTexture().UpdateChecksum(&expected);
    EXPECT_EQ(a.Checksum(), expected.Checksum());
    // ...and not the colour-library data.
    a.InformationAddr()->SetValueForKey("Name", NString("PANTONE 185"), 19);
    EXPECT_EQ(a.Checksum(), expected.Checksum());
    EXPECT_NE(a.Checksum(), ChecksumOfText("x"));
}

TEST(ColorationItem, OpacityScalesTheGradientsHandedOut)
{
    NColorationItem item =
        ItemOf(std::string("<ColorationItem Opacity=\"255\">") + kRed + "</ColorationItem>");
    EXPECT_TRUE(item.GradientWithOpacity() == *item.GradientAddr());
    // Opacity turns into a factor of its value over 255, here 128 / 255 or about 0.502. The stored
    // gradient is only the source, so the scaled result must differ from it.
    item.SetAttributeForKey("Opacity", 128);
    const NGradient half = item.GradientWithOpacity();
    EXPECT_TRUE(half == NGradient(*item.GradientAddr(), 128 / 255.0, nullptr));
    EXPECT_FALSE(half == *item.GradientAddr());
}

TEST(GradientCache, EqualRequestsShareOneEntryAndTheTagKeepsTheKindsApart)
{
    NColorationItem item = ItemOf(std::string("<ColorationItem>") + kRed + "</ColorationItem>");
    NProfile lab(unsigned(NColor::kSpaceLab), 0, nullptr);
    void* transform = nullptr;
    // The first request has to prepare the gradient, so it also hands back the transform it made.
    // The caller owns that transform and closes it below.
    NGradient* first = item.GradientProfileAddr(&lab, 0, &transform);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Space(), NColor::kSpaceLab);
    ASSERT_NE(transform, nullptr);
    qelCMM_CloseTransform(&transform, nullptr);

    // A marker address that is only compared, never followed: if it is still there after the call,
    // the cache answered without writing to the output.
    void* untouched = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(item.GradientProfileAddr(&lab, 0, &untouched), first);
    EXPECT_EQ(untouched, reinterpret_cast<void*>(0x1)) << "an answer from the cache makes no transform";
    EXPECT_NE(item.GradientProfileAddr(&lab, 1, nullptr), first) << "the engine code is part of the key";

    NInkScheme* none = nullptr;
    NGradient* scaled = item.GradientInkSchemeAddr(none);
    NGradient* plain = item.GradientProfileAddr(nullptr, 0, nullptr);
    // Both requests have a null target, full opacity and engine code 0, and their gradients are
    // equal in content. Only the tag separates them, so they must be two entries.
    EXPECT_NE(scaled, plain);
    EXPECT_TRUE(*scaled == *plain);
    // The four are Lab with engine code 0, Lab with engine code 1, the null ink scheme and the
    // null profile. The repeated Lab request added none.
    EXPECT_EQ(item.GradientCacheAddr()->Size(), 4u);

    // The key: the gradient, the opacity, the tag, the target and the engine code.
    NChecksum key;
    item.GradientAddr()->UpdateChecksum(&key);
    // This is the opacity 255 followed by the tag 0 that marks a profile target. The engine code
    // comes separately, after the profile.
    key.Update(std::string("2550"));
    lab.UpdateChecksum(&key);
    key.Update(std::string("0"));
    EXPECT_EQ(NGradientCacheItem::_checksum(item.GradientAddr(), 255, &lab, 0), key.Checksum());

    // A copy holds equal entries in the same order; a load empties the cache.
    NColorationItem copy(item);
    ASSERT_EQ(copy.GradientCacheAddr()->Size(), 4u);
    EXPECT_TRUE(*copy.GradientProfileAddr(&lab, 0, nullptr) == *first);
    // The size is still 4 after the lookup, so one of the copied entries answered it and nothing
    // was prepared anew.
    EXPECT_EQ(copy.GradientCacheAddr()->Size(), 4u);
    NXML element = XmlOf(std::string("<ColorationItem>") + kBlue + "</ColorationItem>");
    item.SetData(element);
    EXPECT_EQ(item.GradientCacheAddr()->Size(), 0u);
}

TEST(GradientCache, OpacityZeroIsWhiteAndAChangedGradientIsPreparedAgain)
{
    NGradient red(256, NColor(NColor::kSpaceRGB, 3, D({1, 0, 0})), false, nullptr);
    NGradientCache cache;
    // At opacity 0 nothing of the red is left: its green component, 0 in the source, must read
    // 255.
    NGradient* white = cache.Gradient(&red, 0, static_cast<NProfile*>(nullptr), 0, nullptr);
    EXPECT_EQ(white->Begin()->Component8(1), 255);
    NGradient* copy = cache.Gradient(&red, 255, static_cast<NProfile*>(nullptr), 0, nullptr);
    EXPECT_TRUE(*copy == red);
    // The gradient is changed in place and keeps its address. Since the key comes from the
    // contents, the next request misses and adds a third entry, while the white one and the old
    // red one stay.
    red.SetColor(0, NColor(NColor::kSpaceRGB, 3, D({0, 1, 0})), 0);
    EXPECT_NE(cache.Gradient(&red, 255, static_cast<NProfile*>(nullptr), 0, nullptr), copy);
    EXPECT_EQ(cache.Size(), 3u);
}

TEST(ColorationItem, ConversionToAProfileFollowsUseProfileForceAndAssign)
{
    NColorationItem item = ItemOf(std::string("<ColorationItem>") + kRed + "</ColorationItem>");
    item.GradientAddr()->SetUseProfile(true);
    item.InformationAddr()->SetValueForKey("Name", NString("Red 1"), 19);
    NProfile lab(unsigned(NColor::kSpaceLab), 0, nullptr);

    // Leaving the gradient alone also returns 0, so the result code does not tell whether a
    // conversion took place; the space and the colour-library data do.
    EXPECT_EQ(item.ConvertColoration(&lab, false, 0, nullptr, false), 0);
    EXPECT_EQ(item.GradientAddr()->Space(), NColor::kSpaceRGB) << "uses its own profile: left alone";
    EXPECT_FALSE(item.InformationAddr()->Empty());

    // With the last argument true the gradient is converted in spite of its own profile. That
    // clears its use of a profile and empties the colour-library data, which described the old
    // colour.
    EXPECT_EQ(item.ConvertColoration(&lab, false, 0, nullptr, true), 0);
    EXPECT_EQ(item.GradientAddr()->Space(), NColor::kSpaceLab);
    EXPECT_FALSE(item.GradientAddr()->UseProfile());
    EXPECT_TRUE(item.InformationAddr()->Empty());

    // Assigning a profile of the gradient's own space keeps the colours.
    NColorationItem rgb = ItemOf(std::string("<ColorationItem>") + kRed + "</ColorationItem>");
    TProfile other(colourtest::OpenBytes(colourtest::RgbProfileBytes("Other RGB", 1.8)));
    NProfile target(other.get(), 0, nullptr);
    const float before = rgb.GradientAddr()->Begin()->Component32(0);
    EXPECT_EQ(rgb.AssignProfile(&target, 0, nullptr), 0);
    EXPECT_EQ(rgb.GradientAddr()->ProfileAddr(false), other.get());
    // Exact equality of floats is intended: assigning only changes which profile the numbers refer
    // to, so they must not pass through any calculation.
    EXPECT_EQ(rgb.GradientAddr()->Begin()->Component32(0), before);
    // A null target profile is refused with -1.
    EXPECT_EQ(rgb.ConvertColoration(nullptr, true, 0, nullptr, false), -1);
}

// A process ink's display colour is that ink alone through the CMYK working
// profile (Ghostscript's, this system's), clipped to sRGB: cyan's red and
// yellow's blue lie below 0 and yellow's red above 1 before clipping, and
// read as 8 bits they wrapped round (cyan 81,174,239, yellow 8,242,207).
TEST(ColorationItem, AProcessInksDisplayColourIsTheInkAloneClippedToSRGB)
{
    struct Case {
        const char* ink;
        int rgb[3];
    };
    // Little CMS's figures from Ghostscript's profile to its own sRGB with the
    // framework's default settings for the pair: relative colorimetric with
    // black-point compensation. The compensation takes magenta's green to
    // -4.6 (plain relative colorimetric gives 39.4), clipped to 0, and black
    // to 35, 31, 32 (55, 53, 53 without it).
    const Case cases[] = {{"Cyan", {0, 174, 239}},
                          {"Magenta", {236, 0, 140}},
                          {"Yellow", {255, 242, 0}},
                          {"Black", {35, 31, 32}}};
    // The index serves as the ink's channel as well, so the cases must stay in the order cyan,
    // magenta, yellow, black. For k = 2 the ink values are 0, 0, 255, 0, which is yellow alone.
    for (size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.ink);
        unsigned char full[4] = {0, 0, 0, 0};
        full[k] = 255;
        NColorationItem item = ItemOf("<ColorationItem></ColorationItem>");
        item.SetGradient(NGradient(256, NColor(unsigned(NColor::kSpaceCMYK), 4, full), true, nullptr));
        const NColor shown = *item.GradientSRGBAddr(true)->Begin();
        // A difference of one 8-bit step is allowed for rounding. That is still tight enough to
        // reject a wrapped 81 for cyan's red, or black's 55 without compensation where 35 is
        // expected.
        for (unsigned i = 0; i < 3; ++i)
            EXPECT_NEAR(shown.Component8(i), c.rgb[i], 1) << i;
    }
}

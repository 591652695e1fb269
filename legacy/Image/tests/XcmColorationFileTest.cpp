/*
 * Loads colorations from XML, checks the values that arrive in the objects, and writes them out to
 * be read again. Most tests pass a small piece of XML through items and load, or through a fresh
 * collection when the count must start at 0, and then read the getters. Tables of bad input fix
 * which text is refused with -36 and which is only ignored. The round trip goes the other way: it
 * builds a collection in code, saves it as text and as a file and compares both copies with the
 * source. Ink levels, information data and the mode query also have their entry points called
 * directly.
 */
#include "CColoration.h"
#include "CColorationItem.h"
#include "CColorations.h"
#include "CDataContainer.h"
#include "CNewDataController.h"
#include "CProfileInfo.h"
#include "CProofingInfo.h"
#include "NString.h"
#include "NXML.h"
#include "TempDir.h"
#include "UXcmColoration.h"
#include "qelTypes.h"

#include "ColorationTestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

namespace {

using colorationtest::pascal;
using colorationtest::TCountingConverter;

std::string name(const unsigned char* p)
{
    return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

// The literals in these tests are UTF-8 while names inside the collection are MacRoman, so
// expected and stored names with accents go through here first.
std::string macRoman(const std::string& utf8)
{
    NString text(utf8, NString::kEncodingUTF8);
    text.Convert(NString::kEncodingMacRoman);
    return text.Data();
}

// Wraps the given elements in a single coloration called One, so after a load into a fresh
// collection they belong to coloration 0.
std::string items(const std::string& body)
{
    return "<Colorations Name=\"C\"><Coloration Name=\"One\">" + body + "</Coloration></Colorations>";
}

// Calls of load go into the same collection and append to it, so a test that loads twice finds the
// second result at the next index. Tests that need an empty start make a collection of their own.
class XcmColorationFile : public ::testing::Test {
protected:
    CNewDataController heap;
    TCountingConverter converter;
    CColorations collection{&heap, nullptr};

    int16_t load(const std::string& xml, uint32_t index = UXcmColoration::kAllColorations)
    {
        return UXcmColoration::LoadColorationsFromStream(&collection, xml, "", index, nullptr, nullptr);
    }
    CColorationItem* item(int c, int i) { return collection.ItemAt(c)->ItemAt(i); }
};

TEST_F(XcmColorationFile, RootsAndSelectionByIndex)
{
    // The root tag is compared without regard to case, and a root with no children is an empty
    // collection rather than an error. A wrong root gives -36, text that is not well-formed XML
    // gives -19.
    EXPECT_EQ(load("<COLORATIONS/>"), 0);
    EXPECT_EQ(load("<Coloration/>"), -36);
    EXPECT_EQ(load("<Colorations><oops"), -19);
    EXPECT_EQ(collection.CountItems(), 0);

    const std::string plain = "<colorations><Coloration Name=\"A\"/><Coloration Name=\"B\"/></colorations>";
    const std::string led =
        "<Colorations><Other/><Coloration Name=\"A\"/><Coloration Name=\"B\"/></Colorations>";
    const std::string after =
        "<Colorations><Coloration Name=\"A\"/><Coloration Name=\"B\"/><Coloration Name=\"C\"/>"
        "<WorkingProfiles><Profile Space=\"RGB\" Name=\"Wide\"/></WorkingProfiles></Colorations>";
    // The index is a position among the root's children, moved on by one in the files that have an
    // element other than a coloration. In after, index 0 therefore reads child 1, which is B, and
    // index 2 reaches child 3, WorkingProfiles: -36, with an unnamed coloration left in the
    // collection. An index past the end returns 0 and adds nothing.
    struct Case {
        const std::string* xml;
        uint32_t index;
        int16_t result;
        const char* read; // name of the coloration read, null for none
    } cases[] = {{&plain, 0, 0, "A"},
                 {&led, 0, 0, "A"},
                 {&after, 0, 0, "B"},
                 {&after, 2, -36, ""},
                 {&plain, 7, 0, nullptr}};
    for (const Case& c : cases) {
        CColorations fresh(&heap, nullptr);
        EXPECT_EQ(UXcmColoration::LoadColorationsFromStream(&fresh, *c.xml, "", c.index, nullptr, nullptr),
                  c.result);
        ASSERT_EQ(fresh.CountItems(), c.read ? 1 : 0) << *c.xml;
        if (c.read) {
            unsigned char n[256];
            fresh.ItemAt(0)->GetName(n);
            EXPECT_EQ(name(n), c.read);
        }
    }
}

TEST_F(XcmColorationFile, ColorationAttributesAndWorkingProfiles)
{
    ASSERT_EQ(load("<Colorations UseCompositeChannels=\"Y\"><WorkingProfiles>"
                   "<Profile Space=\"RGB\" Name=\"Adobe RGB\"/><Profile Space=\"cmyk\" Name=\"" +
                   std::string(64, 'x') +
                   "\"/><Profile Name=\"No space\"/></WorkingProfiles>"
                   "<Coloration DarkPredominance=\"255\" SimulationType=\"production\" Location=\"remote\" "
                   "LockEdit=\"Y\" Password=\"pw\"><Comments>Hello</Comments>"
                   "<InkSettings Name=\"Inks\"/></Coloration>"
                   "<Coloration DarkPredominance=\"254\" SimulationType=\"Other\"/></Colorations>"),
              0);
    ASSERT_EQ(collection.CountItems(), 2);
    EXPECT_EQ(collection.UseCompositeChannels(), 1);
    CColoration* first = collection.ItemAt(0);
    CColoration* second = collection.ItemAt(1);
    char profile[65];
    first->GetRGBWorkingProfile(profile, sizeof profile);
    EXPECT_STREQ(profile, "Adobe RGB");
    first->GetCMYKWorkingProfile(profile, sizeof profile);
    // The profile name of 64 characters is not taken over, and the working profile stays empty.
    EXPECT_STREQ(profile, "");
    // 255 is not stored as it stands but becomes 102; 254 is kept.
    EXPECT_EQ(first->GetDarkPredominance(), 102u);
    EXPECT_EQ(second->GetDarkPredominance(), 254u);
    // Words are turned into numbers, production into 1 here and remote into 2 for the location. An
    // unknown SimulationType is no error and leaves the value that a new coloration has.
    EXPECT_EQ(first->GetSimulationType(), 1u);
    EXPECT_EQ(second->GetSimulationType(),
              CColoration(&heap, nullptr, 0, nullptr, nullptr).GetSimulationType());
    EXPECT_EQ(first->GetLocation(), 2);
    EXPECT_EQ(first->IsEditLocked(), 1);
    char password[256];
    first->GetPassword(password, sizeof password);
    EXPECT_STREQ(password, "pw");
    unsigned char comments[256];
    first->GetComments(comments);
    EXPECT_EQ(name(comments), "Hello");
    // The XML carries no switch for this; the InkSettings element being there turns the inks on.
    EXPECT_EQ(first->IsInkEnable(), 1);
    char ink[256];
    first->GetInkSettingName(ink, sizeof ink);
    EXPECT_STREQ(ink, "Inks");
}

// Items are put in the order of their IDs; IDs that are missing, outside
// 0..55 or repeated, and more than 56 items, are refused.
TEST_F(XcmColorationFile, ItemIDs)
{
    // IDs 2, 0 and 1 belong to the names c, a and b, so in ID order the items read a, b, c, which
    // 'a' + i checks.
    ASSERT_EQ(
        load(items("<ColorationItem ID=\"2\" ChannelName=\"c\"/><ColorationItem ID=\"0\" ChannelName=\"a\"/>"
                   "<ColorationItem ID=\"1\" ChannelName=\"b\"/>")),
        0);
    ASSERT_EQ(collection.ItemAt(0)->CountItems(), 3);
    for (int i = 0; i < 3; ++i) {
        unsigned char n[256];
        item(0, i)->GetChannelName(n);
        EXPECT_EQ(name(n), std::string(1, char('a' + i)));
    }
    // Gaps are allowed: IDs 40 and 3 give two items, not forty-one.
    ASSERT_EQ(load(items("<ColorationItem ID=\"40\"/><ColorationItem ID=\"3\"/>")), 0);
    EXPECT_EQ(collection.ItemAt(1)->CountItems(), 2);

    // With i % 56 the IDs run from 0 to 55 and the 57th item has 0 again, since no unused ID in
    // the range is left.
    std::string many;
    for (int i = 0; i < 57; ++i)
        many += "<ColorationItem ID=\"" + std::to_string(i % 56) + "\"/>";
    for (const std::string& bad :
         {std::string("<ColorationItem ID=\"1\"/><ColorationItem ID=\"1\"/>"),
          std::string("<ColorationItem/>"), std::string("<ColorationItem ID=\"56\"/>"),
          std::string("<ColorationItem ID=\"-1\"/>"), many}) {
        CColorations fresh(&heap, nullptr);
        EXPECT_EQ(UXcmColoration::LoadColorationsFromStream(
                      &fresh, items(bad), "", UXcmColoration::kAllColorations, nullptr, nullptr),
                  -36)
            << bad.substr(0, 80);
    }
}

TEST_F(XcmColorationFile, GradientStops)
{
    // Stops are written as components@position and separated by semicolons. Without a position a
    // stop lies at 0, and 254.5 lands on 255. RGB32 components run from 0 to 1, so 0.5 gives 128.
    // In LAB32, 100 gives 255 and the other two get 128 added, -128 giving 0 and 127 giving 255.
    // An empty CMYK gradient has 255 in all four bytes at both ends.
    struct Case {
        const char* gradient;
        int position;
        std::array<unsigned char, 4> colour;
    } cases[] = {
        {"<Gradient Space=\"RGB\">0,0,0@0;255,0,0@255</Gradient>", 255, {255, 0, 0, 0}},
        {"<Gradient Space=\"RGB\">0,0,0@0;255,0,0@255</Gradient>", 0, {0, 0, 0, 0}},
        {"<Gradient Space=\"RGB\">10,20,30;1,2,3@300;9,9,9@254.5</Gradient>", 0, {10, 20, 30, 0}},
        {"<Gradient Space=\"RGB\">10,20,30;1,2,3@300;9,9,9@254.5</Gradient>", 255, {9, 9, 9, 0}},
        {"<Gradient Space=\"RGB32\">0,0,0@0;0.5,1,0@128</Gradient>", 128, {128, 255, 0, 0}},
        {"<Gradient Space=\"LAB32\">0,0,0@0;100,-128,127@255</Gradient>", 255, {255, 0, 255, 0}},
        {"<Gradient Space=\"CMYK\"/>", 0, {255, 255, 255, 255}},
        {"<Gradient Space=\"CMYK\"/>", 255, {255, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        CColorations fresh(&heap, nullptr);
        ASSERT_EQ(UXcmColoration::LoadColorationsFromStream(
                      &fresh,
                      items(std::string("<ColorationItem ID=\"0\">") + c.gradient + "</ColorationItem>"), "",
                      UXcmColoration::kAllColorations, nullptr, nullptr),
                  0)
            << c.gradient;
        const auto* g = fresh.ItemAt(0)->ItemAt(0)->GetChannelGradient();
        EXPECT_EQ(0, std::memcmp(g->colors[c.position], c.colour.data(), 4))
            << c.gradient << " @" << c.position;
    }
    // A ramp is interpolated between the stops.
    ASSERT_EQ(load(items("<ColorationItem ID=\"0\"><Gradient Space=\"RGB\">0,0,0@0;255,0,0@255</Gradient>"
                         "</ColorationItem>")),
              0);
    // The load above appended its coloration, so the last index is the one to read.
    const auto* ramp = item(collection.CountItems() - 1, 0)->GetChannelGradient();
    // Position 128 of 255 lies about half-way between the stops, so red is expected near 128; the
    // range from 101 to 155 leaves room for the way the blend is calculated.
    EXPECT_GT(ramp->colors[128][0], 100);
    EXPECT_LT(ramp->colors[128][0], 156);

    // An unknown space, a missing space and a component that is not a number each fail the whole
    // load.
    for (const char* bad : {"<Gradient Space=\"XYZ\"/>", "<Gradient>1,2,3@0</Gradient>",
                            "<Gradient Space=\"RGB\">a,b@3</Gradient>"}) {
        CColorations fresh(&heap, nullptr);
        EXPECT_EQ(UXcmColoration::LoadColorationsFromStream(
                      &fresh, items(std::string("<ColorationItem ID=\"0\">") + bad + "</ColorationItem>"), "",
                      UXcmColoration::kAllColorations, nullptr, nullptr),
                  -36)
            << bad;
    }
}

TEST_F(XcmColorationFile, ItemAttributesAndLibraryFields)
{
    ASSERT_EQ(
        load(items("<ColorationItem ID=\"0\" Method=\"texture\" Visible=\"N\" Opacity=\"-3\">"
                   "<Gradient Space=\"CMYK\" UseProfile=\"N\"/>"
                   "<ColorLibData>junk[Code|8|42][Name|19|Navy][Flag|2|y][Plain|Text][A|3|5]</ColorLibData>"
                   "</ColorationItem>")),
        0);
    CColorationItem* it = item(0, 0);
    // texture is method 6. The opacity of -3 below is stored as it stands, not raised to 0.
    EXPECT_EQ(it->GetChannelMethod(), 6);
    EXPECT_EQ(it->GetVisible(), 0);
    EXPECT_EQ(it->GetOpacity(), -3);
    EXPECT_EQ(it->IsInkEnable(), 0);
    EXPECT_NE(it->GetUseColorProfile(), 0); // the coloration is RGB, the gradient CMYK
    unsigned length = 0;
    unsigned char type = 0;
    // Fields are written as [name|type|value], and text outside the brackets is skipped. The type
    // sets the stored form: 8 makes four bytes with the high one first, 19 a string with its
    // length in front, 2 a flag byte. Plain has no type and is kept all the same.
    const char* code = it->GetColorLibFieldDataAddr(pascal("Code").c_str(), &length, &type);
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(std::string(code, 4), std::string("\0\0\0\x2a", 4));
    const char* navy = it->GetColorLibFieldDataAddr(pascal("Name").c_str(), &length, &type);
    ASSERT_NE(navy, nullptr);
    EXPECT_EQ(std::string(navy, length), std::string("\x04Navy"));
    const char* flag = it->GetColorLibFieldDataAddr(pascal("Flag").c_str(), &length, &type);
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag[0], 1);
    EXPECT_NE(it->GetColorLibFieldDataAddr(pascal("Plain").c_str(), &length, &type), nullptr);
    const char* a = it->GetColorLibFieldDataAddr(pascal("A").c_str(), &length, &type);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a[0], 5);

    // An unknown method name or an unknown field type, here 7, refuses the load instead of falling
    // back to a default.
    for (const char* bad :
         {"<ColorationItem ID=\"0\" Method=\"Paint\"/>",
          "<ColorationItem ID=\"0\"><ColorLibData>[Code|7|1]</ColorLibData></ColorationItem>"}) {
        CColorations fresh(&heap, nullptr);
        EXPECT_EQ(UXcmColoration::LoadColorationsFromStream(
                      &fresh, items(bad), "", UXcmColoration::kAllColorations, nullptr, nullptr),
                  -36)
            << bad;
    }
}

// What is written reads back the same: names outside ASCII, gradients,
// textures and library fields, through a file and through text.
TEST_F(XcmColorationFile, RoundTrip)
{
    const std::string accented = macRoman("Café Ünïcode");
    collection.SetName(pascal(accented).c_str());
    collection.SetUseCompositeChannels(1);
    CColoration* coloration = collection.NewItem(0, "");
    coloration->SetName(pascal(macRoman("Été")).c_str());
    coloration->SetDarkPredominance(30);
    coloration->SetLocation(1);
    coloration->LockEdit(1);
    coloration->SetComments(pascal(macRoman("Notés")).c_str());
    for (int i = 0; i < 2; ++i) {
        CColorationItem* it = coloration->NewItem(nullptr);
        it->SetChannelName(pascal(macRoman(i ? "Bleu foncé" : "Rouge")).c_str());
        it->SetChannelNo(static_cast<int16_t>(i + 1));
        it->SetChannelMethod(static_cast<int16_t>(i + 2));
        CColorationItem::TGradient gradient{};
        // Marks positions 0, 100 and 255 as stops. The colours between them stay 0 in this source,
        // while reading fills them in, so the comparison after loading covers all 256 marks but
        // looks at colours on the stops alone.
        gradient.stops[0] = gradient.stops[100] = gradient.stops[255] = 0xFF;
        const unsigned char c0[4] = {10, 20, 30, 40}, c1[4] = {200, 100, 50, 25},
                            c2[4] = {255, 255, 255, 255};
        std::memcpy(gradient.colors[0], c0, 4);
        std::memcpy(gradient.colors[100], c1, 4);
        std::memcpy(gradient.colors[255], c2, 4);
        // Space 2 is CMYK, which is why each colour above has four bytes.
        it->SetChannelGradient(&gradient, 2, "Coated", 1);
    }
    CColorationItem* textured = coloration->ItemAt(1);
    // The path is stored with a mark of its encoding in front, which the check after loading
    // removes again before comparing.
    textured->GetDataEXT()->SetLiteralImageFile(
        NString(NString::AddBOMEncoding("/textures/ça.tif", NString::kEncodingUTF8), NString::kEncodingUTF8));
    textured->SetRepeatModeImageFile(2);
    textured->SetOriginHImageFile(12.5, static_cast<MeasureUnits>(3));
    textured->SetOriginVImageFile(2, static_cast<MeasureUnits>(1));
    textured->SetRateImageFile(0.75);
    const char code[4] = {0, 0, 1, 2};
    textured->SetColorLibFieldData(code, 4, pascal("Code").c_str(), 8);
    double real = 1234567.891;
    unsigned char big[8];
    uint64_t raw;
    std::memcpy(&raw, &real, 8);
    // Takes the lowest byte of the double's bits first and fills from the end, so the highest byte
    // is at big[0] and the stored order does not depend on the machine.
    for (int i = 7; i >= 0; --i, raw >>= 8)
        big[i] = static_cast<unsigned char>(raw);
    // Type 13 is a real number in eight bytes; in the next call, 6 counts the length byte and the
    // five letters of Marin.
    textured->SetColorLibFieldData(reinterpret_cast<char*>(big), 8, pascal("Weight").c_str(), 13);
    textured->SetColorLibFieldData("\x05Marin", 6, pascal(macRoman("Désignation")).c_str(), 19);

    std::string text;
    ASSERT_EQ(UXcmColoration::SaveColorationsFromStream(&collection, text, ""), 0);
    // The text is UTF-8 although the collection stores the name as MacRoman.
    EXPECT_NE(text.find("Café Ünïcode"), std::string::npos);
    // Reals and origins are written with two decimals, so 1234567.891 loses its last digit; that
    // is why the check after loading expects 1234567.89.
    EXPECT_NE(text.find("1234567.89]"), std::string::npos);
    EXPECT_NE(text.find("12.50 "), std::string::npos);
    EXPECT_EQ(text.find("IDataHex"), std::string::npos);

    qeltest::TempDir dir;
    ASSERT_EQ(UXcmColoration::SaveColorations(&collection, dir / "set.xcm", ""), 0);
    CColorations fromFile(&heap, nullptr);
    ASSERT_EQ(UXcmColoration::LoadColorations(&fromFile, dir / "set.xcm", "", UXcmColoration::kAllColorations,
                                              nullptr, nullptr),
              0);
    CColorations fromText(&heap, nullptr);
    ASSERT_EQ(UXcmColoration::LoadColorationsFromStream(&fromText, text, "", UXcmColoration::kAllColorations,
                                                        nullptr, nullptr),
              0);
    // The file and the text must give the same collection, so both go through the same checks.
    for (CColorations* back : {&fromFile, &fromText}) {
        unsigned char n[256];
        back->GetName(n);
        EXPECT_EQ(name(n), accented);
        EXPECT_EQ(back->UseCompositeChannels(), 1);
        ASSERT_EQ(back->CountItems(), 1);
        CColoration* c = back->ItemAt(0);
        c->GetName(n);
        EXPECT_EQ(name(n), macRoman("Été"));
        c->GetComments(n);
        EXPECT_EQ(name(n), macRoman("Notés"));
        EXPECT_EQ(c->GetDarkPredominance(), 30u);
        EXPECT_EQ(c->GetLocation(), 1);
        EXPECT_EQ(c->IsEditLocked(), 1);
        ASSERT_EQ(c->CountItems(), 2);
        for (int i = 0; i < 2; ++i) {
            CColorationItem* mine = coloration->ItemAt(i);
            CColorationItem* theirs = c->ItemAt(i);
            mine->GetChannelName(n);
            unsigned char m[256];
            theirs->GetChannelName(m);
            EXPECT_EQ(name(n), name(m));
            EXPECT_EQ(theirs->GetChannelNo(), i + 1);
            EXPECT_EQ(theirs->GetChannelMethod(), i + 2);
            EXPECT_EQ(theirs->GetChannelColorSpace(), 2);
            const auto* a = mine->GetChannelGradient();
            const auto* b = theirs->GetChannelGradient();
            EXPECT_EQ(0, std::memcmp(a->stops, b->stops, 256));
            for (int at : {0, 100, 255})
                EXPECT_EQ(0, std::memcmp(a->colors[at], b->colors[at], 4)) << at;
            char profile[64];
            theirs->GetChannelColorProfile(profile, sizeof profile);
            EXPECT_STREQ(profile, "Coated");
        }
        CColorationItem* t = c->ItemAt(1);
        ASSERT_TRUE(t->HaveImageFile());
        NString path;
        t->GetDataEXT()->GetLiteralImageFile(path);
        path.Convert(NString::kEncodingUTF8);
        EXPECT_EQ(NString::RemoveBOMEncoding(path.Data()), "/textures/ça.tif");
        EXPECT_EQ(t->GetRepeatModeImageFile(), 2);
        double origin;
        MeasureUnits units;
        t->GetOriginHImageFile(&origin, &units);
        EXPECT_DOUBLE_EQ(origin, 12.5);
        EXPECT_EQ(units, static_cast<MeasureUnits>(3));
        EXPECT_DOUBLE_EQ(t->GetRateImageFile(), 0.75);
        unsigned length;
        unsigned char type;
        const char* back4 = t->GetColorLibFieldDataAddr(pascal("Code").c_str(), &length, &type);
        ASSERT_NE(back4, nullptr);
        EXPECT_EQ(std::string(back4, length), std::string(code, 4));
        const char* weight = t->GetColorLibFieldDataAddr(pascal("Weight").c_str(), &length, &type);
        ASSERT_NE(weight, nullptr);
        ASSERT_EQ(length, 8u);
        // Puts the eight bytes together again, the highest first, before the bits are copied into
        // a double.
        uint64_t r = 0;
        for (int i = 0; i < 8; ++i)
            r = (r << 8) | static_cast<unsigned char>(weight[i]);
        double d;
        std::memcpy(&d, &r, 8);
        EXPECT_DOUBLE_EQ(d, 1234567.89);
        const char* label =
            t->GetColorLibFieldDataAddr(pascal(macRoman("Désignation")).c_str(), &length, &type);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(std::string(label, length), "\x05Marin");
    }
    EXPECT_EQ(UXcmColoration::LoadColorations(&fromFile, dir / "missing.xcm", "", 0, nullptr, nullptr), -43);
}

TEST_F(XcmColorationFile, InkLevels)
{
    // Reports text that does not parse at this point, so a later mismatch is not mistaken for a
    // wrong level.
    const auto parse = [](const std::string& xml) {
        NXML document;
        std::istringstream input(xml);
        EXPECT_TRUE(document.LoadFromStream(input));
        return document;
    };
    // The inks the caller works with have IDs 5 and 7, while the XML below has levels for 7 and 9.
    qelTypes::TRipInkColors inks{};
    inks.count = 2;
    inks.ids[0] = 5;
    inks.ids[1] = 7;
    qelTypes::TRipInkLevels levels{};
    // 9 is neither 0 nor 1, so the 1 expected below must have been written by the call.
    uint8_t enable = 9;
    NXML two =
        parse("<InkLevels Num=\"2\"><Head ID=\"7\" Level=\"80\"/><Head ID=\"9\" Level=\"20\"/></InkLevels>");
    // Without an ink list the heads are taken as they are written.
    ASSERT_EQ(UXcmColoration::LoadInkLevels(&levels, &enable, nullptr, two), 0);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(levels.count, 2);
    EXPECT_EQ(levels.ids[1], 9);
    EXPECT_EQ(levels.levels[0], 80);
    // With a list, the result has its inks in its order: 5 has no level in the XML and gets 0, 7
    // gets 80, and 9 is not in the list and is dropped.
    ASSERT_EQ(UXcmColoration::LoadInkLevels(&levels, &enable, &inks, two), 0);
    EXPECT_EQ(levels.count, 2);
    EXPECT_EQ(levels.ids[0], 5);
    EXPECT_EQ(levels.levels[0], 0);
    EXPECT_EQ(levels.ids[1], 7);
    EXPECT_EQ(levels.levels[1], 80);
    NXML none = parse("<InkLevels/>");
    // An empty element turns the levels off but still lays out the listed inks, and it overwrites
    // with 0 the 80 that the call before left in levels.
    ASSERT_EQ(UXcmColoration::LoadInkLevels(&levels, &enable, &inks, none), 0);
    EXPECT_EQ(enable, 0);
    EXPECT_EQ(levels.count, 2);
    EXPECT_EQ(levels.ids[1], 7);
    EXPECT_EQ(levels.levels[1], 0);
    NXML wrong = parse("<Levels/>");
    EXPECT_EQ(UXcmColoration::LoadInkLevels(&levels, &enable, nullptr, wrong), -36);

    // Written and read back through an item.
    ASSERT_EQ(
        load(items("<ColorationItem ID=\"0\"><InkLevels Num=\"1\"><Head ID=\"3\" Level=\"44\"/></InkLevels>"
                   "</ColorationItem>")),
        0);
    std::string text;
    ASSERT_EQ(UXcmColoration::SaveColorationsFromStream(&collection, text, ""), 0);
    CColorations back(&heap, nullptr);
    ASSERT_EQ(UXcmColoration::LoadColorationsFromStream(&back, text, "", UXcmColoration::kAllColorations,
                                                        nullptr, nullptr),
              0);
    CColorationItem* it = back.ItemAt(0)->ItemAt(0);
    EXPECT_EQ(it->IsInkEnable(), 1);
    EXPECT_EQ(it->GetInkLevelsAddr()->ids[0], 3);
    EXPECT_EQ(it->GetInkLevelsAddr()->levels[0], 44);
}

TEST_F(XcmColorationFile, ProfileAndProofing)
{
    ASSERT_EQ(
        load(items("<ProfileInfo ProfileName=\"Coated Fogra\" Intent=\"matching\" Space=\"CMYK\" "
                   "BlackPoint=\"D\" PreserveColors=\"Y\"/>"
                   "<ProofingInfo Space=\"RGB\" Alias=\"wide.icc\" Intent=\"Absolute\" BlackPoint=\"Y\" "
                   "WhitePaper=\"N\" BlackInk=\"x\" ShowGammut=\"Y\" GammutSpace=\"RGB\" "
                   "GammutColor=\"1,2,3\" Active=\"Y\"/>")),
        0);
    std::string text;
    ASSERT_EQ(UXcmColoration::SaveColorationsFromStream(&collection, text, ""), 0);
    CColorations back(&heap, nullptr);
    ASSERT_EQ(UXcmColoration::LoadColorationsFromStream(&back, text, "", UXcmColoration::kAllColorations,
                                                        nullptr, nullptr),
              0);
    // The loaded set and the one written and read again are held to the same values, so a loss in
    // writing shows as well as one in reading.
    for (CColorations* set : {&collection, &back}) {
        CProfileInfo* profile = set->ItemAt(0)->GetDataEXT()->GetProfileInfo();
        char name[64];
        profile->GetProfileName(name, sizeof name);
        EXPECT_STREQ(name, "Coated Fogra");
        EXPECT_EQ(profile->GetRenderingIntent(), 4);
        EXPECT_EQ(profile->GetColorSpace(), 2);
        // Switches are Y for 1 and N for 0; the other letters used here, D and the x of BlackInk,
        // give -1.
        EXPECT_EQ(profile->GetBlackPointCompensation(), -1);
        EXPECT_EQ(profile->GetPreserveColors(), 1);
        CProofingInfo* proofing = set->ItemAt(0)->GetDataEXT()->GetProofingInfo();
        proofing->GetProfileName(name, sizeof name);
        // Proofing takes its profile name from Alias, not from ProfileName as the element above
        // does, and GetShow answers with Active.
        EXPECT_STREQ(name, "wide.icc");
        EXPECT_EQ(proofing->GetRenderingIntent(), 3);
        EXPECT_EQ(proofing->GetWhitePaper(), 0);
        EXPECT_EQ(proofing->GetBlackInk(), -1);
        EXPECT_EQ(proofing->GetShowGammut(), 1);
        EXPECT_EQ(proofing->GetShow(), 1);
        uint8_t colour[3];
        proofing->GetColorGammut(colour);
        EXPECT_EQ(colour[2], 3);
    }
    // Unknown names are refused, and so is CMYK as GammutSpace, although Space accepts it.
    for (const char* bad : {"<ProfileInfo Intent=\"Vivid\"/>", "<ProfileInfo Space=\"XYZ\"/>",
                            "<ProofingInfo GammutSpace=\"CMYK\"/>"}) {
        CColorations fresh(&heap, nullptr);
        EXPECT_EQ(UXcmColoration::LoadColorationsFromStream(
                      &fresh, items(bad), "", UXcmColoration::kAllColorations, nullptr, nullptr),
                  -36)
            << bad;
    }
}

// Reads a field of the information data from the coloration's container, where it is kept as a
// length-prefixed string under its name with the type IDuC. A field that is not there gives a
// marker text, which keeps it apart from an empty value.
std::string userField(CColoration* coloration, const std::string& fieldName)
{
    unsigned char value[256] = {};
    int32_t size = sizeof value;
    if (coloration->GetIDataContainer()->GetItemNamed(qelfolders::FourCC('I', 'D', 'u', 'C'), 1,
                                                      fieldName.c_str(), value, &size) != 0)
        return "<none>";
    return name(value);
}

TEST_F(XcmColorationFile, InformationData)
{
    ASSERT_EQ(load(items("<IData>x[Size|19|12][__USR_CLR_Color|19|Navy][junk][Plain|Caf&amp;#233;]"
                         "[Code|8|42][Ref|19|&amp;lt;&amp;#38;#65;]</IData>")),
              0);
    CColoration* c = collection.ItemAt(0);
    EXPECT_EQ(userField(c, "Size"), "12");
    // The prefix __USR_CLR_ is taken off the field name when it is read.
    EXPECT_EQ(userField(c, "Color"), "Navy");
    EXPECT_EQ(userField(c, "Plain"), macRoman("Café"));
    // Type 8 does not make a binary number here, unlike in ColorLibData: the value stays the text
    // 42.
    EXPECT_EQ(userField(c, "Code"), "42");
    // The text is decoded in two steps. XML parsing resolves the escaped ampersands, then numeric
    // references are decoded. Reference 38 gives an ampersand that forms reference 65 with the
    // characters after it, and that in turn gives A, while the named reference in front is left as
    // it is.
    EXPECT_EQ(userField(c, "Ref"), "&lt;A");
    EXPECT_EQ(userField(c, "junk"), "<none>");

    // A reference at the very end of the text is decoded even without its semicolon; 66 is B.
    NString tail("a&#66", NString::kEncodingUTF8);
    UXcmColoration::HTML2Unicode(tail);
    EXPECT_EQ(tail.Data(), "aB");

    std::string text;
    ASSERT_EQ(UXcmColoration::SaveColorationsFromStream(&collection, text, ""), 0);
    // Color is written back without its prefix, so the saved name is not the one that was loaded.
    EXPECT_NE(text.find("[Size|19|12][Color|19|Navy]"), std::string::npos);

    // The hexadecimal form carries the whole container, in either case.
    NXML hex;
    ASSERT_EQ(UXcmColoration::SaveIDataHex(c, hex), 0);
    std::string digits = hex.GetMainValue();
    for (char& ch : digits)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    CColoration other(&heap, nullptr, 0, nullptr, nullptr);
    // LoadColoration takes a parsed element, not text. The lambda builds it, and the temporary
    // document lives until the call has returned.
    ASSERT_EQ(UXcmColoration::LoadColoration(&other, *std::make_unique<NXML>([&] {
                  NXML d;
                  std::istringstream in("<Coloration><IDataHex>" + digits + "</IDataHex></Coloration>");
                  d.LoadFromStream(in);
                  return d;
              }()),
                                             "", "", nullptr, nullptr),
              0);
    EXPECT_EQ(userField(&other, "Color"), "Navy");
    // An odd number of digits, data cut short by one byte and characters that are not hexadecimal
    // are each refused.
    for (const std::string& bad :
         {digits.substr(1), digits.substr(0, digits.size() - 2), std::string("zz")}) {
        CColorations fresh(&heap, nullptr);
        EXPECT_EQ(UXcmColoration::LoadColorationsFromStream(&fresh, items("<IDataHex>" + bad + "</IDataHex>"),
                                                            "", UXcmColoration::kAllColorations, nullptr,
                                                            nullptr),
                  -36);
    }
}

TEST_F(XcmColorationFile, ColorationInfoQuery)
{
    qeltest::TempDir dir;
    const std::string profiles = "<WorkingProfiles><Profile Space=\"RGB\" Name=\"sRGB\"/></WorkingProfiles>";
    const auto coloration = [](const char* space) {
        return std::string("<Coloration><ProfileInfo Space=\"") + space + "\"/></Coloration>";
    };
    // A -7 in a row means that the output was left alone. GRAY and an index past the last
    // coloration return 0 with both outputs untouched, so a caller has to preset them to notice.
    // An Other element or an empty WorkingProfiles in front of the coloration gives -36, and
    // kAllColorations, which picks no single coloration, gives -50.
    struct Case {
        std::string body;
        uint32_t index;
        int16_t result;
        int mode, channels;
    } cases[] = {
        {profiles + coloration("CMYK"), 0, 0, 4, 4},
        {profiles + coloration("LAB"), 0, 0, 9, 3},
        {coloration("RGB"), 0, 0, 3, 3},
        {profiles + coloration("GRAY"), 0, 0, -7, -7},
        {profiles + coloration("CMYK"), 1, 0, -7, -7},
        {"<Other/>" + coloration("CMYK"), 0, -36, -7, -7},
        {"<WorkingProfiles/>" + coloration("CMYK"), 0, -36, -7, -7},
        {coloration("CMYK"), UXcmColoration::kAllColorations, -50, -7, -7},
    };
    for (const Case& c : cases) {
        const std::string path = dir.write("query.xcm", "<Colorations>" + c.body + "</Colorations>");
        int mode = -7, channels = -7;
        EXPECT_EQ(UXcmColoration::GetColorationInfo(path, c.index, &mode, &channels), c.result) << c.body;
        EXPECT_EQ(mode, c.mode) << c.body;
        EXPECT_EQ(channels, c.channels) << c.body;
    }
    int mode = 0, channels = 0;
    EXPECT_EQ(UXcmColoration::GetColorationInfo(dir / "none.xcm", 0, &mode, &channels), -43);
}

} // namespace

/*
 * Checks one CColorationItem through a real data controller and a converter that counts its calls,
 * so a test can see the bytes an item returns and also whether a colour conversion was needed to
 * make them. The fixture owns both helpers, and the tests read items back as four-byte colours
 * from ramps of 256 entries, where entry 0 is the item's colour and entry 255 the paper. Views
 * derived from that ramp are kept until a colour, a space or a setting changes, which is why the
 * order of calls matters inside a test. The later tests feed the item library records built as
 * field streams and compare items by them.
 */
#include "CColoration.h"
#include "CColorationItem.h"
#include "CNewDataController.h"
#include "CStreamData.h"
#include "UColorGradient.h"

#include "ColorationTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using colorationtest::Bytes;
using colorationtest::pascal;
using colorationtest::TCountingConverter;

// Reads one entry of a packed ramp with four bytes to an entry: index 255 covers bytes 1020 to
// 1023, so the caller must pass a ramp of at least 1024 bytes to use the full range.
Bytes colourAt(const uint8_t* colours, int index)
{
    return {colours[4 * index], colours[4 * index + 1], colours[4 * index + 2], colours[4 * index + 3]};
}

// Items made in a test body are locals, so they are destroyed before the heap they were given and
// before the converter.
class ColorationItem : public ::testing::Test {
protected:
    CColorationItem make(int16_t channel = 1)
    {
        return CColorationItem(&heap, channel, pascal("Ink").c_str(), nullptr, nullptr);
    }
    CNewDataController heap;
    TCountingConverter converter;
};

// The composite item starts as flat white with method 1. An ordinary channel takes its method from
// its number here, 3 for channel 3, and its starting colour is not pinned, only bounded: no colour
// byte may reach 255, which rules out the composite's white.
TEST_F(ColorationItem, NewItemsStartAsTheirKind)
{
    CColorationItem composite(&heap, CColorationItem::kCompositeChannel, pascal("All").c_str(), nullptr, nullptr);
    Bytes colour;
    composite.GetChannelColor(colour.data());
    EXPECT_EQ(colour, (Bytes{255, 255, 255, 0}));
    EXPECT_EQ(composite.GetChannelMethod(), 1);
    for (int i : {0, 100, 255})
        EXPECT_EQ(colourAt(&composite.GetChannelGradient()->colors[0][0], i), (Bytes{255, 255, 255, 0})) << i;

    CColorationItem item = make(3);
    item.GetChannelColor(colour.data());
    EXPECT_LE(colour[0], 254);
    EXPECT_LE(colour[1], 254);
    EXPECT_LE(colour[2], 254);
    EXPECT_EQ(colour[3], 0);
    EXPECT_EQ(item.GetChannelMethod(), 3);
    EXPECT_EQ(item.GetOpacity(), 255);
    EXPECT_EQ(item.GetVisible(), 1);
    EXPECT_EQ(item.GetChannelNo(), 3);
    EXPECT_EQ(item.GetClassID(), qelfolders::FourCC('C', 'o', 'l', 'i'));
    unsigned char name[33];
    item.GetChannelName(name);
    // The length byte is part of the comparison: for "Ink" name[0] is 3, so four bytes are
    // compared.
    EXPECT_EQ(std::basic_string<unsigned char>(name, name[0] + 1), pascal("Ink"));

    // The constructor brings the sRGB gradient up to date; a colour change
    // makes it stale.
    EXPECT_NE(item.GetChannelGradientSRGB(0), nullptr);
    const unsigned char red[4] = {255, 0, 0, 0};
    item.SetChannelColor(red, 0, nullptr, 0);
    // With 0 the getter reports the gradient only if it is current and gives null for a stale one;
    // with 1, on the next line, it has to deliver one.
    EXPECT_EQ(item.GetChannelGradientSRGB(0), nullptr);
    EXPECT_NE(item.GetChannelGradientSRGB(1), nullptr);
}

TEST_F(ColorationItem, SetChannelColorPutsThePaperAtTheEnd)
{
    struct Case {
        int16_t space;
        Bytes paper;
    };
    CColorationItem item = make();
    // The last entry matters beyond its own check: space 1 leaves {0, 0, 255, 0} at entry 255, and
    // that is the paper the unknown space 9 is expected to keep below.
    const Case cases[] = {{0, {255, 255, 255, 0}}, {2, {255, 255, 255, 255}}, {3, {255, 128, 128, 0}},
                          {4, {255, 0, 0, 0}},     {6, {0, 0, 0, 0}},           {1, {0, 0, 255, 0}}};
    const unsigned char colour[4] = {10, 20, 30, 40};
    for (const Case& c : cases) {
        item.SetChannelColor(colour, c.space, nullptr, 0);
        EXPECT_EQ(colourAt(&item.GetChannelGradient()->colors[0][0], 255), c.paper) << c.space;
        EXPECT_EQ(item.GetChannelColorSpace(), c.space);
    }
    // A space these classes do not know keeps the old paper, with two stops.
    std::vector<uint8_t> stops(256, 0);
    item.SetChannelColor(colour, 9, nullptr, 0);
    EXPECT_EQ(colourAt(&item.GetChannelGradient()->colors[0][0], 255), (Bytes{0, 0, 255, 0}));
    // Only the two ends are marked as stops; the 254 entries between them must be zero.
    stops[0] = stops[255] = 255;
    EXPECT_EQ(std::vector<uint8_t>(item.GetChannelGradient()->stops, item.GetChannelGradient()->stops + 256), stops);

    item.SetChannelColor(colour, 0, "Profile A", 1);
    // The buffer starts with other text, so a match shows that the getter really wrote the name.
    // It has one byte more than the 64 passed as the limit.
    char profile[65] = "unchanged";
    item.GetChannelColorProfile(profile, 64);
    EXPECT_STREQ(profile, "Profile A");
    EXPECT_EQ(item.GetUseColorProfile(), 1);
}

// A disabled item reports method 1 while its own method, 4, stays stored and comes back as soon as
// the active mode's bit is clear. Mode 1 looks at kDisabledInMask1 and mode 2 at kDisabledInMask2.
TEST_F(ColorationItem, MaskModesDisableTheMethod)
{
    CColorationItem item = make();
    item.SetChannelMethod(4);
    item.SetMaskMode(1);
    item.MarkBit(CColorationItem::kDisabledInMask1);
    EXPECT_EQ(item.GetChannelMethod(), 1);
    item.SetMaskMode(2);
    EXPECT_EQ(item.GetChannelMethod(), 4); // mode 2 reads the other bit
    item.MarkBit(CColorationItem::kDisabledInMask2);
    EXPECT_EQ(item.GetChannelMethod(), 1);
    // The bit for mode 2 is still set here, so getting 4 back also shows that mode 1 ignores it.
    item.SetMaskMode(1);
    item.UnmarkBit(CColorationItem::kDisabledInMask1);
    EXPECT_EQ(item.GetChannelMethod(), 4);
}

// Opacity chooses the ramp entry at which the faded ramp begins, and the rest is stretched from
// there to the paper. The three values used fit 255 - opacity: 255 starts at entry 0, 0 starts at
// the paper in entry 255, and 128 starts at entry 127.
TEST_F(ColorationItem, OpacityPicksAndStretchesTheRamp)
{
    CColorationItem item = make();
    const unsigned char blue[4] = {0, 0, 255, 0};
    item.SetChannelColor(blue, 0, nullptr, 0);
    Bytes colour;
    item.GetChannelColorOpacityPart(colour.data());
    EXPECT_EQ(colour, (Bytes{0, 0, 255, 0}));
    EXPECT_EQ(colourAt(item.GetColorColorationRGB(nullptr, 0, -1, -1), 0), (Bytes{0, 0, 255, 0}));
    EXPECT_EQ(0, std::memcmp(item.GetColorColorationRGBOpacityPart(nullptr, 0, -1, -1),
                             item.GetColorColorationRGB(nullptr, 0, -1, -1), 1024));

    item.SetOpacity(0);
    item.GetChannelColorOpacityPart(colour.data());
    EXPECT_EQ(colour, (Bytes{255, 255, 255, 0}));

    item.SetOpacity(128);
    // Both pointers are held at the same time, so the full and the faded view need separate
    // buffers; if making the second overwrote the first, the two would compare equal.
    const uint8_t* view = item.GetColorColorationRGB(nullptr, 0, -1, -1);
    const uint8_t* faded = item.GetColorColorationRGBOpacityPart(nullptr, 0, -1, -1);
    EXPECT_NE(0, std::memcmp(view, faded, 1024));
    // At half opacity the faded ramp starts where the full one is halfway.
    EXPECT_EQ(colourAt(faded, 0), colourAt(view, 127));
    EXPECT_EQ(colourAt(&item.GetColorColorationOpacityPart()->colors[0][0], 0), colourAt(view, 127));
}

TEST_F(ColorationItem, ViewsAreConvertedOnlyWhenTheSettingsAskForIt)
{
    CColorationItem item = make();
    const unsigned char colour[4] = {200, 40, 10, 0};
    item.SetChannelColor(colour, 0, "Profile A", 1);
    struct Case {
        const char* profile;
        uint8_t preserve;
        bool converts;
    };
    // A conversion is expected only when the requested profile differs and preserve is 0. The same
    // item runs through the cases in order, so its kept views carry over from one to the next.
    for (Case c : {Case{"Profile A", 0, false}, Case{"Profile B", 0, true}, Case{"Profile B", 1, false},
                   Case{nullptr, 1, false}}) {
        SCOPED_TRACE(c.profile ? c.profile : "(none)");
        converter.calls = 0;
        const uint8_t* view = item.GetColorColorationRGB(c.profile, c.preserve, -1, -1);
        EXPECT_EQ(converter.calls > 0, c.converts);
        // The colour is the same in the converting case too, so it is the call count that shows
        // the conversion, not the bytes.
        EXPECT_EQ(colourAt(view, 0), (Bytes{200, 40, 10, 0}));
    }

    // Another space is always converted, and once only for the same settings.
    const unsigned char cmyk[4] = {0, 255, 255, 255};
    item.SetChannelColor(cmyk, 2, "Coated", 1);
    converter.calls = 0;
    Bytes lab;
    item.GetChannelColorLab(lab.data(), "Coated", 1, -1, -1);
    // The count is kept rather than reset: asking for the whole Lab ramp with the same settings
    // must leave it where the single colour put it.
    const int first = converter.calls;
    EXPECT_GT(first, 0);
    item.GetColorColorationLab("Coated", 1, -1, -1);
    EXPECT_EQ(converter.calls, first);

    // The RGB view made directly and through Lab replace each other.
    item.GetColorColorationRGB(nullptr, 0, -1, -1);
    // Counting starts after the direct view exists. Of the three calls that follow, the view
    // through Lab must convert, its repeat must not, and the direct view must convert again
    // because the other one displaced it.
    converter.calls = 0;
    item.GetColorColorationRGBFromLabOpacityPart(nullptr, 0, -1, -1);
    EXPECT_GT(converter.calls, 0);
    converter.calls = 0;
    item.GetColorColorationRGBFromLabOpacityPart(nullptr, 0, -1, -1);
    EXPECT_EQ(converter.calls, 0);
    item.GetColorColorationRGB(nullptr, 0, -1, -1);
    EXPECT_GT(converter.calls, 0);
}

TEST_F(ColorationItem, ConvertingChangesSpaceAndProfile)
{
    CColorationItem item = make();
    const unsigned char colour[4] = {255, 0, 0, 0};
    item.SetChannelColor(colour, 0, "Profile A", 1);
    // The colour change above made the sRGB gradient stale. Without this refresh the check after
    // the first conversion would find null whatever that conversion did.
    item.UpdateColorColorationSRGB(1);
    item.ConvertColorSpace(0, "Profile A", 1, -1, -1);
    EXPECT_NE(item.GetChannelGradientSRGB(0), nullptr); // nothing to do: views stay
    item.ConvertColorSpace(3, "Lab D50", 1, -1, -1);
    EXPECT_EQ(item.GetChannelColorSpace(), 3);
    EXPECT_EQ(item.GetChannelGradientSRGB(0), nullptr);
    char profile[65] = {};
    item.GetChannelColorProfile(profile, 64);
    EXPECT_STREQ(profile, "Lab D50");
    Bytes lab;
    item.GetChannelColor(lab.data());
    // Lab bytes have their neutral point at 128, as the paper {255, 128, 128, 0} shows, so a value
    // above it is a positive a.
    EXPECT_GT(lab[1], 128); // red: a positive
    EXPECT_EQ(colourAt(&item.GetChannelGradient()->colors[0][0], 255), (Bytes{255, 128, 128, 0}));
}

// With the flag at 0 the coloration's profile is used if the spaces agree, otherwise the item's
// own; with 1 the item's own is used; with another value, such as 7, the caller's buffer is left
// alone.
TEST_F(ColorationItem, TheProfileComesFromTheColorationInItsSpace)
{
    CColoration coloration(&heap, nullptr, 2, "Coated", nullptr);
    CColorationItem* item = coloration.NewItem(nullptr);
    ASSERT_NE(item, nullptr);
    item->SetChannelColorProfile(0, "Own RGB");
    item->SetUseColorProfile(0);
    char profile[65] = {};
    item->GetChannelColorProfile(profile, 64);
    EXPECT_STREQ(profile, "Own RGB"); // the coloration is CMYK
    item->SetChannelColorProfile(2, "Own CMYK");
    // The flag is set again after the profile, so the result does not hang on what
    // SetChannelColorProfile does to it.
    item->SetUseColorProfile(0);
    item->GetChannelColorProfile(profile, 64);
    EXPECT_STREQ(profile, "Coated");
    item->SetUseColorProfile(1);
    item->GetChannelColorProfile(profile, 64);
    EXPECT_STREQ(profile, "Own CMYK");
    std::strcpy(profile, "kept");
    item->SetUseColorProfile(7);
    item->GetChannelColorProfile(profile, 64);
    EXPECT_STREQ(profile, "kept");
}

struct Field {
    uint8_t type;
    std::string name, data;
};

// Puts the length byte in front of a text; one byte holds the length, so the text may have at most
// 255 characters.
std::string text(const std::string& value)
{
    return std::string(1, static_cast<char>(value.size())) + value;
}

// A field stream.
std::vector<char> fields(const std::vector<Field>& list)
{
    // The records, headers included, have to fit into these 4096 bytes; the buffer does not grow.
    std::vector<char> stream(4096);
    CStreamData writer(static_cast<long>(stream.size()));
    for (const Field& f : list) {
        // The writer lays down the field's header and returns the place for its data, which is
        // then copied in. After the last field the marker gives the used length.
        char* at = writer.WriteFieldToStream(f.type, pascal(f.name).c_str(), static_cast<unsigned>(f.data.size()),
                                             stream.data());
        std::memcpy(at, f.data.data(), f.data.size());
    }
    stream.resize(static_cast<size_t>(writer.GetMarker()));
    return stream;
}

TEST_F(ColorationItem, ComparisonLooksAtStopsAndLibraryFields)
{
    CColorationItem a = make();
    const unsigned char colour[4] = {10, 20, 30, 40};
    a.SetChannelColor(colour, 0, nullptr, 0);
    CColorationItem b(a, nullptr);
    EXPECT_TRUE(a == b);

    // A colour between the stops does not count.
    CColorationItem::TGradient gradient = *a.GetChannelGradient();
    gradient.colors[100][0] ^= 0xFF;
    b.SetChannelGradient(&gradient, 0, nullptr, 0);
    EXPECT_TRUE(a == b);
    // Byte 3 of a stop counts in CMYK only.
    gradient.colors[0][3] ^= 0xFF;
    b.SetChannelGradient(&gradient, 0, nullptr, 0);
    EXPECT_TRUE(a == b);
    // Taken afresh from a, because the other gradient still carries the two changes made above.
    CColorationItem::TGradient cmyk = *a.GetChannelGradient();
    a.SetChannelGradient(&cmyk, 2, nullptr, 0);
    cmyk.colors[0][3] ^= 0xFF;
    b.SetChannelGradient(&cmyk, 2, nullptr, 0);
    EXPECT_FALSE(a == b);
    b = a;
    EXPECT_TRUE(a == b);

    // An I/O block alone is no library data.
    ASSERT_EQ(b.ResizeColorLibDataIO(64), 0);
    EXPECT_TRUE(a == b);

    // The length 4 is given explicitly: the bytes begin with zeros, and a string built without it
    // would be empty.
    const auto record = fields({{19, "Name", text("Red 12")}, {8, "Code", std::string("\0\0\0\7", 4)},
                                {50, "Other", "x"}});
    ASSERT_EQ(a.SetColorLibData(record.data(), static_cast<long>(record.size())), 0);
    EXPECT_FALSE(a == b);
    ASSERT_EQ(b.SetColorLibData(record.data(), static_cast<long>(record.size())), 0);
    EXPECT_TRUE(a == b);
    const auto otherName = fields({{19, "Name", text("Red 13")}, {8, "Code", std::string("\0\0\0\7", 4)},
                                   {50, "Other", "y"}});
    b.SetColorLibData(otherName.data(), static_cast<long>(otherName.size()));
    EXPECT_FALSE(a == b);
    const auto otherFree = fields({{19, "Name", text("Red 12")}, {8, "Code", std::string("\0\0\0\7", 4)},
                                   {50, "Other", "y"}});
    b.SetColorLibData(otherFree.data(), static_cast<long>(otherFree.size()));
    EXPECT_TRUE(a == b); // type 50 is not compared further

    unsigned length = 0;
    unsigned char type = 0;
    const char* code = a.GetColorLibFieldDataAddr(pascal("Code").c_str(), &length, &type);
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(type, 8);
    // A name must match in full, so a leading part finds nothing. The two result pointers may be
    // null.
    EXPECT_EQ(a.GetColorLibFieldDataAddr(pascal("Cod").c_str(), nullptr, nullptr), nullptr);

    // Copies keep the record; a colour change through Change drops it.
    CColorationItem c(a, nullptr);
    EXPECT_TRUE(c.HaveColorLibData());
    c.ChangeChannelColor(colour, 0, nullptr, 0);
    EXPECT_FALSE(c.HaveColorLibData());
}

// The new type can depend on the data length as well as the old type: type 6 becomes 8 with four
// bytes but stays 6 with three, and type 10 stays 10 with eight bytes but becomes 19 with five.
TEST_F(ColorationItem, OlderLibraryTypesAreMapped)
{
    struct Case {
        long length;
        unsigned char type, mapped;
    };
    for (Case c : {Case{3, 6, 6}, Case{4, 6, 8}, Case{4, 9, 9}, Case{8, 9, 13}, Case{8, 10, 10}, Case{5, 10, 19},
                   Case{1, 12, 16}, Case{3, 13, 17}, Case{10, 14, 14}, Case{1, 15, 18}, Case{1, 21, 23},
                   Case{8, 27, 10}, Case{2, 28, 28}, Case{4, 19, 19}})
        EXPECT_EQ(CColorationItem::DataTypev1tov3(c.length, c.type), c.mapped) << int(c.type) << "/" << c.length;
}

} // namespace

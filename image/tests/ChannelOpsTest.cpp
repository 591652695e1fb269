/*
 * Checks depth changes, inversion, band reordering, two-image calculation and the writing of
 * channel names on images of mostly a few samples. Most tests build an input with ImageOf, run one
 * operation and compare what SamplesOf reads back, so the expected numbers also fix the rounding.
 * Refusals are checked by the thrown VError and often by the text from TakeVipsError, which is
 * fetched after each failure so that it does not mix with the next. The channel name tests read
 * the resource blob back with blocksOf, and block builds the blob they start from.
 */
#include "ImageTestSupport.h"

#include "QelOperations.h"

#include <string>
#include <vector>

using imagetest::ImageOf;
using imagetest::SamplesOf;
using imagetest::TakeVipsError;

namespace {

using F = vips::VImage;

TEST(Bpc, ChangesDepthsAndClips)
{
    // 8-bit asked for depth 4 stays as it is.
    QelVImage rgb = ImageOf<uint8_t>({10, 20, 30}, 1, 1, 3, F::FMTUCHAR, VIPS_INTERPRETATION_RGB);
    QelVImage same = rgb.qelBpc(4);
    EXPECT_EQ(SamplesOf<uint8_t>(same), (std::vector<uint8_t>{10, 20, 30}));
    EXPECT_EQ(same.image()->BandFmt, VIPS_FORMAT_UCHAR);

    // Floats scale and clip: 1.5 and -0.2 at 8 and 16 bits, 0.5 in range.
    QelVImage floats = ImageOf<float>({1.5f, -0.2f, 0.5f}, 3, 1, 1, F::FMTFLOAT);
    // The scaled value is cut, not rounded: 0.5 x 255 = 127.5 gives 127, and below 0.5 x 65535 =
    // 32767.5 gives 32767.
    EXPECT_EQ(SamplesOf<uint8_t>(floats.qelBpc(8)), (std::vector<uint8_t>{255, 0, 127}));
    QelVImage sixteen = floats.qelBpc(16);
    EXPECT_EQ(sixteen.image()->Bbits, 16);
    EXPECT_EQ(SamplesOf<uint16_t>(sixteen), (std::vector<uint16_t>{65535, 0, 32767}));

    // 8-bit 255 becomes 65535; 16-bit RGB is rounded to 8 bits (v / 257, as
    // Little CMS rounds), never cut to its high bytes.
    EXPECT_EQ(SamplesOf<uint16_t>(ImageOf<uint8_t>({255, 1}, 2, 1, 1, F::FMTUCHAR).qelBpc(16)),
              (std::vector<uint16_t>{65535, 257}));
    QelVImage rgb16 = ImageOf<uint16_t>({0x1234, 0xFF00, 0x00FF}, 1, 1, 3, F::FMTUSHORT, VIPS_INTERPRETATION_RGB16);
    QelVImage down = rgb16.qelBpc(8);
    // 0xFF00 / 257 is just over 254, so 0xFE, where the high byte would be 0xFF; 0x00FF / 257 is
    // 0.99, so 1, where the high byte would be 0.
    EXPECT_EQ(SamplesOf<uint8_t>(down), (std::vector<uint8_t>{0x12, 0xFE, 0x01}));
    EXPECT_EQ(down.image()->Type, VIPS_INTERPRETATION_RGB);
    // Every 16-bit value, in CMYK too: (v x 65281 + 2^23) >> 24.
    std::vector<uint16_t> all(65536);
    for (size_t v = 0; v < all.size(); ++v)
        all[v] = uint16_t(v);
    // 256 x 64 pixels of four bands make 65536 samples, so each 16-bit value occurs exactly once.
    const std::vector<uint8_t> eight = SamplesOf<uint8_t>(
        ImageOf<uint16_t>(all, 256, 64, 4, F::FMTUSHORT, VIPS_INTERPRETATION_CMYK).qelBpc(8));
    ASSERT_EQ(eight.size(), all.size());
    for (size_t v = 0; v < all.size(); ++v)
        ASSERT_EQ(eight[v], uint8_t((v * 65281 + 8388608) >> 24)) << v;
    // 1000 / 257 is 3.89, rounded to 4; the high byte of 1000 would be 3. This pins the result
    // without the formula.
    EXPECT_EQ(eight[1000], 4);
}

TEST(Bpc, RefusesDepthsItCannotGive)
{
    QelVImage sixteen = ImageOf<uint16_t>({1}, 1, 1, 1, F::FMTUSHORT);
    VipsImage* out = vips_image_new();
    // Calls the C function directly, because this refusal returns -1 without leaving any error
    // text.
    EXPECT_EQ(qel_bpc(sixteen.image(), out, 32), -1);
    EXPECT_EQ(TakeVipsError(), "");
    g_object_unref(out);

    QelVImage lab = ImageOf<float>({50, 0, 0}, 1, 1, 3, F::FMTFLOAT, VIPS_INTERPRETATION_LAB);
    // Lab has no depth 4, unlike the 8-bit RGB above, which passes through unchanged. The integer
    // image below fails on its input format, with a different message.
    EXPECT_THROW(lab.qelBpc(4), vips::VError);
    EXPECT_NE(TakeVipsError().find("Output image depth is not supported"), std::string::npos);
    EXPECT_THROW(ImageOf<int32_t>({1}, 1, 1, 1, F::FMTINT).qelBpc(8), vips::VError);
    EXPECT_NE(TakeVipsError().find("Input image depth is not supported"), std::string::npos);
}

TEST(Bpc, LabChangesEncoding)
{
    QelVImage labs = ImageOf<int16_t>({32767, 0, 0}, 1, 1, 3, F::FMTSHORT, VIPS_INTERPRETATION_LABS);
    QelVImage packed = labs.qelBpc(8);
    // For Lab, 8 bits means the packed LABQ coding rather than three plain bytes.
    EXPECT_EQ(packed.image()->Coding, VIPS_CODING_LABQ);
    QelVImage back = packed.qelBpc(16);
    EXPECT_EQ(back.image()->BandFmt, VIPS_FORMAT_SHORT);
    QelVImage floats = packed.qelBpc(32);
    EXPECT_EQ(floats.image()->BandFmt, VIPS_FORMAT_FLOAT);
    // LABQ keeps L in 10 bits, a step of 100 / 1023 or about 0.098, so the tolerance of 0.1 allows
    // for one step.
    EXPECT_NEAR(SamplesOf<float>(floats)[0], 100.0f, 0.1f);
}

TEST(Invert, InvertsARunOfBands)
{
    QelVImage rgb = ImageOf<uint8_t>({10, 20, 30}, 1, 1, 3, F::FMTUCHAR, VIPS_INTERPRETATION_RGB);
    // The arguments are the first band and the number of bands: bands 1 and 2 become 255 - 20 =
    // 235 and 255 - 30 = 225. A count of 0 changes nothing.
    EXPECT_EQ(SamplesOf<uint8_t>(rgb.qelInvert(1, 2)), (std::vector<uint8_t>{10, 235, 225}));
    EXPECT_EQ(SamplesOf<uint8_t>(rgb.qelInvert(0, 0)), (std::vector<uint8_t>{10, 20, 30}));
    // A run past the last band matches the bands there are.
    EXPECT_EQ(SamplesOf<uint8_t>(rgb.qelInvert(2, 5)), (std::vector<uint8_t>{10, 20, 225}));
    QelVImage grey = ImageOf<uint16_t>({1000}, 1, 1, 1, F::FMTUSHORT, VIPS_INTERPRETATION_GREY16);
    // 16-bit samples are inverted against 65535: 65535 - 1000 = 64535.
    EXPECT_EQ(SamplesOf<uint16_t>(grey.qelInvert(0, 1)), (std::vector<uint16_t>{64535}));
}

TEST(BandOrder, ReordersAndChecksTheList)
{
    QelVImage rgb = ImageOf<uint16_t>({1, 2, 3, 4, 5, 6}, 2, 1, 3, F::FMTUSHORT);
    int reverse[] = {2, 1, 0, 7}; // the surplus entry is ignored
    // The order applies within each pixel, so the two pixels keep their places: 1, 2, 3 becomes 3,
    // 2, 1 and 4, 5, 6 becomes 6, 5, 4.
    EXPECT_EQ(SamplesOf<uint16_t>(rgb.qelBandOrder(reverse, 4)), (std::vector<uint16_t>{3, 2, 1, 6, 5, 4}));

    struct Case {
        std::vector<int> list;
        const char* message;
    };
    // A list shorter than the three bands is refused, and so are 3 and -1, the values just outside
    // the valid bands 0 to 2.
    for (const Case& c : {Case{{2, 1}, "incorrect number of bands"}, Case{{0, 3, 1}, "is not a band"},
                          Case{{0, -1, 1}, "is not a band"}}) {
        EXPECT_THROW(rgb.qelBandOrder(const_cast<int*>(c.list.data()), int(c.list.size())), vips::VError);
        EXPECT_NE(TakeVipsError().find(c.message), std::string::npos) << c.message;
    }
}

TEST(InvertAndBandOrder, RefuseInputsTheyCannotRead)
{
    QelVImage floats = ImageOf<float>({1}, 1, 1, 1, F::FMTFLOAT);
    EXPECT_THROW(floats.qelInvert(0, 1), vips::VError);
    EXPECT_NE(TakeVipsError().find("qel_invert: format not supported"), std::string::npos);
    QelVImage labq = ImageOf<uint8_t>({255, 0, 0, 192}, 1, 1, 4, F::FMTUCHAR, VIPS_INTERPRETATION_LABQ);
    // A LABQ image looks like four plain 8-bit bands; the coding field set here is what the
    // operation must refuse.
    labq.image()->Coding = VIPS_CODING_LABQ;
    int order[] = {0, 1, 2, 3};
    EXPECT_THROW(labq.qelBandOrder(order, 4), vips::VError);
    EXPECT_NE(TakeVipsError().find("qel_bandorder: not uncoded"), std::string::npos);
    QelVImage odd = ImageOf<uint8_t>({1}, 1, 1, 1, F::FMTUCHAR);
    // A depth of 4 contradicts the 8-bit format, so the check must look at Bbits as well as at the
    // format.
    odd.image()->Bbits = 4;
    EXPECT_THROW(odd.qelInvert(0, 1), vips::VError);
    EXPECT_NE(TakeVipsError().find("depth not supported"), std::string::npos);
}

TEST(Calculate, MultipliesAndScreens)
{
    // multiply: 255 x 128 / 255 = 128, 100 x 100 / 255 = 39;
    // screen: 255 - 255 x 127 / 255 = 128, 255 - 155 x 155 / 255 = 161.
    QelVImage a = ImageOf<uint8_t>({255, 100, 0, 100}, 2, 1, 2, F::FMTUCHAR);
    QelVImage b = ImageOf<uint8_t>({128, 100, 128, 100}, 2, 1, 2, F::FMTUCHAR);
    // Multiply pairs the bands: the second sample is 100 x 100 / 255 = 39, where B's band 0 would
    // have given 100 x 128 / 255 = 50.
    EXPECT_EQ(SamplesOf<uint8_t>(a.qelCalculate(b, 0, 0)), (std::vector<uint8_t>{128, 39, 0, 39}));
    // Screen takes B's band 1, which is 100 in both pixels, for every band of A: 0 screened with
    // 100 gives 100, not the 128 that B's band 0 would give.
    EXPECT_EQ(SamplesOf<uint8_t>(a.qelCalculate(b, 1, 1)), (std::vector<uint8_t>{255, 161, 100, 161}));

    QelVImage a16 = ImageOf<uint16_t>({65535}, 1, 1, 1, F::FMTUSHORT);
    QelVImage b16 = ImageOf<uint16_t>({1000}, 1, 1, 1, F::FMTUSHORT);
    // Full scale at 16 bits is 65535, so multiplying by it returns the other sample unchanged.
    EXPECT_EQ(SamplesOf<uint16_t>(a16.qelCalculate(b16, 0, 0)), (std::vector<uint16_t>{1000}));
}

TEST(Calculate, MatchesBandsAndChoosesBands)
{
    QelVImage a = ImageOf<uint8_t>({255, 100, 0}, 1, 1, 3, F::FMTUCHAR);
    QelVImage one = ImageOf<uint8_t>({128}, 1, 1, 1, F::FMTUCHAR);
    // A single band of B serves all bands of A: 100 x 128 / 255 = 50. In the screen below, 155 x
    // 127 / 255 is cut to 77 and 255 - 77 = 178.
    EXPECT_EQ(SamplesOf<uint8_t>(a.qelCalculate(one, 0, 0)), (std::vector<uint8_t>{128, 50, 0}));
    EXPECT_EQ(SamplesOf<uint8_t>(a.qelCalculate(one, 0, 1)), (std::vector<uint8_t>{255, 178, 128}));

    // Every band with channel of B 2: multiply band by band, screen with B's band 2.
    QelVImage b = ImageOf<uint8_t>({255, 0, 128}, 1, 1, 3, F::FMTUCHAR);
    EXPECT_EQ(SamplesOf<uint8_t>(a.qelCalculate(b, 2, 0)), (std::vector<uint8_t>{255, 0, 0}));
    EXPECT_EQ(SamplesOf<uint8_t>(a.qelCalculate(b, 2, 1)), (std::vector<uint8_t>{255, 178, 128}));

    // One channel: band 1 from A's band 1 and B's band 2; bands 0 and 2 stay A's.
    EXPECT_EQ(SamplesOf<uint8_t>(a.qelCalculate(b, 1, 2, 1, 0)), (std::vector<uint8_t>{255, 50, 0}));
}

TEST(Calculate, RefusesWhatItCannotCompute)
{
    QelVImage a = ImageOf<uint8_t>({1, 2, 3}, 1, 1, 3, F::FMTUCHAR);
    QelVImage b = ImageOf<uint8_t>({1, 2, 3}, 1, 1, 3, F::FMTUCHAR);
    struct Case {
        int channelA, channelB, channelOut, method;
        const char* message;
    };
    // Methods are 0 for multiply and 1 for screen, so 2 is unknown. Bands 3 and 5 lie past the
    // last band, 2; -2 is refused as an output, and -1 as B's channel.
    for (const Case& c : {Case{-1, 0, -1, 2, "unknow method"}, Case{0, 3, 0, 0, "channel out of range"},
                          Case{5, 0, 0, 1, "channel out of range"}, Case{0, 0, -2, 0, "channel out of range"},
                          Case{-1, -1, -1, 1, "channel out of range"}}) {
        EXPECT_THROW(a.qelCalculate(b, c.channelA, c.channelB, c.channelOut, c.method), vips::VError);
        EXPECT_NE(TakeVipsError().find(c.message), std::string::npos) << c.message;
    }
    QelVImage wider = ImageOf<uint8_t>({1, 2, 3, 4, 5, 6}, 2, 1, 3, F::FMTUCHAR);
    EXPECT_THROW(a.qelCalculate(wider, 0, 0), vips::VError);
    TakeVipsError();
    // Two bands are neither one band for all nor a match for A's three.
    QelVImage two = ImageOf<uint8_t>({1, 2}, 1, 1, 2, F::FMTUCHAR);
    EXPECT_THROW(a.qelCalculate(two, 0, 0), vips::VError);
    TakeVipsError();
    QelVImage floats = ImageOf<float>({1, 2, 3}, 1, 1, 3, F::FMTFLOAT);
    EXPECT_THROW(floats.qelCalculate(floats, 0, 0), vips::VError);
    EXPECT_NE(TakeVipsError().find(" unsupported input format"), std::string::npos);
}

// The ids and data of the blocks of a resource blob.
std::vector<std::pair<int, std::string>> blocksOf(const QelVImage& image)
{
    const void* data = nullptr;
    size_t length = 0;
    std::vector<std::pair<int, std::string>> blocks;
    // A nonzero return means there is no blob; the empty list then stands for an image without
    // resources.
    if (vips_image_get_blob(image.image(), "photoshop-resources-data", &data, &length))
        return blocks;
    const auto* p = static_cast<const uint8_t*>(data);
    // The smallest block has 12 bytes: signature 4, id 2, empty name 2 and size 4. Fewer bytes
    // left cannot hold another.
    for (size_t at = 0; at + 12 <= length;) {
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(p + at), 4), "8BIM");
        const int id = p[at + 4] << 8 | p[at + 5];
        // The name is a length byte plus its characters, padded to an even total: length 0 takes 2
        // bytes, 3 takes 4 and 4 takes 6.
        const size_t nameField = (size_t(p[at + 6]) + 2) & ~size_t(1);
        const size_t s = at + 6 + nameField;
        const size_t size = size_t(p[s]) << 24 | size_t(p[s + 1]) << 16 | size_t(p[s + 2]) << 8 | p[s + 3];
        blocks.emplace_back(id, std::string(reinterpret_cast<const char*>(p + s + 4), size));
        // The stored size leaves out the pad byte after odd data, so the step to the next block
        // adds it.
        at = s + 4 + size + (size % 2);
    }
    return blocks;
}

// Builds a block with an empty name and big-endian numbers, the layout blocksOf reads. "thumb" has
// 5 bytes, so its block takes 12 + 5 + 1 = 18.
std::string block(int id, const std::string& data)
{
    std::string b = "8BIM";
    b += char(id >> 8);
    b += char(id & 0xFF);
    b += std::string(2, '\0');
    const uint32_t n = uint32_t(data.size());
    b += char(n >> 24);
    b += char(n >> 16);
    b += char(n >> 8);
    b += char(n);
    b += data;
    if (data.size() % 2)
        b += '\0';
    return b;
}

TEST(ChannelNames, WritesTheNamesOfTheExtraChannels)
{
    QelVImage rgb = ImageOf<uint8_t>({0, 0, 0, 0}, 1, 1, 4, F::FMTUCHAR, VIPS_INTERPRETATION_RGB);
    // One block of each fate: 1036 must be dropped, 1005 kept and 1006 replaced by the new names.
    const std::string old = block(1036, "thumb") + block(1005, std::string(16, 'r')) + block(1006, "\x01x");
    vips_image_set_blob_copy(rgb.image(), "photoshop-resources-data", old.data(), old.size());
    const char* names[] = {"R", "G", "B", "Spot 1"};
    QelVImage named = rgb.qelChannelNames(const_cast<char**>(names), 4, nullptr, 0);
    const auto blocks = blocksOf(named);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].first, 1005);
    EXPECT_EQ(blocks[1].first, 1006);
    // Three of the four bands are RGB colours, so just the fourth name is stored, as a length byte
    // of 6 and its characters.
    EXPECT_EQ(blocks[1].second, std::string("\x06Spot 1", 7));
    // The input keeps its own blob.
    EXPECT_EQ(blocksOf(rgb).size(), 3u);
}

TEST(ChannelNames, CutsLongNamesAndWritesDisplayEntries)
{
    QelVImage multi = ImageOf<uint8_t>({0, 0}, 1, 1, 2, F::FMTUCHAR, VIPS_INTERPRETATION_MULTIBAND);
    const std::string longName(300, 'n');
    const char* names[] = {"A", longName.c_str()};
    // Two entries: six host-order 16-bit values, the kind and a pad byte.
    uint16_t entries[2][7] = {};
    for (int k = 0; k < 2; ++k) {
        for (int v = 0; v < 6; ++v)
            entries[k][v] = uint16_t(0x0100 * (k + 1) + v);
        reinterpret_cast<uint8_t*>(entries[k])[12] = uint8_t(k + 1);
    }
    QelVImage named =
        multi.qelChannelNames(const_cast<char**>(names), 2, reinterpret_cast<const char*>(entries), 2);
    const auto blocks = blocksOf(named);
    ASSERT_EQ(blocks.size(), 2u);
    // A multiband image has no colour bands to skip, so both names are written: 1 + 1 bytes for
    // "A" and 1 + 255 for the long name, cut to what a length byte can count.
    EXPECT_EQ(blocks[0].second.size(), 2u + 256u);
    EXPECT_EQ(uint8_t(blocks[0].second[2]), 255);
    // The literal is split because A is a hex digit and would otherwise join the \x01 escape.
    EXPECT_EQ(blocks[0].second.substr(0, 2), "\x01" "A");
    ASSERT_EQ(blocks[1].second.size(), 28u);
    // The second entry starts at byte 14. Its values 0x0200 and 0x0201 must be stored high byte
    // first, whatever the host order; its kind follows at 14 + 12 = 26.
    EXPECT_EQ(blocks[1].second.substr(14, 4), std::string("\x02\x00\x02\x01", 4));
    EXPECT_EQ(blocks[1].second[26], 2);

    // CMYK with four names, or six for a page of four plates: no 1006, whose
    // empty block would make ImageMagick refuse the file.
    QelVImage cmyk = ImageOf<uint8_t>({0, 0, 0, 0}, 1, 1, 4, F::FMTUCHAR, VIPS_INTERPRETATION_CMYK);
    const char* six[] = {"C", "M", "Y", "K", "Gold", "Scarlet"};
    for (int count : {4, 6})
        EXPECT_TRUE(blocksOf(cmyk.qelChannelNames(const_cast<char**>(six), count, nullptr, 0)).empty())
            << count;
}

} // namespace

/*
 * Drives the QelVImage wrapper from construction to pixels: images are made from memory, files or
 * existing libvips handles, operations are called on them, and the resulting samples are compared
 * with values worked out by hand. Failures travel by two routes, a thrown VError whose text
 * thrownText returns, and libvips' error buffer, which TakeVipsError reads and empties. That
 * buffer is shared by the whole process, so tests that provoke failures drain it to keep old text
 * out of later comparisons. The vectors that images wrap stay owned by the test and must outlive
 * those images.
 */
#include "ImageTestSupport.h"

#include "QelOperations.h"
#include "TempDir.h"

#include <climits>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using imagetest::BytesOf;
using imagetest::TakeVipsError;

namespace {

// A call that returns normally gives the text "no exception", so one string comparison covers both
// outcomes. Only VError is caught; another exception type leaves this helper and fails the test.
std::string thrownText(const std::function<void()>& call)
{
    try {
        call();
    } catch (const vips::VError& e) {
        return e.what();
    }
    return "no exception";
}

TEST(VImage, APlaceholderIsNotValid)
{
    QelVImage placeholder;
    EXPECT_FALSE(placeholder.isValid());
    // The same header with an interpretation counts as an image.
    placeholder.image()->Type = VIPS_INTERPRETATION_B_W;
    EXPECT_TRUE(placeholder.isValid());
}

TEST(VImage, WrapsBuffersAndRefusesBadSizes)
{
    std::vector<uint8_t> pixels = {1, 2, 3, 4, 5, 6};
    QelVImage image(pixels.data(), 3, 2, 1, vips::VImage::FMTUCHAR);
    EXPECT_TRUE(image.isValid());
    EXPECT_EQ(BytesOf(image), pixels);

    uint8_t byte = 0;
    // Each of the three calls spoils one dimension and keeps the others at 1, so a refusal can
    // only come from the zero width, the negative height or the zero band count.
    EXPECT_THROW(QelVImage(&byte, 0, 1, 1, vips::VImage::FMTUCHAR), vips::VError);
    EXPECT_THROW(QelVImage(&byte, 1, -1, 1, vips::VImage::FMTUCHAR), vips::VError);
    EXPECT_THROW(QelVImage(&byte, 1, 1, 0, vips::VImage::FMTUCHAR, 0), vips::VError);
    // 2^31 x 2^31 x 2^31 x 16 bytes does not fit in 64 bits. The reason goes
    // with the error, out of libvips' buffer, where no later failure finds it.
    std::string reason;
    try {
        QelVImage(&byte, INT_MAX, INT_MAX, INT_MAX, vips::VImage::FMTDPCOMPLEX);
    } catch (const vips::VError& error) {
        reason = error.what();
    }
    EXPECT_NE(reason.find("image too large for memory"), std::string::npos) << reason;
    EXPECT_EQ(TakeVipsError(), "");
}

TEST(VImage, ReleasesAGivenBufferWhenTheImageCloses)
{
    // LeakSanitizer reports the buffer if it is not released, AddressSanitizer
    // a second release.
    auto* pixels = static_cast<uint8_t*>(std::malloc(12));
    std::fill(pixels, pixels + 12, uint8_t(9));
    {
        // The last argument, 1, hands the buffer to the image; the wrappers made without it leave
        // their memory with the caller. The size must match the allocation: 2 x 2 pixels x 3 bands
        // = 12 bytes.
        QelVImage image(pixels, 2, 2, 3, vips::VImage::FMTUCHAR, 1);
        // Two wrappers close at the end of this block, copy first, yet the buffer must be released
        // exactly once.
        QelVImage copy = image;
        EXPECT_EQ(BytesOf(copy), std::vector<uint8_t>(12, 9));
    }
}

TEST(VImage, BorrowsALibvipsImage)
{
    VipsImage* image = vips_image_new_memory();
    {
        QelVImage borrowed(image);
        EXPECT_EQ(borrowed.image(), image);
    }
    // A count of 1 means the wrapper has given back whatever reference it held and left the
    // caller's own alone, which is why the test still has to unref the image itself.
    EXPECT_EQ(G_OBJECT(image)->ref_count, 1u);
    g_object_unref(image);
}

TEST(VImage, Copy2memCountsIn64BitsAndCopiesOnlyIntoRoomEnough)
{
    QelVImage any;
    // A null buffer of size 0 only asks for the byte count, so these huge images need no pixels in
    // memory. 20000 x 20000 x 4 fits in a signed 32-bit integer, 30000 x 30000 x 3 = 2.7e9 does
    // not, and two bytes a sample make it 5.4e9, beyond unsigned 32 bits too.
    EXPECT_EQ(any.qelWhiteCmyk(20000, 20000, 4, 1, 1, 8).copy2mem(nullptr, 0), 1600000000L);
    EXPECT_EQ(any.qelWhiteRgb(30000, 30000, 3, 1, 1, 8).copy2mem(nullptr, 0), 2700000000L);
    EXPECT_EQ(any.qelWhiteRgb(30000, 30000, 3, 1, 1, 16).copy2mem(nullptr, 0), 5400000000L);

    // write() computes the pixels into memory; without it copy2mem into a real buffer would throw.
    QelVImage memory = any.qelWhiteRgb(2, 2, 3, 1, 1, 8).write();
    std::vector<char> buffer(12, 0);
    // One byte short of 2 x 2 x 3 = 12: the call still returns the size needed and leaves the
    // buffer untouched, so a caller has to compare the result with its room to know whether
    // anything was copied.
    EXPECT_EQ(memory.copy2mem(buffer.data(), 11), 12);
    EXPECT_EQ(buffer, std::vector<char>(12, 0));
    EXPECT_EQ(memory.copy2mem(buffer.data(), 12), 12);
    EXPECT_EQ(buffer, std::vector<char>(12, char(255)));
}

TEST(VImage, Copy2memNeedsPixelsInMemory)
{
    QelVImage any;
    QelVImage lazy = any.qelWhiteBW(2, 2, 1, 1, 1, 8);
    // Four bytes are exactly enough for 2 x 2 x 1, so lack of room cannot be the cause of the
    // failure.
    char buffer[4];
    EXPECT_EQ(thrownText([&] { lazy.copy2mem(buffer, sizeof buffer); }),
              "copy2mem: the image's pixels are not in memory\n");
    TakeVipsError();
}

TEST(VImage, WritesAndOpensEngineFiles)
{
    qeltest::TempDir dir;
    const std::string path = dir / "canvas.v";
    std::vector<uint8_t> pixels = {10, 20, 30, 40, 50, 60};
    {
        // Both the source and the image on the file close with this block, before the path is
        // opened again for reading.
        QelVImage source(pixels.data(), 2, 1, 3, vips::VImage::FMTUCHAR);
        QelVImage file = source.write(path.c_str());
        EXPECT_EQ(file.Xsize(), 2);
    }
    QelVImage read(path.c_str(), "r");
    EXPECT_EQ(read.Xsize(), 2);
    EXPECT_EQ(read.Bands(), 3);
    EXPECT_EQ(BytesOf(read), pixels);
    // An image opened for reading has its pixels mapped in.
    std::vector<char> buffer(6);
    EXPECT_EQ(read.copy2mem(buffer.data(), buffer.size()), 6);
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.end()), pixels);
}

TEST(VImage, WritingIntoAnotherImageKeepsThisOne)
{
    QelVImage any;
    QelVImage target("target", "t");
    QelVImage written = any.qelWhiteRgb(3, 1, 3, 1, 1, 8).write(target);
    // The result is a second handle on the target's own VipsImage, not a new image.
    EXPECT_EQ(written.image(), target.image());
    EXPECT_EQ(BytesOf(written), std::vector<uint8_t>(9, 255));
    EXPECT_FALSE(thrownText([] { QelVImage("/nonexistent/folder/x.v", "r"); }).empty());
    EXPECT_NE(thrownText([] { QelVImage("/nonexistent/folder/x.v", "r"); }), "no exception");
    TakeVipsError();
}

TEST(VImage, DestroyingAnImageEmptiesTheOperationCache)
{
    // A limit above zero first, so that the zero read below can only come from the image that
    // opens and closes in between. The limit belongs to the process, so it stays at 0 for whatever
    // runs afterwards.
    vips_cache_set_max(10000);
    { QelVImage gone; }
    EXPECT_EQ(vips_cache_get_max(), 0);
    EXPECT_EQ(vips_cache_get_size(), 0);
}

TEST(VImage, DemandStyleSetsTheHintOnThisImageAndItsPipeline)
{
    std::vector<float> lab = {50, 0, 0};
    QelVImage in(lab.data(), 1, 1, 3, vips::VImage::FMTFLOAT);
    // A known starting hint, so that the check on this image below shows it was left alone.
    in.image()->dhint = VIPS_DEMAND_STYLE_ANY;
    QelVImage q = in.qelLab2LabQ();
    QelVImage s = q.qelLabQ2LabS(); // keeps q, which keeps in
    QelVImage same = s.qelDemandStyle(QelVImage::kFatStrip);
    EXPECT_EQ(same.image(), s.image());
    EXPECT_EQ(s.image()->dhint, VIPS_DEMAND_STYLE_FATSTRIP);
    // The call was made on s, but the hint also reaches q, the image s is computed from.
    EXPECT_EQ(q.image()->dhint, VIPS_DEMAND_STYLE_FATSTRIP);
    EXPECT_EQ(in.image()->dhint, VIPS_DEMAND_STYLE_ANY); // no sources of its own
    // The cast passes a raw number; the image must end up with the small tile hint in place of the
    // fat strip set above.
    s.qelDemandStyle(QelVImage::QelVipsDemandStyle(7));
    EXPECT_EQ(s.image()->dhint, VIPS_DEMAND_STYLE_SMALLTILE);
}

TEST(VImage, OperationsDrawnOutsideTheEngineFailUntilADeliverableRegistersThem)
{
    // The special colour and colour layout operations are the only ones the
    // engine alone cannot run: their code is built on it and registered by
    // the deliverables that link it, which this test does not.
    std::vector<uint8_t> pixels(12, 128);
    QelVImage in(pixels.data(), 2, 2, 3, vips::VImage::FMTUCHAR);
    // The thrown text holds just the method's name and result code. The reason stays in libvips'
    // buffer under the operation's own name, unlike the constructor's failure, whose exception
    // carries the reason.
    struct Case {
        std::function<void()> call;
        const char* thrown;
        const char* error;
    };
    const std::vector<Case> cases = {
        {[&] { in.qelColorSpecial(0, "", "", false, nullptr, nullptr); }, "qelColorSpecial result error: -1",
         "qel_colorspecial: operation not available in this build\n"},
        {[&] { in.qelColorSpecial(in, nullptr, nullptr, nullptr); }, "qelColorSpecial result error: -1",
         "qel_colorspecialex: operation not available in this build\n"},
        {[&] { in.qelColorLayout(0, 0, 0, 0, 0, 0, 0, "l", "c", 0, "", "", "", "", nullptr, nullptr); },
         "qelColorLayout result error: -1", "qel_colorlayout: operation not available in this build\n"},
        {[&] { in.qelColorLayout(nullptr, nullptr, 0, 0, 0, 0, 0, 0.0, nullptr, nullptr); },
         "qelColorLayout result error: -1", "qel_colorlayoutex: operation not available in this build\n"},
        {[&] { in.qelMaskLayout(0, 0, 0, 0, 0, 0, "l", "c", 0, "", "", "", ""); }, "qelMaskLayout result error: -1",
         "qel_masklayout: operation not available in this build\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.thrown);
        // Emptied before the call, since the comparison after it is exact and leftover text would
        // break it.
        TakeVipsError();
        EXPECT_EQ(thrownText(c.call), c.thrown);
        EXPECT_EQ(TakeVipsError(), c.error);
    }
}

TEST(VImage, OperationsOfTheEngineRefuseWhatTheyCannotRunUnderTheirOwnName)
{
    // Built operations given nothing to work with; the RIP engine's own
    // colour module is never part of the engine.
    std::vector<uint8_t> pixels(12, 128);
    QelVImage in(pixels.data(), 2, 2, 3, vips::VImage::FMTUCHAR);
    struct Case {
        std::function<void()> call;
        const char* thrown;
        const char* error;
    };
    const std::vector<Case> cases = {
        {[&] { in.qelHalftone(nullptr, true); }, "qelHalftone result error: -1",
         "qel_halftoneMultiBand: no screen records\n"},
        {[&] { in.qelChromund("cfg", "inks"); }, "qelChromund result error: -1", ""},
        {[&] { in.qelRipEngineCMM("x", 0, nullptr, nullptr); }, "qelRipEngineCMM result error: -1",
         "qel_nscmm: Can't load qelRipCmmDll library\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.thrown);
        TakeVipsError();
        EXPECT_EQ(thrownText(c.call), c.thrown);
        // For qelChromund the expected text is empty: it fails without giving a reason, which
        // shows only because the buffer was drained before the call.
        EXPECT_EQ(TakeVipsError(), c.error);
    }
}

TEST(VImage, ColorationsThatDoNotLoadFailWithoutAMessage)
{
    std::vector<uint8_t> pixels(12, 128);
    QelVImage in(pixels.data(), 2, 2, 3, vips::VImage::FMTUCHAR);
    // The vector's type is spelled out because the two lambdas have different types, and a bare
    // braced list of them could not be deduced.
    for (const std::function<void()>& call : std::vector<std::function<void()>>{
             [&] { in.qelColoration("file.xcm", 0, 0, 8, 0); },
             [&] { in.qelColoration(nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0); }}) {
        TakeVipsError();
        EXPECT_EQ(thrownText(call), "qelColoration result error: -1");
        EXPECT_EQ(TakeVipsError(), "");
    }
}

// --- libvips operations ---------------------------------------------------------

TEST(VImageVips, BandsAreExtractedAndJoined)
{
    std::vector<uint8_t> pixels = {1, 2, 3, 4, 5, 6};
    QelVImage in(pixels.data(), 2, 1, 3, vips::VImage::FMTUCHAR);
    EXPECT_EQ(BytesOf(in.extract_band(1)), (std::vector<uint8_t>{2, 5}));
    // The arguments are the first band and a count: bands 1 and 2 of pixels (1,2,3) and (4,5,6)
    // give 2,3 and 5,6. Below, five bands from band 2 run past the three there are.
    EXPECT_EQ(BytesOf(in.extract_bands(1, 2)), (std::vector<uint8_t>{2, 3, 5, 6}));
    EXPECT_EQ(BytesOf(in.extract_band(0).bandjoin(in.extract_band(2))), (std::vector<uint8_t>{1, 3, 4, 6}));
    EXPECT_EQ(thrownText([&] { in.extract_bands(2, 5); }), "extract_bands result error: -1");
    EXPECT_EQ(thrownText([&] { in.extract_band(9); }).empty(), false);
    TakeVipsError();
}

TEST(VImageVips, BlendMixesByTheCondition)
{
    std::vector<uint8_t> condition = {255, 0, 128};
    std::vector<uint8_t> a = {200, 200, 200};
    std::vector<uint8_t> b = {100, 100, 100};
    QelVImage c(condition.data(), 3, 1, 1, vips::VImage::FMTUCHAR);
    QelVImage ia(a.data(), 3, 1, 1, vips::VImage::FMTUCHAR);
    QelVImage ib(b.data(), 3, 1, 1, vips::VImage::FMTUCHAR);
    const std::vector<uint8_t> mixed = BytesOf(c.blend(ia, ib));
    EXPECT_EQ(mixed[0], 200);
    EXPECT_EQ(mixed[1], 100);
    // 128/255 of 200 plus 127/255 of 100 is about 150.2; the margin of 1 allows for either way of
    // rounding.
    EXPECT_NEAR(mixed[2], 150, 1);
}

TEST(VImageVips, OlderOperationsRunByName)
{
    std::vector<uint8_t> pixels = {0, 100, 200, 250};
    QelVImage in(pixels.data(), 2, 2, 1, vips::VImage::FMTUCHAR);
    EXPECT_EQ(BytesOf(in.invert()), (std::vector<uint8_t>{255, 155, 55, 5}));
    EXPECT_EQ(BytesOf(in.fliphor()), (std::vector<uint8_t>{100, 0, 250, 200}));
    EXPECT_EQ(BytesOf(in.flipver()), (std::vector<uint8_t>{200, 250, 0, 100}));
    EXPECT_EQ(BytesOf(in.extract_area(1, 1, 1, 1)), (std::vector<uint8_t>{250}));
    EXPECT_EQ(BytesOf(in.replicate(2, 1)), (std::vector<uint8_t>{0, 100, 0, 100, 200, 250, 200, 250}));
    // The 2 x 2 image is placed at x = 1, y = 0 on a 3 x 2 canvas, so the new left column is
    // filled with 0.
    EXPECT_EQ(BytesOf(in.embed(0, 1, 0, 3, 2)), (std::vector<uint8_t>{0, 0, 100, 0, 200, 250}));
    // Half of each value plus 1: 250 gives 126. lin leaves a float image, so it is converted back
    // to bytes before the comparison.
    EXPECT_EQ(BytesOf(in.lin(0.5, 1.0).clip2fmt(VIPS_FORMAT_UCHAR)), (std::vector<uint8_t>{1, 51, 101, 126}));
    std::vector<uint8_t> sub = {7};
    QelVImage one(sub.data(), 1, 1, 1, vips::VImage::FMTUCHAR);
    EXPECT_EQ(BytesOf(in.insert(one, 1, 0)), (std::vector<uint8_t>{0, 7, 200, 250}));
    vips::VIMask identity(1, 1, 1, 0, {1});
    EXPECT_EQ(BytesOf(in.conv(identity)), pixels);
    EXPECT_FALSE(thrownText([&] { in.extract_area(5, 5, 1, 1); }).empty());
    TakeVipsError();
}

TEST(VImageVips, LabQUnpacksThroughTheOlderOperationAsTheEngineDoes)
{
    std::vector<uint8_t> packed = {255, 0, 0, 192};
    QelVImage q(packed.data(), 1, 1, 4, vips::VImage::FMTUCHAR);
    // A wrapped buffer is just four plain byte bands; the coding has to be set by hand before the
    // unpacking can treat them as one packed colour.
    q.image()->Coding = VIPS_CODING_LABQ;
    q.image()->Type = VIPS_INTERPRETATION_LAB;
    // L has ten bits, eight in the first byte and the low two at the top of the fourth: 255 x 4 +
    // 3 = 1023, and 1023 x 32 = 32736.
    EXPECT_EQ(imagetest::SamplesOf<int16_t>(q.LabQ2LabS()), (std::vector<int16_t>{32736, 0, 0}));
}

TEST(VImageVips, CompositeGivesEveryLayerAnAlpha)
{
    std::vector<uint8_t> bottom = {200, 200, 200, 255};
    std::vector<uint8_t> top = {100, 100, 100};
    QelVImage b(bottom.data(), 1, 1, 4, vips::VImage::FMTUCHAR);
    // The sRGB type marks three bands as colour, which makes the fourth band alpha here and leaves
    // the top layer without one.
    b.image()->Type = VIPS_INTERPRETATION_sRGB;
    QelVImage t(top.data(), 1, 1, 3, vips::VImage::FMTUCHAR);
    t.image()->Type = VIPS_INTERPRETATION_sRGB;
    // One x and one y for each overlaid layer, matching the count of 1 passed to qelComposite.
    int xs[] = {0}, ys[] = {0};
    QelVImage composed = b.qelComposite(&t, xs, ys, 1);
    EXPECT_EQ(composed.Bands(), 4);
    EXPECT_TRUE(composed.isValid());
}

} // namespace

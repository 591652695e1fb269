// Pasting, blending, expansion and shrinking of images.
#include "ImageTestSupport.h"

#include "QelOperations.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using imagetest::ImageOf;
using imagetest::Repeat;
using imagetest::TakeVipsError;
using F = vips::VImage;

namespace {

struct Unref {
    void operator()(VipsImage* im) const { g_object_unref(im); }
};
using Image = std::unique_ptr<VipsImage, Unref>;

Image NewImage()
{
    return Image(vips_image_new());
}

template <class T> std::vector<T> Samples(VipsImage* im)
{
    size_t size = 0;
    void* data = vips_image_write_to_memory(im, &size);
    EXPECT_NE(data, nullptr) << TakeVipsError();
    std::vector<T> samples(size / sizeof(T));
    if (data)
        std::memcpy(samples.data(), data, samples.size() * sizeof(T));
    g_free(data);
    return samples;
}

// A one-band 8-bit image whose every pixel is value.
QelVImage Plain(int width, int height, uint8_t value, int bands = 1)
{
    return ImageOf<uint8_t>(std::vector<uint8_t>(size_t(width * height * bands), value), width, height, bands,
                            F::FMTUCHAR);
}

// The sample of a one-band 8-bit image at (x, y).
uint8_t At(const std::vector<uint8_t>& s, int width, int x, int y)
{
    return s[size_t(y * width + x)];
}

} // namespace

TEST(Insert, GrowsTheCanvasAndPaintsTheRestWhite)
{
    QelVImage main = Plain(20, 20, 10), sub = Plain(10, 10, 20);
    Image out = NewImage();
    ASSERT_EQ(qel_insert(main.image(), sub.image(), out.get(), -5, -5), 0) << TakeVipsError();
    ASSERT_EQ(out->Xsize, 25);
    ASSERT_EQ(out->Ysize, 25);
    EXPECT_EQ(out->Xoffset, 5);
    EXPECT_EQ(out->Yoffset, 5);
    const auto s = Samples<uint8_t>(out.get());
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 25; ++x) {
            const uint8_t expected = (x < 10 && y < 10) ? 20 : (x >= 5 && y >= 5) ? 10 : 255;
            ASSERT_EQ(At(s, 25, x, y), expected) << x << "," << y;
        }
}

TEST(Insert, RefusesBadInputs)
{
    QelVImage main = Plain(4, 4, 0), sub = Plain(2, 2, 1);
    struct Case {
        int x;
        int result;
    } cases[] = {{10000001, -1}, {10000000, 0}, {-10000000, 0}, {-10000001, -1}};
    for (const Case& c : cases) {
        Image out = NewImage();
        EXPECT_EQ(qel_insert(main.image(), sub.image(), out.get(), c.x, 0), c.result) << c.x;
        if (c.result) {
            EXPECT_NE(TakeVipsError().find("qel_insert: xy out of range"), std::string::npos);
        }
    }
    // A LabQ image onto an uncoded one; the same images for the list form.
    QelVImage labq = Plain(2, 2, 1, 4);
    labq.image()->Coding = VIPS_CODING_LABQ;
    QelVImage four = Plain(4, 4, 0, 4);
    Image out = NewImage();
    EXPECT_EQ(qel_insert(four.image(), labq.image(), out.get(), 0, 0), -1);
    EXPECT_NE(TakeVipsError().find("qel_insert: inputs differ in format"), std::string::npos);
    Image fixed = NewImage();
    EXPECT_EQ(qel_insert_noexpand(four.image(), labq.image(), fixed.get(), 0, 0), -1);
    EXPECT_NE(TakeVipsError().find("qel_insert_noexpand: inputs differ in format"), std::string::npos);
    VipsImage* subs[] = {labq.image()};
    int xs[] = {0}, ys[] = {0};
    Image many = NewImage();
    EXPECT_EQ(qel_insert_many(four.image(), subs, many.get(), xs, ys, 1), -1);
    EXPECT_NE(TakeVipsError().find("qel_insert_many: inputs differ in format"), std::string::npos);
}

TEST(Insert, WhiteFollowsTheEncoding)
{
    // LabS: 32767, 0, 0; LabQ: 255, 0, 0, 192 where neither image lies.
    QelVImage labs = ImageOf<int16_t>(std::vector<int16_t>(3, 100), 1, 1, 3, F::FMTSHORT, VIPS_INTERPRETATION_LABS);
    Image out = NewImage();
    ASSERT_EQ(qel_insert(labs.image(), labs.image(), out.get(), 1, 1), 0) << TakeVipsError();
    const auto s = Samples<int16_t>(out.get());
    EXPECT_EQ(std::vector<int16_t>(s.begin() + 3, s.begin() + 6), (std::vector<int16_t>{32767, 0, 0}));

    QelVImage labq = ImageOf<uint8_t>({1, 2, 3, 4}, 1, 1, 4, F::FMTUCHAR, VIPS_INTERPRETATION_LABQ);
    labq.image()->Coding = VIPS_CODING_LABQ;
    labq.image()->Bands = 4;
    Image outq = NewImage();
    ASSERT_EQ(qel_insert(labq.image(), labq.image(), outq.get(), 1, 1), 0) << TakeVipsError();
    size_t size = 0;
    void* data = vips_image_write_to_memory(outq.get(), &size);
    ASSERT_EQ(size, 16u);
    const auto* b = static_cast<const uint8_t*>(data);
    EXPECT_EQ(std::vector<uint8_t>(b + 4, b + 8), (std::vector<uint8_t>{255, 0, 0, 192}));
    EXPECT_EQ(std::vector<uint8_t>(b + 12, b + 16), (std::vector<uint8_t>{1, 2, 3, 4}));
    g_free(data);
}

TEST(Insert, NoExpandKeepsTheMainSize)
{
    QelVImage main = Plain(6, 2, 10), sub = Plain(4, 2, 20);
    Image out = NewImage();
    ASSERT_EQ(qel_insert_noexpand(main.image(), sub.image(), out.get(), 4, 0), 0) << TakeVipsError();
    EXPECT_EQ(out->Xsize, 6);
    EXPECT_EQ(Samples<uint8_t>(out.get()), (std::vector<uint8_t>{10, 10, 10, 10, 20, 20, 10, 10, 10, 10, 20, 20}));
}

TEST(InsertMany, PastesInListOrderAndFillsTheRestWhite)
{
    QelVImage main = Plain(4, 1, 10), first = Plain(2, 1, 20), second = Plain(2, 1, 30);
    VipsImage* subs[] = {first.image(), second.image()};
    {
        int xs[] = {1, 2}, ys[] = {0, 0};
        Image out = NewImage();
        ASSERT_EQ(qel_insert_many(main.image(), subs, out.get(), xs, ys, 2), 0) << TakeVipsError();
        EXPECT_EQ(Samples<uint8_t>(out.get()), (std::vector<uint8_t>{10, 20, 30, 30}));
    }
    {
        // A first image at a negative position grows the canvas; a second one
        // below the main image leaves uncovered pixels, which are white.
        int xs[] = {-2, 0}, ys[] = {0, 1};
        Image out = NewImage();
        ASSERT_EQ(qel_insert_many(main.image(), subs, out.get(), xs, ys, 2), 0) << TakeVipsError();
        ASSERT_EQ(out->Xsize, 6);
        ASSERT_EQ(out->Ysize, 2);
        EXPECT_EQ(out->Xoffset, 2);
        EXPECT_EQ(Samples<uint8_t>(out.get()),
                  (std::vector<uint8_t>{20, 20, 10, 10, 10, 10, 255, 255, 30, 30, 255, 255}));
    }
    {
        Image out = NewImage();
        ASSERT_EQ(qel_insert_many(main.image(), nullptr, out.get(), nullptr, nullptr, 0), 0) << TakeVipsError();
        EXPECT_EQ(Samples<uint8_t>(out.get()), (std::vector<uint8_t>{10, 10, 10, 10}));
    }
    {
        int xs[] = {10000001, 0}, ys[] = {0, 0};
        Image out = NewImage();
        EXPECT_EQ(qel_insert_many(main.image(), subs, out.get(), xs, ys, 2), -1);
        EXPECT_NE(TakeVipsError().find("qel_insert_many: xy out of range"), std::string::npos);
    }
}

// One image pasted at many places (with others among them, and the main
// image itself) is pasted at each of them, later places over earlier ones,
// as copies of it would be, also where one place holds a whole tile.
TEST(InsertMany, AnImageAtManyPlacesIsPastedAtEachOfThem)
{
    std::vector<uint8_t> ramp(12 * 8);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = uint8_t(i * 7 % 251);
    const QelVImage motif = ImageOf<uint8_t>(ramp, 12, 8, 1, F::FMTUCHAR);
    const QelVImage other = Plain(5, 5, 40), main = Plain(300, 200, 90);
    std::vector<Image> copies;
    std::vector<VipsImage*> shared, apart;
    std::vector<int> xs, ys;
    for (int i = 0; i < 60; ++i) {
        const QelVImage& image = i % 9 == 8 ? (i % 2 ? main : other) : motif;
        // A copy of its own each: another offset makes another operation,
        // which the operation cache does not answer with an earlier copy.
        VipsImage* copy = nullptr;
        ASSERT_EQ(vips_copy(image.image(), &copy, "xoffset", i + 1, nullptr), 0) << TakeVipsError();
        copies.emplace_back(copy);
        shared.push_back(image.image());
        apart.push_back(copy);
        xs.push_back((i * 37) % 310 - 10);
        ys.push_back((i * 23) % 205 - 5);
    }
    Image once = NewImage(), each = NewImage();
    ASSERT_EQ(
        qel_insert_many(main.image(), shared.data(), once.get(), xs.data(), ys.data(), int(shared.size())), 0)
        << TakeVipsError();
    ASSERT_EQ(
        qel_insert_many(main.image(), apart.data(), each.get(), xs.data(), ys.data(), int(apart.size())), 0)
        << TakeVipsError();
    ASSERT_EQ(once->Xsize, each->Xsize);
    ASSERT_EQ(once->Ysize, each->Ysize);
    EXPECT_TRUE(Samples<uint8_t>(once.get()) == Samples<uint8_t>(each.get()));
}

namespace {

// How often an image was asked to drop what it caches.
void CountMinimise(VipsImage*, int* count)
{
    ++*count;
}

// The stand-in input: `in` passed through, counting the regions on it that
// are let go (each region's sequence is stopped when the region goes).
int CountStop(void* sequence, void* a, void* b)
{
    ++*static_cast<int*>(b);
    return vips_stop_one(sequence, a, b);
}

int PassOn(VipsRegion* out, void* sequence, void*, void*, gboolean*)
{
    auto* in = static_cast<VipsRegion*>(sequence);
    if (vips_region_prepare(in, &out->valid))
        return -1;
    return vips_region_region(out, in, &out->valid, out->valid.left, out->valid.top);
}

Image CountingStops(VipsImage* in, int* stops)
{
    Image out = NewImage();
    if (vips_image_pipelinev(out.get(), VIPS_DEMAND_STYLE_ANY, in, nullptr) ||
        vips_image_generate(out.get(), vips_start_one, PassOn, CountStop, in, stops))
        return nullptr;
    return out;
}

// The samples of the area of `region` (one band, 8 bits), row by row.
std::vector<uint8_t> RegionSamples(VipsRegion* region, const VipsRect& area)
{
    std::vector<uint8_t> samples;
    for (int y = area.top; y < VIPS_RECT_BOTTOM(&area); ++y)
        for (int x = area.left; x < VIPS_RECT_RIGHT(&area); ++x)
            samples.push_back(*VIPS_REGION_ADDR(region, x, y));
    return samples;
}

} // namespace

// A page read from top to bottom lets go of its region on each pasted image
// once a request held all of its areas, or lies below them, not when the
// page ends; an image asked for again gives the same pixels. The images'
// pipelines are never asked to drop their caches from a request: requests
// run on libvips' workers, beside others still reading those pipelines. The
// lower image is too large to be made whole at once.
TEST(InsertMany, LetsGoOfAnImageOnceNoRequestBelowNeedsIt)
{
    const QelVImage main = Plain(300, 300, 10), topPixels = Plain(4, 4, 20), bottomPixels = Plain(240, 240, 30);
    int topDropped = 0, bottomDropped = 0;
    const Image top = CountingStops(topPixels.image(), &topDropped),
                bottom = CountingStops(bottomPixels.image(), &bottomDropped);
    ASSERT_TRUE(top && bottom) << TakeVipsError();
    int minimised = 0;
    g_signal_connect(top.get(), "minimise", G_CALLBACK(CountMinimise), &minimised);
    g_signal_connect(bottom.get(), "minimise", G_CALLBACK(CountMinimise), &minimised);
    VipsImage* subs[] = {top.get(), bottom.get()};
    int xs[] = {2, 20}, ys[] = {2, 40};
    Image out = NewImage();
    ASSERT_EQ(qel_insert_many(main.image(), subs, out.get(), xs, ys, 2), 0) << TakeVipsError();
    VipsRegion* region = vips_region_new(out.get());
    ASSERT_NE(region, nullptr);
    // The first rows hold the upper image whole: it is let go at once.
    const VipsRect upper{0, 0, 300, 10};
    ASSERT_EQ(vips_region_prepare(region, &upper), 0) << TakeVipsError();
    const std::vector<uint8_t> first = RegionSamples(region, upper);
    EXPECT_EQ(first[size_t(3 * 300 + 3)], 20);
    EXPECT_EQ(topDropped, 1);
    EXPECT_EQ(bottomDropped, 0);
    // Part of the lower image: kept, then let go by a request below it.
    const VipsRect part{0, 38, 300, 100}, below{0, 280, 300, 20};
    ASSERT_EQ(vips_region_prepare(region, &part), 0) << TakeVipsError();
    EXPECT_EQ(*VIPS_REGION_ADDR(region, 21, 41), 30);
    EXPECT_EQ(bottomDropped, 0);
    ASSERT_EQ(vips_region_prepare(region, &below), 0) << TakeVipsError();
    EXPECT_EQ(bottomDropped, 1);
    // Asked for again: the same pixels.
    ASSERT_EQ(vips_region_prepare(region, &upper), 0) << TakeVipsError();
    EXPECT_EQ(RegionSamples(region, upper), first);
    EXPECT_EQ(minimised, 0);
    g_object_unref(region);
}

namespace {

// The stand-in input that cannot be made.
int Fail(VipsRegion*, void*, void*, void*, gboolean*)
{
    vips_error("failing input", "%s", "these pixels cannot be made");
    return -1;
}

} // namespace

// A small image (a source placed small) met by a request that holds only
// part of it is made whole at once, through one region let go as soon as it
// has been read, and every later request, on any worker, pastes from what
// it made: a band ending across a row of small placements no longer holds
// each of them read part of the way. The pixels are those of libvips' own
// pastes; a small image that cannot be made fails every request that meets
// it.
TEST(InsertMany, ASmallImageMetByPartOfARequestIsMadeWholeOnce)
{
    std::vector<uint8_t> ramp(12 * 8);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = uint8_t(i * 7 % 251);
    const QelVImage main = Plain(60, 40, 90), motif = ImageOf<uint8_t>(ramp, 12, 8, 1, F::FMTUCHAR);
    int made = 0;
    const Image counted = CountingStops(motif.image(), &made);
    ASSERT_TRUE(counted) << TakeVipsError();
    VipsImage* subs[] = {counted.get()};
    int xs[] = {30}, ys[] = {16};
    Image out = NewImage();
    ASSERT_EQ(qel_insert_many(main.image(), subs, out.get(), xs, ys, 1), 0) << TakeVipsError();
    VipsImage* theirs = nullptr;
    ASSERT_EQ(vips_insert(main.image(), motif.image(), &theirs, 30, 16, nullptr), 0) << TakeVipsError();
    const Image expected(theirs);
    VipsRegion* region = vips_region_new(out.get());
    VipsRegion* reference = vips_region_new(expected.get());
    ASSERT_TRUE(region && reference);
    // Rows 10 to 19 hold the top four of the image's eight rows.
    for (const VipsRect& rows : {VipsRect{0, 10, 60, 10}, VipsRect{0, 20, 60, 10}, VipsRect{0, 0, 60, 40}}) {
        ASSERT_EQ(vips_region_prepare(region, &rows), 0) << TakeVipsError();
        ASSERT_EQ(vips_region_prepare(reference, &rows), 0) << TakeVipsError();
        EXPECT_EQ(RegionSamples(region, rows), RegionSamples(reference, rows)) << "rows from " << rows.top;
        EXPECT_EQ(made, 1) << "rows from " << rows.top;
    }
    g_object_unref(region);
    g_object_unref(reference);

    // Many of them over each other on a page written by libvips' workers.
    std::vector<VipsImage*> many;
    std::vector<int> left, top;
    VipsImage* chain = main.image();
    g_object_ref(chain);
    for (int i = 0; i < 40; ++i) {
        many.push_back(motif.image());
        left.push_back((i * 13) % 48);
        top.push_back((i * 11) % 32);
        VipsImage* next = nullptr;
        ASSERT_EQ(vips_insert(chain, motif.image(), &next, left.back(), top.back(), nullptr), 0)
            << TakeVipsError();
        g_object_unref(chain);
        chain = next;
    }
    const Image pasted(chain);
    Image page = NewImage();
    ASSERT_EQ(qel_insert_many(main.image(), many.data(), page.get(), left.data(), top.data(), int(many.size())),
              0)
        << TakeVipsError();
    EXPECT_TRUE(Samples<uint8_t>(page.get()) == Samples<uint8_t>(pasted.get()));

    // One that cannot be made.
    Image failing = NewImage();
    ASSERT_EQ(vips_image_pipelinev(failing.get(), VIPS_DEMAND_STYLE_ANY, motif.image(), nullptr), 0);
    ASSERT_EQ(vips_image_generate(failing.get(), nullptr, Fail, nullptr, nullptr, nullptr), 0);
    VipsImage* broken[] = {failing.get()};
    Image fails = NewImage();
    ASSERT_EQ(qel_insert_many(main.image(), broken, fails.get(), xs, ys, 1), 0) << TakeVipsError();
    size_t size = 0;
    void* bytes = vips_image_write_to_memory(fails.get(), &size);
    EXPECT_EQ(bytes, nullptr);
    g_free(bytes);
    EXPECT_NE(TakeVipsError().find("these pixels cannot be made"), std::string::npos);
}

TEST(Expand, ReplicatesPixels)
{
    QelVImage in = ImageOf<uint8_t>({0, 1, 2, 3, 4, 5, 6, 7, 8}, 3, 3, 1, F::FMTUCHAR);
    Image out = NewImage();
    ASSERT_EQ(qel_expand(in.image(), out.get(), 1.5, 1.5), 0) << TakeVipsError();
    ASSERT_EQ(out->Xsize, 4);
    ASSERT_EQ(out->Ysize, 4);
    const auto s = Samples<uint8_t>(out.get());
    EXPECT_EQ(std::vector<uint8_t>(s.begin(), s.begin() + 4), (std::vector<uint8_t>{0, 0, 1, 2}));

    QelVImage ten = Plain(10, 10, 7);
    Image wide = NewImage();
    ASSERT_EQ(qel_expand(ten.image(), wide.get(), 2.5, 1.0), 0);
    EXPECT_EQ(wide->Xsize, 25);
    EXPECT_EQ(wide->Ysize, 10);
    EXPECT_EQ(Samples<uint8_t>(wide.get()), std::vector<uint8_t>(250, 7));

    Image same = NewImage();
    ASSERT_EQ(qel_expand(ten.image(), same.get(), 1.0, 1.0), 0);
    EXPECT_EQ(same->Xsize, 10);

    // LabQ pixels are copied whole.
    QelVImage labq = ImageOf<uint8_t>({1, 2, 3, 4}, 1, 1, 4, F::FMTUCHAR, VIPS_INTERPRETATION_LABQ);
    labq.image()->Coding = VIPS_CODING_LABQ;
    Image outq = NewImage();
    ASSERT_EQ(qel_expand(labq.image(), outq.get(), 2.0, 1.0), 0) << TakeVipsError();
    size_t size = 0;
    void* data = vips_image_write_to_memory(outq.get(), &size);
    ASSERT_EQ(size, 8u);
    const auto* b = static_cast<const uint8_t*>(data);
    EXPECT_EQ(std::vector<uint8_t>(b, b + 8), (std::vector<uint8_t>{1, 2, 3, 4, 1, 2, 3, 4}));
    g_free(data);
}

TEST(Expand, RefusesBadFactorsAndFormats)
{
    QelVImage in = Plain(4, 4, 0);
    Image out = NewImage();
    EXPECT_EQ(qel_expand(in.image(), out.get(), 0.5, 1.0), -1);
    EXPECT_NE(TakeVipsError().find("qel_expand: zoom factors should be >= 1.0"), std::string::npos);
    Image big = NewImage();
    EXPECT_EQ(qel_expand(in.image(), big.get(), 3e8, 1.0), -1);
    EXPECT_NE(TakeVipsError().find("qel_expand: zoom factors too large"), std::string::npos);

    QelVImage floats = ImageOf<float>({1, 2, 3, 4}, 2, 2, 1, F::FMTFLOAT);
    Image f = NewImage();
    ASSERT_EQ(qel_expand(floats.image(), f.get(), 1.5, 1.5), 0);
    // Computed on one worker: libvips 8.14 sometimes answers success for a
    // tiny image whose only tile failed on one of several workers, although
    // the region's error is posted.
    const int workers = vips_concurrency_get();
    vips_concurrency_set(1);
    EXPECT_EQ(vips_image_write_to_memory(f.get(), nullptr), nullptr);
    vips_concurrency_set(workers);
    EXPECT_NE(TakeVipsError().find("qel_expand:  unsupported input format"), std::string::npos);
}

TEST(Shrink, AveragesBoxes)
{
    std::vector<uint8_t> ramp(100);
    for (int i = 0; i < 100; ++i)
        ramp[size_t(i)] = uint8_t(i);
    QelVImage in = ImageOf<uint8_t>(ramp, 10, 10, 1, F::FMTUCHAR);
    Image out = NewImage();
    ASSERT_EQ(qel_shrink(in.image(), out.get(), 2, 2), 0) << TakeVipsError();
    ASSERT_EQ(out->Xsize, 5);
    ASSERT_EQ(out->Ysize, 5);
    const auto s = Samples<uint8_t>(out.get());
    // (0 + 1 + 10 + 11) / 4 = 5, truncated; (2 + 3 + 12 + 13) / 4 = 7.
    EXPECT_EQ(s[0], 5);
    EXPECT_EQ(s[1], 7);
    EXPECT_DOUBLE_EQ(out->Xres, in.image()->Xres / 2);

    // By 2.5: 3 x 3 boxes starting at columns 0, 2, 5, 7.
    Image wide = NewImage();
    ASSERT_EQ(qel_shrink(in.image(), wide.get(), 2.5, 2.5), 0) << TakeVipsError();
    ASSERT_EQ(wide->Xsize, 4);
    const auto w = Samples<uint8_t>(wide.get());
    const int starts[] = {0, 2, 5, 7};
    for (int x = 0; x < 4; ++x) {
        int sum = 0;
        for (int dy = 0; dy < 3; ++dy)
            for (int dx = 0; dx < 3; ++dx)
                sum += ramp[size_t(dy * 10 + starts[x] + dx)];
        EXPECT_EQ(w[size_t(x)], sum / 9) << x;
    }

    // Float samples keep their fraction.
    QelVImage floats = ImageOf<float>({1, 2, 3, 5}, 2, 2, 1, F::FMTFLOAT);
    Image f = NewImage();
    ASSERT_EQ(qel_shrink(floats.image(), f.get(), 2, 2), 0);
    EXPECT_EQ(Samples<float>(f.get()), (std::vector<float>{2.75f}));
}

TEST(Shrink, ClampsRefusesAndKeepsLabQ)
{
    QelVImage in = Plain(4, 4, 9);
    Image clamped = NewImage();
    ASSERT_EQ(qel_shrink(in.image(), clamped.get(), 100, 100), 0) << TakeVipsError();
    EXPECT_EQ(clamped->Xsize, 1);
    EXPECT_EQ(Samples<uint8_t>(clamped.get()), (std::vector<uint8_t>{9}));

    Image same = NewImage();
    QelVImage one = Plain(1, 1, 3);
    ASSERT_EQ(qel_shrink(one.image(), same.get(), 5, 5), 0);
    EXPECT_EQ(Samples<uint8_t>(same.get()), (std::vector<uint8_t>{3}));

    Image bad = NewImage();
    EXPECT_EQ(qel_shrink(in.image(), bad.get(), 0.5, 2), -1);
    EXPECT_NE(TakeVipsError().find("qel_shrink: shrink factors should both be >1"), std::string::npos);

    QelVImage labq = ImageOf<uint8_t>(Repeat<uint8_t>({200, 0, 0, 0}, 4), 2, 2, 4, F::FMTUCHAR,
                                      VIPS_INTERPRETATION_LABQ);
    labq.image()->Coding = VIPS_CODING_LABQ;
    Image q = NewImage();
    ASSERT_EQ(qel_shrink(labq.image(), q.get(), 2, 2), 0) << TakeVipsError();
    EXPECT_EQ(q->Coding, VIPS_CODING_LABQ);
    EXPECT_EQ(q->Xsize, 1);
    const auto bytes = Samples<uint8_t>(q.get());
    EXPECT_EQ(bytes[0], 200);
}

TEST(Shrink, PointSamplesVeryWideImages)
{
    std::vector<uint8_t> ramp(20000);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = uint8_t(i % 251);
    QelVImage in = ImageOf<uint8_t>(ramp, 20000, 1, 1, F::FMTUCHAR);
    Image out = NewImage();
    ASSERT_EQ(qel_shrink(in.image(), out.get(), 12, 1), 0) << TakeVipsError();
    const auto s = Samples<uint8_t>(out.get());
    ASSERT_EQ(s.size(), size_t(20000 / 12));
    for (size_t x = 0; x < s.size(); ++x)
        ASSERT_EQ(s[x], ramp[x * 12]) << x;
}

namespace {

struct Blended {
    Image colour;
    Image alpha;
};

Blended Blend(QelVImage top, VipsImage* topAlpha, QelVImage bottom, VipsImage* bottomAlpha, double opacity, int x,
              int y)
{
    VipsImage* colour = nullptr;
    VipsImage* alpha = nullptr;
    EXPECT_EQ(qel_blend(top.image(), topAlpha, bottom.image(), bottomAlpha, &colour, &alpha, opacity, 0, x, y), 0)
        << TakeVipsError();
    return Blended{Image(colour), Image(alpha)};
}

QelVImage Rgb(int width, int height, uint8_t value)
{
    return ImageOf<uint8_t>(std::vector<uint8_t>(size_t(width * height * 3), value), width, height, 3, F::FMTUCHAR,
                            VIPS_INTERPRETATION_sRGB);
}

} // namespace

TEST(Blend, ComposesSourceOverDestination)
{
    // Half opacity, no alphas: the top's area mixes, outside it the bottom.
    {
        Blended b = Blend(Rgb(1, 1, 200), nullptr, Rgb(2, 1, 100), nullptr, 0.5, 1, 0);
        ASSERT_TRUE(b.colour);
        EXPECT_EQ(b.alpha, nullptr);
        const auto s = Samples<uint8_t>(b.colour.get());
        EXPECT_EQ(s[0], 100);
        EXPECT_NEAR(s[3], 150, 1);
    }
    // A transparent bottom under a full top: the top alone, alpha 255; both
    // transparent: colour 0 and alpha 0.
    {
        QelVImage zero = Plain(2, 1, 0);
        QelVImage topAlpha = ImageOf<uint8_t>({255, 0}, 2, 1, 1, F::FMTUCHAR);
        Blended b = Blend(Rgb(2, 1, 200), topAlpha.image(), Rgb(2, 1, 100), zero.image(), 1.0, 0, 0);
        ASSERT_TRUE(b.alpha);
        EXPECT_EQ(Samples<uint8_t>(b.alpha.get()), (std::vector<uint8_t>{255, 0}));
        EXPECT_EQ(Samples<uint8_t>(b.colour.get()), (std::vector<uint8_t>{200, 200, 200, 0, 0, 0}));
    }
    // A 16-bit bottom with a full alpha gives 65535.
    {
        QelVImage bottom = ImageOf<uint16_t>(std::vector<uint16_t>(3, 1000), 1, 1, 3, F::FMTUSHORT,
                                             VIPS_INTERPRETATION_RGB16);
        QelVImage top = ImageOf<uint16_t>(std::vector<uint16_t>(3, 3000), 1, 1, 3, F::FMTUSHORT,
                                          VIPS_INTERPRETATION_RGB16);
        QelVImage full = ImageOf<uint16_t>({65535}, 1, 1, 1, F::FMTUSHORT);
        Blended b = Blend(top, nullptr, bottom, full.image(), 0.0, 0, 0);
        ASSERT_TRUE(b.alpha);
        EXPECT_EQ(Samples<uint16_t>(b.alpha.get()), (std::vector<uint16_t>{65535}));
        EXPECT_EQ(Samples<uint16_t>(b.colour.get()), (std::vector<uint16_t>{1000, 1000, 1000}));
    }
    // The top alpha moves with the colour.
    {
        QelVImage topAlpha = Plain(12, 1, 255);
        Blended b = Blend(Rgb(12, 1, 200), topAlpha.image(), Rgb(12, 1, 100), nullptr, 1.0, 10, 0);
        const auto s = Samples<uint8_t>(b.colour.get());
        EXPECT_EQ(s[9 * 3], 100);
        EXPECT_EQ(s[10 * 3], 200);
    }
}

TEST(Blend, RefusesWhatItCannotCompose)
{
    VipsImage* colour = nullptr;
    VipsImage* alpha = nullptr;
    QelVImage cmyk = ImageOf<uint8_t>(std::vector<uint8_t>(4, 0), 1, 1, 4, F::FMTUCHAR, VIPS_INTERPRETATION_CMYK);
    EXPECT_EQ(qel_blend(Rgb(1, 1, 0).image(), nullptr, cmyk.image(), nullptr, &colour, &alpha, 1, 0, 0, 0), -1);
    EXPECT_NE(TakeVipsError().find("qel_blend: Incorrect number of bands"), std::string::npos);
    QelVImage lab = ImageOf<float>({50, 0, 0}, 1, 1, 3, F::FMTFLOAT, VIPS_INTERPRETATION_LAB);
    EXPECT_EQ(qel_blend(lab.image(), nullptr, Rgb(1, 1, 0).image(), nullptr, &colour, &alpha, 1, 0, 0, 0), -1);
    EXPECT_NE(TakeVipsError().find("qel_blend: Unsuported image type"), std::string::npos);
    QelVImage wrong = Plain(2, 2, 255);
    EXPECT_EQ(qel_blend(Rgb(1, 1, 0).image(), wrong.image(), Rgb(1, 1, 0).image(), nullptr, &colour, &alpha, 1, 0, 0,
                        0),
              -1);
    EXPECT_NE(TakeVipsError().find("qel_blend: Incorrect image size"), std::string::npos);
    EXPECT_EQ(colour, nullptr);
}

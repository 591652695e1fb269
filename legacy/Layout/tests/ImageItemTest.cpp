/*
 * Checks how picture files are read into offscreens and how the image items size, place and share
 * them. The tests write small TIFF files with known values into a temporary directory, and a
 * reader object has to be alive for any of them to be read. Items then load a file by a path
 * relative to their base folder, and drawing them shows the size that follows from the file's
 * resolution, the item's resolution and the scale. Path handling and repeated drawing of a shared
 * image complete the set.
 */
#include "CLayoutImageItem.h"
#include "CLayoutSharedImageController.h"
#include "CLayoutSharedImageItem.h"
#include "CNewDataController.h"
#include "CStRWGWorldPtr.h"
#include "CVipsRWNOffscreenPtr.h"
#include "LayoutPixels.h"
#include "LayoutTestDocument.h"
#include "NDrawer.h"
#include "NOffscreen.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <vips/vips.h>

#include <memory>
#include <string>
#include <vector>

using layouttest::Options;
using layouttest::Pixel;

namespace {

// Writes a TIFF of one value in every band, at a resolution in pixels per inch.
std::string writeImage(const qeltest::TempDir& dir, const std::string& name, int width, int height, int bands,
                       VipsInterpretation interpretation, double ppi, uint8_t value)
{
    if (VIPS_INIT("layout-tests") != 0)
        return "";
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * size_t(bands), value);
    // libvips takes a copy of the samples, so the vector need not outlive the call.
    VipsImage* memory =
        vips_image_new_from_memory_copy(pixels.data(), pixels.size(), width, height, bands, VIPS_FORMAT_UCHAR);
    VipsImage* tagged = nullptr;
    // libvips keeps resolution in pixels per millimetre, hence the division by 25.4; 300 per inch
    // becomes about 11.81. The null ends the variable argument list and must stay last.
    vips_copy(memory, &tagged, "interpretation", interpretation, "xres", ppi / 25.4, "yres", ppi / 25.4, nullptr);
    const std::string path = dir / name;
    // A failed write is recorded but does not stop the helper. The path is returned all the same,
    // and the reading test then fails on it too.
    EXPECT_EQ(vips_image_write_to_file(tagged, path.c_str(), nullptr), 0) << vips_error_buffer();
    g_object_unref(tagged);
    g_object_unref(memory);
    return path;
}

// Takes the getter as a member pointer so that the full path and the data path share one helper.
// The encoding mark is removed so that the result compares with plain text.
std::string pathOf(void (CLayoutImageItem::*get)(char*, size_t) const, const CLayoutImageItem& item)
{
    char buffer[600];
    (item.*get)(buffer, sizeof buffer);
    return NString::RemoveBOMEncoding(buffer);
}

} // namespace

TEST(LayoutImageReader, ReadsFilesIntoSRGBOffscreens)
{
    qeltest::TempDir dir;
    NOffscreen* o = nullptr;
    int32_t h = 0, v = 0;
    // No reader registered.
    EXPECT_EQ(CStRWGWorldPtr::ReadAsGW("whatever.tif", &o, &h, &v), -43);
    {
        // A reader registers itself for as long as it lives. The base class can't read files and
        // answers -19, which sets it apart from -43 with no reader at all.
        CStRWGWorldPtr base;
        EXPECT_EQ(CStRWGWorldPtr::ReadAsGW("whatever.tif", &o, &h, &v), -19);
    }
    // The end of the scope has to clear the shared pointer, or the next call would reach a
    // destroyed reader.
    EXPECT_EQ(CStRWGWorldPtr::sStRWGWorldPtr, nullptr);

    CVipsRWNOffscreenPtr reader;
    // A directory exists but is no picture, and gives the same code as a missing file.
    EXPECT_EQ(CStRWGWorldPtr::ReadAsGW(dir.path().c_str(), &o, &h, &v), -43);
    EXPECT_EQ(CStRWGWorldPtr::ReadAsGW((dir / "missing.tif").c_str(), &o, &h, &v), -43);

    struct Case {
        const char* name;
        int bands;
        VipsInterpretation interpretation;
        uint8_t value;
        std::array<int, 4> pixel;
    };
    // Colours are expected as alpha, red, green, blue. The four-band file holds 100 in its alpha
    // band too, yet must come out opaque with its colours unchanged, so alpha is dropped and not
    // blended in. Grey is spread over three channels.
    const Case cases[] = {
        {"rgb.tif", 3, VIPS_INTERPRETATION_sRGB, 200, {255, 200, 200, 200}},
        {"rgba.tif", 4, VIPS_INTERPRETATION_sRGB, 100, {255, 100, 100, 100}},
        {"gray.tif", 1, VIPS_INTERPRETATION_B_W, 255, {255, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        const std::string path = writeImage(dir, c.name, 30, 15, c.bands, c.interpretation, 300, c.value);
        NOffscreen* read = nullptr;
        ASSERT_EQ(CStRWGWorldPtr::ReadAsGW(path.c_str(), &read, &h, &v), 0) << c.name;
        // The offscreen belongs to the caller once the read succeeds, so it is wrapped at once and
        // freed even if a later check fails.
        std::unique_ptr<NOffscreen> owned(read);
        EXPECT_EQ(read->GetWidth(), 30);
        EXPECT_EQ(read->GetHeight(), 15);
        EXPECT_TRUE(layouttest::Near(Pixel(*read, 3, 4), c.pixel, 2)) << c.name;
        // The resolution is 16.16 fixed point: 300 pixels per inch is stored as 19660800.
        EXPECT_NEAR(h / 65536.0, 300, 0.01);
        EXPECT_NEAR(v / 65536.0, 300, 0.01);
    }
}

TEST(LayoutImageReader, RowsKeepTheirOrder)
{
    qeltest::TempDir dir;
    if (VIPS_INIT("layout-tests") != 0)
        GTEST_SKIP();
    // Top half red, bottom half blue.
    std::vector<uint8_t> pixels(4 * 4 * 3, 0);
    // Sets red in rows 0 and 1 and blue in rows 2 and 3. For x 1 in row 3 the byte is 36 + 3 + 2 =
    // 41.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            pixels[size_t(y * 12 + x * 3 + (y < 2 ? 0 : 2))] = 255;
    // The rows go in top first. An offscreen that stores them the other way up has to turn them
    // round, which a picture of one colour could not show.
    VipsImage* memory = vips_image_new_from_memory_copy(pixels.data(), pixels.size(), 4, 4, 3, VIPS_FORMAT_UCHAR);
    VipsImage* tagged = nullptr;
    vips_copy(memory, &tagged, "interpretation", VIPS_INTERPRETATION_sRGB, nullptr);
    const std::string path = dir / "halves.tif";
    ASSERT_EQ(vips_image_write_to_file(tagged, path.c_str(), nullptr), 0);
    g_object_unref(tagged);
    g_object_unref(memory);
    CVipsRWNOffscreenPtr reader;
    NOffscreen* read = nullptr;
    int32_t h = 0, v = 0;
    ASSERT_EQ(CStRWGWorldPtr::ReadAsGW(path.c_str(), &read, &h, &v), 0);
    std::unique_ptr<NOffscreen> owned(read);
    EXPECT_EQ(Pixel(*read, 1, 0), (std::array<int, 4>{255, 255, 0, 0}));
    EXPECT_EQ(Pixel(*read, 1, 3), (std::array<int, 4>{255, 0, 0, 255}));
}

TEST(LayoutImageItem, NaturalSizeFollowsResolutionScaleAndImageScale)
{
    qeltest::TempDir dir;
    // 300 by 150 pixels at 300 per inch make one inch by half an inch, so at 72 pixels per inch
    // the picture covers 72 by 36. The samples are black so that they count as ink on the white
    // offscreen.
    const std::string path = writeImage(dir, "logo.tif", 300, 150, 3, VIPS_INTERPRETATION_sRGB, 300, 0);
    CVipsRWNOffscreenPtr reader;
    CNewDataController controller;
    CLayoutImageItem item(&controller, nullptr, dir.path().c_str());
    // The leading colon marks a path relative to the base folder given to the constructor.
    Options(item, "PATH=\":logo.tif\"");
    ASSERT_NE(item.Image(), nullptr);
    EXPECT_EQ(pathOf(&CLayoutImageItem::GetFilePath, item), path);
    EXPECT_EQ(pathOf(&CLayoutImageItem::GetDataPath, item), "logo.tif");
    EXPECT_TRUE(item.IsRelDataPath());

    struct Case {
        double res, imageScale;
        long width, height;
    };
    // Doubling the resolution and doubling the image scale each double the size, so the last two
    // cases must agree.
    for (const Case c : {Case{72, 1, 72, 36}, Case{144, 1, 144, 72}, Case{72, 2, 144, 72}}) {
        item.SetResolution(c.res);
        item.SetImageScale(c.imageScale);
        NOffscreen o(200, 100, 0);
        NDrawer* d = o.BeginDrawer();
        item.DrawSelf(d, 1);
        o.EndDrawer(d);
        const layouttest::InkBox box = layouttest::Ink(o);
        // The box holds the last inked pixel, not the one after it, so one is added to get the
        // width.
        EXPECT_EQ(box.right + 1, c.width) << c.res << " " << c.imageScale;
        EXPECT_EQ(box.bottom + 1, c.height) << c.res << " " << c.imageScale;
        // The resized copy is kept at the size drawn.
        ASSERT_NE(item.ResizedImage(), nullptr);
        EXPECT_EQ(item.ResizedImage()->GetWidth(), c.width);
    }

    // A file that cannot be read keeps the previous picture.
    const NOffscreen* before = item.Image();
    // The new file is missing, and the pointer check that follows shows that the old picture is
    // not freed before the new one has been read.
    EXPECT_EQ(item.SetFilePath(NString("missing.tif")), -43);
    EXPECT_EQ(item.Image(), before);
    // Nor does a path that no path syntax reads (it used to throw).
    EXPECT_EQ(item.SetFilePath(NString("[pictures.logo.tif")), -37);
    EXPECT_EQ(item.Image(), before);

    std::unique_ptr<CLayoutElement> clone(item.Clone(nullptr));
    auto& copy = static_cast<CLayoutImageItem&>(*clone);
    ASSERT_NE(copy.Image(), nullptr);
    // The clone has a picture of its own with the same width, so resetting or deleting one item
    // does not touch the other's.
    EXPECT_NE(copy.Image(), item.Image());
    EXPECT_EQ(copy.Image()->GetWidth(), 300);
    item.Reset();
    EXPECT_EQ(item.Image(), nullptr);
}

TEST(LayoutImageItem, OldStylePathsResolveAgainstTheBase)
{
    CNewDataController controller;
    CLayoutImageItem item(&controller, nullptr, "/layouts");
    item.SetFilePath(NString(":pictures:logo.tif"));
    EXPECT_EQ(pathOf(&CLayoutImageItem::GetFilePath, item), "/layouts/pictures/logo.tif");
    NPath absolute;
    // The relative part is joined to the base passed in this call, not to the item's own folder.
    EXPECT_TRUE(item.GetAbsDataPath(NPath("/other"), absolute));
    EXPECT_EQ(NString::RemoveBOMEncoding(absolute.Data(4)), "/other/pictures/logo.tif");
    item.SetFilePath(NString("/abs/logo.tif"));
    EXPECT_FALSE(item.IsRelDataPath());
    EXPECT_EQ(pathOf(&CLayoutImageItem::GetFilePath, item), "/abs/logo.tif");

    CLayoutSharedImageController shared(&controller, "/layouts");
    shared.SetSharedImageFilePath(NString(":pictures:logo.tif"));
    EXPECT_EQ(NString::RemoveBOMEncoding(shared.FilePath().Data(4)), "/layouts/pictures/logo.tif");
    // Without the leading colon the shared controller turns the separators round but leaves the
    // path relative and does not add its folder.
    shared.SetSharedImageFilePath(NString("pictures:logo.tif"));
    EXPECT_EQ(NString::RemoveBOMEncoding(shared.FilePath().Data(4)), "pictures/logo.tif");
}

TEST(LayoutSharedImageItem, RateAndRepeatedDrawing)
{
    qeltest::TempDir dir;
    writeImage(dir, "pic.tif", 20, 10, 3, VIPS_INTERPRETATION_sRGB, 72, 0);
    CVipsRWNOffscreenPtr reader;
    CNewDataController controller;
    CLayoutSharedImageItem item(&controller, nullptr, dir.path().c_str());
    EXPECT_EQ(item.GetClassID(), layoutcodes::kSharedImageItem);
    item.SetWidthPt(40, 1);
    item.SetHeightPt(20, 1);
    // A rate of 50 halves the item, 40 points to 20, and also sets the scale of the shared
    // controller to 0.5.
    Options(item, "PATH=\":pic.tif\" RATE=\"50\"");
    EXPECT_EQ(item.GetRateType(), 0);
    EXPECT_DOUBLE_EQ(item.GetWidthPt(1), 20);
    EXPECT_DOUBLE_EQ(item.Controller()->GetScale(), 0.5);
    Options(item, "RATE=\"z\"");
    EXPECT_EQ(item.GetRateType(), 4);
    layouttest::InkBox boxes[2];
    // Draws twice on fresh offscreens because the second pass must not scale the picture again.
    // The ink ends at pixel 9 both times, ten pixels or half the file's width of 20.
    for (auto& box : boxes) {
        NOffscreen o(60, 30, 0);
        NDrawer* d = o.BeginDrawer();
        item.DrawSelf(d, 1);
        o.EndDrawer(d);
        box = layouttest::Ink(o);
    }
    EXPECT_EQ(boxes[0].right, 9);
    EXPECT_EQ(boxes[0].right, boxes[1].right);
    EXPECT_EQ(boxes[0].bottom, boxes[1].bottom);
}

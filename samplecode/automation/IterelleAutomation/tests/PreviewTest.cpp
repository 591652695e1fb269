// The repeat preview on the host stand-in: a 'Save' play renders the repeat
// over the final rectangle at the preview scale into a PNG in the user's
// own temporary folder, with the checkerboard under transparent areas, and
// answers the report; the scale is clamped and rounded as the records are;
// a file or link prepared at the preview's name is never written through.
#include "IterelleTesting.h"

#include "PSRapportResources.h"

#include <gtest/gtest.h>
#include <vips/vips.h>

#include <filesystem>
#include <fstream>

namespace iterelletest {
namespace {

namespace fs = std::filesystem;
using qelhost::Descriptor;
using qelhost::Document;
using qelhost::testing::Desc;

std::string previewSize(int width, int height)
{
    return "<object><property id = \"PreviewSizeHorizontal_Pix\" ><number>" + std::to_string(width) +
           "</number></property><property id = \"PreviewSizeVertical_Pix\" ><number>" +
           std::to_string(height) + "</number></property></object>";
}

size_t count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class RepeatPreview : public RepeatHost {
protected:
    // A 16 x 8 red design whose top layer is opaque only on its left half,
    // repeated over 32 x 16.
    Document& design()
    {
        Document& doc = rgbDocument(16, 8, 72, "Design");
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 16; ++x) {
                doc.layers[0].planes[0]->setSample(x, y, 255);
                doc.layers[0].planes[1]->setSample(x, y, 0);
                doc.layers[0].planes[2]->setSample(x, y, 0);
            }
        qelTypes::TVRapportInfo tile{};
        tile.horizontal = 1;
        tile.dropNumerator = 1;
        tile.dropDenominator = 1;
        tile.rapportRect = {0, 0, 8, 16};
        tile.finalRect = {0, 0, 16, 32};
        EXPECT_EQ(WriteRapportResource(nullptr, &tile), 0);
        return doc;
    }
    VipsImage* open(const std::string& path)
    {
        EXPECT_EQ(VIPS_INIT("preview"), 0);
        VipsImage* image = vips_image_new_from_file(path.c_str(), "access", VIPS_ACCESS_RANDOM, nullptr);
        EXPECT_NE(image, nullptr) << path << ": " << vips_error_buffer();
        return image;
    }
    double pixel(VipsImage* image, int x, int y, int band)
    {
        double* values = nullptr;
        int n = 0;
        EXPECT_EQ(vips_getpoint(image, &values, &n, x, y, nullptr), 0);
        const double v = band < n ? values[band] : -1;
        g_free(values);
        return v;
    }
};

TEST_F(RepeatPreview, SaveWritesThePreviewAndTheReport)
{
    design();
    Descriptor reply;
    ASSERT_EQ(doIt(Desc().e("Cmd ", "TCmd", "Save").s("XPsz", previewSize(16, 100)), 2, &reply), 0);
    EXPECT_EQ(reply.enumerated(FourCC("Rslt"))->value, IterelleRepeat::kOK);
    const std::string report = reply.text(FourCC("XFph")).value_or("");
    // The report: the drop, the detection flag, the tile and its sizes, the
    // automatic repeat, the factor, the path and the result.
    EXPECT_EQ(count(report, "<property "), 31u) << report;
    EXPECT_NE(report.find("<number>0.5</number>"), std::string::npos) << report;

    const std::string path = repeat->PreviewPath().Data(4);
    EXPECT_NE(report.find(path), std::string::npos);
    EXPECT_EQ(fs::path(path).filename().string(),
              IterelleRepeat::PreviewFileName(int64_t(1767323045) * 1000000));
    EXPECT_EQ(fs::path(path).parent_path().filename(), "Qz Repeat");
    EXPECT_EQ(fs::path(path).parent_path().parent_path().filename(), "Pavona");
    // The folders are the user's own.
    EXPECT_EQ(fs::status(fs::path(path).parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);

    VipsImage* image = open(path);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(vips_image_get_width(image), 16);
    EXPECT_EQ(vips_image_get_height(image), 8);
    EXPECT_EQ(pixel(image, 3, 3, 0), 255);
    EXPECT_EQ(pixel(image, 3, 3, 1), 0);
    g_object_unref(image);
    EXPECT_EQ(gBusy, 0);
}

TEST_F(RepeatPreview, TransparentAreasShowTheCheckerboard)
{
    Document& doc = design();
    const uint32_t top = addLayer(doc, "Top");
    qelhost::Layer& layer = *doc.layerById(top);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x) {
            layer.planes[0]->setSample(x, y, 0);
            layer.planes[1]->setSample(x, y, 255);
            layer.planes[2]->setSample(x, y, 0);
            layer.transparency->setSample(x, y, 255);
        }
    // A document without a background: its merged image has a transparency.
    doc.layers.erase(doc.layers.begin());
    ASSERT_EQ(doIt(Desc().e("Cmd ", "TCmd", "Save"), 2), 0) << journalSince(0);
    VipsImage* image = open(repeat->PreviewPath().Data(4));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(vips_image_get_width(image), 32);
    // Opaque: the layer's colour.
    EXPECT_EQ(pixel(image, 2, 2, 1), 255);
    EXPECT_EQ(pixel(image, 18, 10, 0), 0);
    // Transparent: the checkerboard, white at the top right of each 16 x 16, grey below it.
    EXPECT_EQ(pixel(image, 10, 2, 0), 255);
    EXPECT_EQ(pixel(image, 26, 2, 1), 255);
    EXPECT_EQ(pixel(image, 26, 10, 0), 204);
    EXPECT_EQ(pixel(image, 10, 10, 2), 204);
    g_object_unref(image);
}

TEST_F(RepeatPreview, TheScaleIsClampedAndRounded)
{
    // An exact half goes toward zero; a little more than one rounds away.
    EXPECT_EQ(IterelleRepeat::RoundScaled(2.5), 2);
    EXPECT_EQ(IterelleRepeat::RoundScaled(2.500002), 3);
    EXPECT_EQ(IterelleRepeat::RoundScaled(-2.5), -2);
    EXPECT_EQ(IterelleRepeat::RoundScaled(-2.500002), -3);
    EXPECT_EQ(IterelleRepeat::RoundScaled(0), 0);
    EXPECT_EQ(IterelleRepeat::PreviewFileName(0), "qelTilerun_122192928000000000.png");

    design();
    // A preview larger than the final size keeps the scale at 1.
    Descriptor reply;
    ASSERT_EQ(doIt(Desc().e("Cmd ", "TCmd", "Save").s("XPsz", previewSize(1000, 1000)), 2, &reply), 0);
    EXPECT_NE(reply.text(FourCC("XFph")).value_or("").find("\"Factor\" ><number>1</number>"),
              std::string::npos);
    VipsImage* image = open(repeat->PreviewPath().Data(4));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(vips_image_get_width(image), 32);
    g_object_unref(image);

    // A tiny one is clamped to 0.0015, which leaves nothing of this design: -50, no reply.
    repeat->SetClock([] { return int64_t(5); });
    Descriptor none;
    EXPECT_EQ(doIt(Desc().e("Cmd ", "TCmd", "Save").s("XPsz", previewSize(1, 1)), 2, &none), -50);
    EXPECT_FALSE(fs::exists(repeat->PreviewPath().Data(4)));
}

// The preview's name is claimed exclusively: a link someone placed there is
// not followed, and what it points at stays as it was.
TEST_F(RepeatPreview, AFileOrLinkAtThePreviewsNameIsNotWrittenThrough)
{
    design();
    ASSERT_EQ(doIt(Desc().e("Cmd ", "TCmd", "Save"), 2), 0);
    const fs::path first = repeat->PreviewPath().Data(4);
    const fs::path victim = dir().path() / "victim.txt";
    std::ofstream(victim) << "keep";
    const fs::path planted = first.parent_path() / IterelleRepeat::PreviewFileName(42);
    fs::create_symlink(victim, planted);
    repeat->SetClock([] { return int64_t(42); });
    EXPECT_NE(doIt(Desc().e("Cmd ", "TCmd", "Save"), 2), 0);
    std::ifstream in(victim);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "keep");
    EXPECT_TRUE(fs::is_symlink(planted));
}

} // namespace
} // namespace iterelletest

// The drawer and image suites over the library's drawer and offscreen.
#include "ADMTestSupport.h"
#include "TempDir.h"
#include "qelADMBasic.h"
#include "qelADMDrawer.h"
#include "qelADMPlatform.h"

#include <gtest/gtest.h>
#include <qelsdk/PIUSupport.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// An image of the suite with its drawer out while it lives.
class Image {
public:
    Image(int32 w, int32 h, int32 options = 0)
        : image(images.Create(w, h, options))
    {
        // Create can answer null, for instance for refused options. The drawer then stays null,
        // and tests check for that before they draw.
        drawer = image ? images.BeginADMDrawer(image) : nullptr;
    }
    ~Image()
    {
        if (image) {
            // The drawer is ended before its image is destroyed, in the reverse order of the
            // constructor.
            images.EndADMDrawer(image);
            images.Destroy(image);
        }
    }
    // Takes the row first, as ADMPoint does. Rows count in memory order, so row 0 here is the last
    // row of the drawing. A point outside the image fails the calling test.
    ADMRGBColor pixel(int v, int h)
    {
        ADMRGBColor c{1, 1, 1};
        EXPECT_EQ(images.GetPixel(image, ADMPoint{int16(v), int16(h)}, &c), 0);
        return c;
    }
    // Copies the whole pixel memory, row bytes times height, before access is ended. Two results
    // can then be compared by value, whatever is drawn in between.
    std::vector<uint8_t> bytes()
    {
        const auto* p = static_cast<const uint8_t*>(images.BeginBaseAddressAccess(image));
        std::vector<uint8_t> out(p, p + images.GetByteWidth(image) * images.GetHeight(image));
        images.EndBaseAddressAccess(image);
        return out;
    }

    // Must stay declared before the image: members are initialised in order of declaration, and
    // the constructor calls Create on this suite to initialise the image.
    qelADMImageSuite2 images;
    qelADMDrawerSuite5 drawers;
    ADMOffscreenRef image;
    ADMDrawerRef drawer = nullptr;
};

} // namespace

TEST(DrawerSuite, PaletteColoursFontsAndTransforms)
{
    Image img(8, 8);
    ASSERT_NE(img.drawer, nullptr);
    qelADMDrawerSuite5& d = img.drawers;
    const struct {
        ADMColor colour;
        uint16 component; // 1: unchanged
    } cases[] = {{0, 0}, {5, 65535}, {254, 65535}, {-1, 65535}, {300, 1}, {20, 1}};
    for (const auto& c : cases) {
        // The colour is reset to 1, 1, 1 before each case. A 1 read back therefore means that
        // SetADMColor left the drawer alone, as it does for 300 and 20.
        d.SetRGBColor(img.drawer, ADMRGBColor{1, 1, 1});
        d.SetADMColor(img.drawer, c.colour);
        ADMRGBColor out{};
        d.GetRGBColor(img.drawer, &out);
        EXPECT_EQ(out.red, c.component) << c.colour;
        EXPECT_EQ(out.blue, c.component) << c.colour;
    }
    // The last case, 20, changed nothing, so the drawer still holds the plain colour 1, 1, 1, and
    // the answer is 254.
    EXPECT_EQ(d.GetADMColor(img.drawer), 254);

    d.SetFont(img.drawer, 4); // row 5: italic, 9 points
    EXPECT_STREQ(img.drawer->GetTextFontName(), "Arial Narrow");
    EXPECT_EQ(img.drawer->GetTextStyle(), 2);
    EXPECT_EQ(img.drawer->GetTextSize(), 9);
    // A number outside the table keeps the font that was set before, so the size is still 9.
    d.SetFont(img.drawer, 14); // outside the table
    EXPECT_EQ(img.drawer->GetTextSize(), 9);
    // Rows are the font number plus one: 4 gave row 5, and -1 gives row 0, which is plain at 12
    // points.
    d.SetFont(img.drawer, -1);
    EXPECT_EQ(img.drawer->GetTextSize(), 12);
    EXPECT_EQ(img.drawer->GetTextStyle(), 0);
    d.SetFontName(img.drawer, "Liberation Serif", 20);
    EXPECT_EQ(img.drawer->GetTextSize(), 20);
    // Widths depend on the fonts installed, so the test compares two texts and names no exact
    // number.
    EXPECT_GT(d.GetTextWidth(img.drawer, "Wide text"), d.GetTextWidth(img.drawer, "W"));
    ADMFontInfo info{};
    d.GetFontInfo(img.drawer, &info);
    EXPECT_GT(info.ascent, 0);
    EXPECT_GE(info.height, info.ascent + info.descent);
}

TEST(DrawerSuite, BoundsClipAndOrigin)
{
    Image img(20, 10);
    qelADMDrawerSuite5& d = img.drawers;
    ADMRect r{};
    d.GetBoundsRect(img.drawer, &r);
    EXPECT_EQ(r.right, 20);
    EXPECT_EQ(r.bottom, 10);
    // ADMRect lists top, left, bottom, right. {1, 2, 5, 6} therefore reads back with left 2 and
    // bottom 5.
    d.SetClipRect(img.drawer, ADMRect{1, 2, 5, 6});
    d.GetClipRect(img.drawer, &r);
    EXPECT_EQ(r.left, 2);
    EXPECT_EQ(r.bottom, 5);
    d.SetOrigin(img.drawer, ADMPoint{3, 4});
    ADMPoint o{};
    d.GetOrigin(img.drawer, &o);
    EXPECT_EQ(o.v, 3);
    EXPECT_EQ(o.h, 4);
}

TEST(ImageSuite, PixelsReadBackWithTheirRowOrderPinned)
{
    Image img(4, 3);
    ASSERT_NE(img.image, nullptr);
    EXPECT_EQ(img.images.GetBitsPerPixel(img.image), 32);
    // Four pixels of 32 bits make 16 bytes a row.
    EXPECT_EQ(img.images.GetByteWidth(img.image), 16);
    EXPECT_EQ(img.images.GetResolution(img.image), 72.0f);
    // The drawing's top row red, the rest blue.
    img.drawers.SetRGBColor(img.drawer, ADMRGBColor{0, 0, 65535});
    // Blue covers the whole image first, then red goes over the top row; the other order would
    // leave no red.
    img.drawers.FillRect(img.drawer, ADMRect{0, 0, 3, 4});
    img.drawers.SetRGBColor(img.drawer, ADMRGBColor{65535, 0, 0});
    img.drawers.FillRect(img.drawer, ADMRect{0, 0, 1, 4});
    // Memory row 0 holds the drawing's last row.
    EXPECT_EQ(img.pixel(0, 0).red, 0);
    // Components are 16 bits when set but 8 bits in memory, and read back as the byte times 256:
    // 65535 is stored as 255 and returns as 65280.
    EXPECT_EQ(img.pixel(0, 0).blue, 65280);
    EXPECT_EQ(img.pixel(2, 3).red, 65280);
    EXPECT_EQ(img.pixel(2, 3).blue, 0);

    // Mode 0 is alpha, red, green, blue: 255, 16, 32, 48 at (v 0, h 3).
    uint8_t* p = static_cast<uint8_t*>(img.images.BeginBaseAddressAccess(img.image));
    const uint8_t argb[4] = {255, 16, 32, 48};
    // Skips three pixels of four bytes in memory row 0, which is the point v 0, h 3 that is read
    // back below.
    std::memcpy(p + 3 * 4, argb, 4);
    img.images.EndBaseAddressAccess(img.image);
    const ADMRGBColor c = img.pixel(0, 3);
    // Byte 16 times 256 is 4096; green and blue follow the same way, 32 to 8192 and 48 to 12288.
    EXPECT_EQ(c.red, 4096);
    EXPECT_EQ(c.green, 8192);
    EXPECT_EQ(c.blue, 12288);

    ADMRGBColor untouched{7, 7, 7};
    // The image is 4 wide and 3 high, so h 4 and v 3 are the first positions past its edges.
    // GetPixel must refuse them and leave the caller's colour as it was.
    for (const ADMPoint outside : {ADMPoint{0, 4}, ADMPoint{3, 0}, ADMPoint{-1, 0}, ADMPoint{0, -1}}) {
        EXPECT_EQ(img.images.GetPixel(img.image, outside, &untouched), -1);
        EXPECT_EQ(untouched.red, 7);
    }
    // SetPixel answers -1 even for a point inside the image.
    EXPECT_EQ(img.images.SetPixel(img.image, ADMPoint{0, 0}, ADMRGBColor{}), -1);
}

TEST(ImageSuite, OptionsGiveTheLayoutOrNoImage)
{
    qelADMImageSuite2 images;
    // An expected depth of 0 marks options for which Create gives no image, here 3 and 7.
    const struct {
        int32 options;
        int32 bits;
    } cases[] = {{0, 32}, {1, 32}, {2, 24}, {3, 0}, {7, 0}};
    for (const auto& c : cases) {
        ADMOffscreenRef image = images.Create(5, 5, c.options);
        EXPECT_EQ(image != nullptr, c.bits != 0) << c.options;
        if (image) {
            EXPECT_EQ(images.GetBitsPerPixel(image), c.bits);
            images.Destroy(image);
        }
    }
    // The resolution is kept as given, while the options choose the layout as in Create. Reading a
    // pixel must work in this layout as well.
    ADMOffscreenRef fine = images.CreateOffscreen(5, 5, 144.0f, 2);
    ASSERT_NE(fine, nullptr);
    EXPECT_EQ(images.GetResolution(fine), 144.0f);
    ADMRGBColor c{};
    EXPECT_EQ(images.GetPixel(fine, ADMPoint{0, 0}, &c), 0);
    images.Destroy(fine);
    // Destroying null must be accepted.
    images.Destroy(nullptr);
}

TEST(DrawerSuite, EmptyMembersLeaveThePixelsAlone)
{
    Image img(10, 10);
    qelADMDrawerSuite5& d = img.drawers;
    d.SetRGBColor(img.drawer, ADMRGBColor{0, 65535, 0});
    d.FillRect(img.drawer, ADMRect{0, 0, 10, 10});
    const std::vector<uint8_t> before = img.bytes();
    const ADMPoint points[] = {{0, 0}, {9, 9}, {0, 9}};
    // Red over a green image, so that anything these members drew would show as changed bytes.
    d.SetRGBColor(img.drawer, ADMRGBColor{65535, 0, 0});
    d.DrawCurve(img.drawer, points, 3, 2, 1);
    d.DrawUpArrow(img.drawer, ADMRect{0, 0, 10, 10});
    d.DrawDownArrow(img.drawer, ADMRect{0, 0, 10, 10});
    d.InvertRect(img.drawer, ADMRect{0, 0, 10, 10});
    EXPECT_EQ(img.bytes(), before);
    ADMRect untouched{1, 2, 3, 4};
    d.GetUpdateRect(img.drawer, &untouched);
    EXPECT_EQ(untouched.right, 4);
    EXPECT_EQ(d.GetAGMPort(img.drawer), nullptr);
    EXPECT_EQ(d.GetTextRectHeight(img.drawer, 10, "x"), 0);

    // Real drawing does change them.
    d.DrawLine(img.drawer, ADMPoint{5, 0}, ADMPoint{5, 9}, 1, 0);
    EXPECT_NE(img.bytes(), before);
}

TEST(DrawerSuite, PicturesAtTheDisplaysResolution)
{
    qeltest::TempDir dir;
    dir.write("Draw.plugin/Contents/Resources/16013.png", qeltest::pngBytes(8, 4, 0, 0, 1, 1));
    SPPlatformFileSpecification spec;
    ASSERT_EQ(SPFileSpecFromPath((dir.path() / "Draw.plugin").c_str(), &spec), 0);
    // A made-up value that serves as the key for the file specification, with no plugin behind it.
    const SPPluginRef plugin = reinterpret_cast<SPPluginRef>(uintptr_t(0xD2));
    // Must come before the first draw, since the picture is looked up through the plugin's file
    // specification.
    qelADMBasicSuite4::SetPluginFileSpec(plugin, spec);

    // The width of the blue drawn into row 0 of the drawing.
    auto drawnWidth = [&](ADMRecolorStyle style) {
        Image img(40, 20);
        img.drawers.DrawRecoloredResPicture(img.drawer, plugin, 16013, ADMPoint{0, 0}, style);
        int width = 0;
        for (int h = 0; h < 40; ++h)
            if (img.pixel(19, h).blue > 32768)
                ++width;
        return width;
    };
    EXPECT_EQ(drawnWidth(0), 8);
    const float resolution = GetDisplayMainResolutionCocoa();
    EXPECT_NEAR(resolution, 96.0f, 1.0f); // the virtual screen's
    // Style 4 scales the picture by the display's resolution over 72 and cuts off the fraction: at
    // 96, 8 * 96 / 72 is 10.67, drawn as 10 pixels.
    EXPECT_EQ(drawnWidth(4), int(std::trunc(8 * resolution / 72.0)));

    Image img(40, 20);
    const std::vector<uint8_t> before = img.bytes();
    img.drawers.DrawResPicture(img.drawer, plugin, 999, ADMPoint{0, 0}); // missing: nothing
    EXPECT_EQ(img.bytes(), before);
    // The file specification was set through a static call and does not go away with this test's
    // objects, so it is given up here.
    qelADMBasicSuite4::CleanUpPlugin(plugin);
}

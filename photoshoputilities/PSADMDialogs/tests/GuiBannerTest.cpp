// The banner and version text of a loaded dialog, and pictures from a
// plug-in bundle registered with the host stand-in (a copy of the host's
// automation probe with a png and a jpg beside it).
#include "UDialogBanner.h"

#include "GlobalsADMItem.h"
#include "GuiItemSupport.h"
#include "Host.h"
#include "plugins/Bundle.h"

#include <qelsdk/PIUSuites.h>

#include <cairo.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class Banner : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        // The global pointer leads into this fixture's host, so it is valid only while the fixture
        // lives.
        sSPBasic = host.basic();
    }
    void TearDown() override
    {
        ItemDialog::TearDown();
        // Cleared after the base has torn down its dialog, and before the host member is
        // destroyed, so no later test meets a dangling pointer.
        sSPBasic = nullptr;
    }
    std::string text(wxControl* c)
    {
        char t[128] = {};
        items.GetText(c, t, sizeof t);
        // Drops the three-byte encoding mark when present, so that tests compare the bare
        // characters.
        return std::strncmp(t, "\xEF\xBB\xBF", 3) == 0 ? t + 3 : t;
    }
    // A bundle with the probe's library and a 3 x 2 picture as png and jpg.
    SPPluginRef bundle(const std::string& name = "Pictures.plugin")
    {
        const fs::path folder = dir.path() / name;
        fs::create_directories(folder / "Contents" / "Linux");
        fs::create_directories(folder / "Contents" / "Resources");
        // The copy's new name must match the library entry written to plugin.props below.
        fs::copy_file(fs::path(QEL_PROBE_PLUGINS) /
                          "probe_automation.plugin/Contents/Linux/probe_automation.so",
                      folder / "Contents" / "Linux" / "pictures.so");
        // The stream is a temporary: it is flushed and closed at the end of this statement, well
        // before the host is given the folder.
        std::ofstream(folder / "Contents" / "plugin.props")
            << "kind = automation\nname = Pictures\nlibrary = pictures.so\nevent = Pictures_UniqueString\n";
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 3, 2);
        cairo_t* cr = cairo_create(s);
        cairo_set_source_rgb(cr, 1, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        const fs::path png = folder / "Contents" / "Resources" / "logo.png";
        // EXPECT rather than ASSERT, here and below, because a fatal assertion needs a function
        // returning void. The png must be complete before the converter reads it.
        EXPECT_EQ(cairo_surface_write_to_png(s, png.c_str()), CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(s);
        const qeltest::ProgramRun run = qeltest::RunProgram(
            {"convert", png.string(), (folder / "Contents" / "Resources" / "photo.jpg").string()});
        EXPECT_TRUE(run.ok()) << "ImageMagick's convert: " << run.err;
        // The folder must be fully laid out before it is registered; the reference returned is the
        // one the picture loader takes.
        return host.addBundle(folder.string()).ref();
    }
    qelhost::Host host;
};

TEST_F(Banner, TheVersionTextJoinsItsPartsAndEndsAtTheBannersRightLessTheMargin)
{
    wxControl* picture = item(1); // 40 x 30 at (10, 10)
    wxControl* version = item(10);
    ADMRect before{};
    items.GetBoundsRect(version, &before);
    // The 6 is the right margin checked below; the version text gains a leading "v" and the suffix
    // is appended unchanged.
    UpdateDialogBanner(dialogs, items, dialog, 1, 10, "2.1", " (build 7)", 19100, 6);
    EXPECT_EQ(text(version), "v2.1 (build 7)");
    EXPECT_EQ(items.GetFont(version), 2);
    const ADMRGBColor fore = items.GetItemForegroundColour(version);
    // Compares the red channel without its low eight bits.
    EXPECT_EQ(fore.red >> 8, GlobalsADMItem::ColorPart(0)->red >> 8);
    ADMRect banner{}, after{};
    items.GetLocalRect(picture, &banner);
    items.GetBoundsRect(version, &after);
    // The banner's edge comes from its local rectangle, the text's from its bounds rectangle.
    EXPECT_EQ(after.right, banner.right - 6);
    // The text's own width (a static text fits its text), only moved.
    EXPECT_GT(after.right - after.left, before.right - before.left);
    // Only the horizontal placement may change.
    EXPECT_EQ(after.top, before.top);
}

TEST_F(Banner, BundlePicturesDecodeByTypeInAnyCaseAndOthersAreNull)
{
    SPPluginRef plugin = bundle();
    // The file on disk is logo.png, so the upper-case type must find it on a case-sensitive file
    // system too.
    for (const char* type : {"png", "PNG"}) {
        ADMImageRef image = LoadPluginResourceImage(plugin, "logo", type, 0);
        ASSERT_NE(image, nullptr) << type;
        EXPECT_EQ(cairo_image_surface_get_width(image), 3);
        EXPECT_EQ(cairo_image_surface_get_height(image), 2);
        // An ARGB32 pixel is one native 32-bit word with alpha on top, so opaque red is
        // 0xFFFF0000. The first pixel sits at the start of the data and needs no stride.
        const uint32_t pixel = *reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(image));
        EXPECT_EQ(pixel, 0xFFFF0000u);
        // Takes the pointer's address because releasing also sets the caller's variable to null.
        ReleasePluginResourceImage(&image);
        EXPECT_EQ(image, nullptr);
    }
    // Only the size is compared: JPEG is lossy, so the red need not come back exactly.
    ADMImageRef photo = LoadPluginResourceImage(plugin, "photo", "JPG", 0);
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(cairo_image_surface_get_width(photo), 3);
    ReleasePluginResourceImage(&photo);

    // The bundle holds neither a logo.gif nor a missing.png.
    EXPECT_EQ(LoadPluginResourceImage(plugin, "logo", "gif", 0), nullptr);
    EXPECT_EQ(LoadPluginResourceImage(plugin, "missing", "png", 0), nullptr);
    // The release above already left this pointer null, so a second release must do nothing, as
    // must a null address.
    ReleasePluginResourceImage(&photo); // nothing to release
    ReleasePluginResourceImage(nullptr);
}

TEST_F(Banner, AHostThatRefusesTheFileOrTheSuiteGivesNoPicture)
{
    SPPluginRef plugin = bundle();
    // Each refusal is lifted before the next is set, so the two causes of a null picture are
    // tested apart.
    host.refusePluginFile = -43;
    EXPECT_EQ(LoadPluginResourceImage(plugin, "logo", "png", 0), nullptr);
    host.refusePluginFile.reset();
    host.refuseSuite = "SP Plug-ins Suite";
    EXPECT_EQ(LoadPluginResourceImage(plugin, "logo", "png", 0), nullptr);
    host.refuseSuite.reset();
    // With both refusals lifted the same request succeeds, which shows that an earlier failure is
    // not remembered.
    ADMImageRef image = LoadPluginResourceImage(plugin, "logo", "png", 0);
    EXPECT_NE(image, nullptr);
    ReleasePluginResourceImage(&image);
}

TEST_F(Banner, TheBannerPictureFollowsThePluginFilesOwnNameInAnyCase)
{
    // The cases cover a trailing slash, a folder called B0 that must not count, a bare file name
    // and an empty path, which gives the ordinary banner.
    const struct {
        const char* file;
        int picture;
    } cases[] = {{"/plug-ins/DotScreenAutomation.plugin", kBannerPicture},
                 {"/plug-ins/DotScreen_b0.plugin/", kBannerPictureB0},
                 {"/plug-ins/B0/DotScreenAutomation.plugin", kBannerPicture}, // only the file's own name counts
                 {"B0.plugin", kBannerPictureB0},
                 {"", kBannerPicture}};
    for (const auto& c : cases)
        EXPECT_EQ(BannerPictureOfPluginFile(c.file), c.picture) << c.file;

    // Through the host's file reference of a bundle, and none when the host refuses it.
    SPPluginRef plugin = bundle("Halftone_B0.plugin");
    const std::string path = PluginFilePath(plugin);
    // filename() is empty for a path ending in a slash, so this also shows that the path has none.
    EXPECT_EQ(fs::path(path).filename(), "Halftone_B0.plugin") << path;
    EXPECT_EQ(BannerPictureOfPluginFile(path), kBannerPictureB0);
    host.refusePluginFile = -43;
    // A refused file gives an empty path, which by the last case above selects the ordinary
    // banner.
    EXPECT_EQ(PluginFilePath(plugin), "");
    host.refusePluginFile.reset();
    // Checked after the refusal is lifted, so the empty path comes from the null reference alone.
    EXPECT_EQ(PluginFilePath(nullptr), "");
}

} // namespace

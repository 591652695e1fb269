// End to end: the preview test bundle runs in the host on a TIFF that
// ImageMagick writes (four coloured quadrants), the dialog driver zooms the
// preview in through the zoom field, scrolls it with the horizontal bar and
// zooms it back to the fit rate, and screenshots of the virtual screen
// (ImageMagick's import), taken while the dialog is open, show the image
// where the preview puts it: whole at the fit rate, one part at 100 %.
#include "DialogDriver.h"
#include "HostFixture.h"
#include "PeerProgram.h"
#include "VipsIO.h"

#include <cairo.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/utils.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qelhost::testing {
namespace {

// The engine the TIFF reader starts is ended with the run.
class EngineEnvironment : public ::testing::Environment {
public:
    void TearDown() override { endEngine(); }
};
const auto* const kEngine = ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

using Colour = std::array<int, 3>;
constexpr Colour kRed{255, 0, 0}, kLime{0, 255, 0}, kBlue{0, 0, 255}, kYellow{255, 255, 0};

// The virtual screen as the X server shows it, from ImageMagick's import of
// the root window.
class Screen {
public:
    explicit Screen(const std::string& file)
    {
        wxTheApp->Yield(true);
        syncWithServer();
        const qeltest::ProgramRun run = qeltest::RunProgram({"import", "-window", "root", "png:" + file});
        if (!run.ok()) {
            error = "ImageMagick's import: " + run.err;
            return;
        }
        _surface = cairo_image_surface_create_from_png(file.c_str());
        if (cairo_surface_status(_surface) != CAIRO_STATUS_SUCCESS)
            error = "the screenshot does not read as PNG";
    }
    ~Screen()
    {
        if (_surface)
            cairo_surface_destroy(_surface);
    }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;
    bool ok() const { return error.empty(); }
    Colour at(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= cairo_image_surface_get_width(_surface) ||
            y >= cairo_image_surface_get_height(_surface))
            return {-1, -1, -1};
        const unsigned char* data = cairo_image_surface_get_data(_surface);
        const uint32_t v =
            reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(_surface))[x];
        return {int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF)};
    }
    std::string error;

private:
    // Another X client takes the picture: the toolkit's drawing requests
    // are made to reach the server first (GDK is loaded by the toolkit).
    static void syncWithServer()
    {
        using DisplayFn = void* (*)();
        using SyncFn = void (*)(void*);
        const auto display = reinterpret_cast<DisplayFn>(dlsym(RTLD_DEFAULT, "gdk_display_get_default"));
        const auto sync = reinterpret_cast<SyncFn>(dlsym(RTLD_DEFAULT, "gdk_display_sync"));
        if (display && sync)
            if (void* d = display())
                sync(d);
    }
    cairo_surface_t* _surface = nullptr;
};

bool near(const Colour& a, const Colour& b)
{
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > 40)
            return false;
    return true;
}

// A point of the preview's view (its item's client area less the one-pixel
// frame) and the colour expected there.
struct Spot {
    int x, y;
    Colour colour;
};

class PreviewBundle : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        addEngineFileFormats();
        host().loadPlugins();
    }

    // A Wait that takes screenshots until the spots of the preview (item 3)
    // show their colours, or many tries passed; the last tells what it saw.
    DialogAction screenshotUntil(std::vector<Spot> spots, std::string& seen)
    {
        const std::string file = (dir().path() / "screen.png").string();
        auto tries = std::make_shared<int>(0);
        return {0, DialogAction::Wait, "", 0, [=, &seen](wxDialog& d) {
                    wxWindow* preview = d.FindWindow("3");
                    if (!preview) {
                        seen = "no preview item";
                        return true;
                    }
                    const wxPoint origin = preview->ClientToScreen(wxPoint(1, 1));
                    Screen screen(file);
                    if (!screen.ok()) {
                        seen = screen.error;
                        return true;
                    }
                    seen.clear();
                    for (const Spot& s : spots) {
                        const Colour c = screen.at(origin.x + s.x, origin.y + s.y);
                        if (!near(c, s.colour))
                            seen += "(" + std::to_string(s.x) + "," + std::to_string(s.y) + ") is " +
                                    std::to_string(c[0]) + "," + std::to_string(c[1]) + "," +
                                    std::to_string(c[2]) + "; ";
                    }
                    if (seen.empty())
                        return true;
                    wxMilliSleep(20);
                    return ++*tries >= 200;
                }};
    }
};

TEST_F(PreviewBundle, TheDriverZoomsAndScrollsAndTheScreenShowsTheWholeTiffAtTheFitRate)
{
    std::string magick = qeltest::FindProgram("magick");
    if (magick.empty())
        magick = qeltest::FindProgram("convert");
    QEL_REQUIRE_PEER(!magick.empty() && !qeltest::FindProgram("import").empty(),
                     "ImageMagick (magick or convert, and import)");
    ASSERT_TRUE(host().bundle("probe_preview"));

    // 1200 x 800: red, lime above blue, yellow, each quadrant 600 x 400.
    const std::string tiff = (dir().path() / "quadrants.tif").string();
    const qeltest::ProgramRun made = qeltest::RunProgram(
        {magick, "(",       "-size",         "600x400",  "xc:#FF0000", "xc:#00FF00",  "+append",
         ")",    "(",       "-size",         "600x400",  "xc:#0000FF", "xc:#FFFF00",  "+append",
         ")",    "-append", "-alpha",        "off",      "-type",      "TrueColor",   "-depth",
         "8",    "-units",  "PixelsPerInch", "-density", "72",         "tiff:" + tiff});
    ASSERT_TRUE(made.ok()) << made.err;
    ASSERT_EQ(play("Opn ", Desc().alias("null", tiff)), 0);
    const Document& doc = host().requireTarget();
    ASSERT_EQ(doc.width, 1200);
    ASSERT_EQ(doc.height, 800);

    // The view is 300 x 200: the fit rate is 0.25, the image fills it. Its
    // corners and each side of the quadrants' borders.
    const std::vector<Spot> fit = {{2, 2, kRed},    {297, 2, kLime},  {2, 197, kBlue},   {297, 197, kYellow},
                                   {147, 50, kRed}, {153, 50, kLime}, {147, 150, kBlue}, {153, 150, kYellow},
                                   {75, 97, kRed},  {75, 103, kBlue}, {225, 97, kLime},  {225, 103, kYellow}};
    // At 100 % the field keeps the view's centre (the document's 600, 400,
    // where the quadrants meet: the view shows columns 450 to 750, rows 300
    // to 500); scrolled to 500 the quadrants meet 100 pixels from the left.
    const std::vector<Spot> zoomed = {{2, 2, kRed},     {97, 97, kRed},      {103, 97, kLime},
                                      {97, 103, kBlue}, {103, 103, kYellow}, {297, 197, kYellow}};
    std::string atFit, atZoom, backAtFit;
    DialogScript script;
    script.actions = {screenshotUntil(fit, atFit),        {6, DialogAction::Enter, "100", 0},
                      {4, DialogAction::Scroll, "", 500}, screenshotUntil(zoomed, atZoom),
                      {6, DialogAction::Enter, "25", 0},  screenshotUntil(fit, backAtFit)};
    script.timeoutMs = 60000;
    DialogDriver driver(host());
    driver.drive(script);
    std::optional<Descriptor> reply;
    ASSERT_EQ(play("QelProbePreview_UniqueString", Desc().i("Wdth", 1200).i("Hght", 800), 1, &reply), 0);
    EXPECT_TRUE(driver.found());
    EXPECT_FALSE(driver.timedOut());
    EXPECT_EQ(driver.applied(), (std::vector<int32_t>{6, 4, 6}));
    EXPECT_EQ(atFit, "");
    EXPECT_EQ(atZoom, "");
    EXPECT_EQ(backAtFit, "");
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply->integer(code("Item")), 1);
    // The field's rates reached the preview, the bar moved it.
    EXPECT_EQ(*reply->text(code("Rats")), "0.25 1 0.25");
    EXPECT_EQ(*reply->integer(code("OrgH")), 500);
    EXPECT_GT(*reply->integer(code("Pces")), 0);
}

} // namespace
} // namespace qelhost::testing

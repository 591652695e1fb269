// The font registry: face names, the cache, refused files, a registry's
// fonts kept from every other text, and a font read once through the
// descriptor it was opened on.

#include "NRipFonts.h"
#include "RipTestElements.h"
#include "TempDir.h"
// The image engine's text header (a platform header of the same name comes
// first on the include path).
#include "../../../../image/QelText.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <vips/vips.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kDejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// The families of the application fonts `config` holds.
std::vector<std::string> Families(void* config)
{
    std::vector<std::string> families;
    FcFontSet* fonts = config ? FcConfigGetFonts(static_cast<FcConfig*>(config), FcSetApplication) : nullptr;
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* family = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch)
            families.emplace_back(reinterpret_cast<const char*>(family));
    }
    return families;
}

qelfolders::TReadFile Opened(const std::string& path)
{
    qelfolders::TReadFile file;
    std::string reason;
    EXPECT_EQ(qelfolders::OpenForReading(path, file, reason), 0) << path << " " << reason;
    return file;
}

// The width of `text` drawn in `font` through the registry's font map; 0
// when it cannot be drawn.
int DrawnWidth(NRipFonts& fonts, const char* text, const char* font)
{
    VipsImage* out = vips_image_new();
    const int width =
        qel_text(out, text, font, 0, 0, fonts.FontMap(), 72, 72) == 0 ? vips_image_get_width(out) : 0;
    g_object_unref(out);
    return width;
}

class Fonts : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fs::exists(kDejaVu) && fs::exists(kDejaVuBold)) << "fonts-dejavu-core is a test dependency";
        _font = (_dir.path() / "Face.ttf").string();
        fs::copy_file(kDejaVu, _font);
    }
    qeltest::TempDir _dir;
    std::string _font;
};

TEST_F(Fonts, FamilyAndStyleOfTheFirstFaceReadOncePerFile)
{
    NRipFonts fonts;
    NString family, style;
    ASSERT_EQ(fonts.AddFile(Opened(_font), family, style), 0);
    EXPECT_EQ(family.Data(NString::kEncodingUTF8), "DejaVu Sans");
    EXPECT_EQ(style.Data(NString::kEncodingUTF8), "Book");
    EXPECT_EQ(Families(fonts.FontConfig()), std::vector<std::string>{"DejaVu Sans"});

    NString again, againStyle;
    ASSERT_EQ(fonts.AddFile(Opened(_font), again, againStyle), 0);
    EXPECT_EQ(again.Data(NString::kEncodingUTF8), "DejaVu Sans");
    EXPECT_EQ(fonts.Cache().size(), 1u);
    EXPECT_NE(fonts.FontMap(), nullptr);
    EXPECT_EQ(fonts.FontMap(), fonts.FontMap());
}

TEST_F(Fonts, ATextFileIsRefusedAndNotKept)
{
    _dir.write("notes.ttf", "not a font at all");
    const std::string notes = fs::canonical(_dir.path() / "notes.ttf").string();
    riptest::TCapturedErrors errors;
    NRipFonts fonts;
    NString family, style;
    EXPECT_EQ(fonts.AddFile(Opened(notes), family, style), -1);
    ASSERT_EQ(errors.texts.size(), 1u);
    EXPECT_EQ(errors.texts[0], notes);
    EXPECT_TRUE(fonts.Cache().empty());
    EXPECT_TRUE(Families(fonts.FontConfig()).empty());
}

// A registry's fonts are its own: another registry's text draws none of
// them, the engine's configuration, which every other text of the process
// reads, holds none, and a registry gone leaves the others' fonts drawing.
TEST_F(Fonts, ARegistrysFontsReachNoOtherText)
{
    auto first = std::make_unique<NRipFonts>();
    NRipFonts second;
    NString family, style;
    ASSERT_EQ(first->AddFile(Opened(_font), family, style), 0);
    EXPECT_TRUE(Families(second.FontConfig()).empty());
    EXPECT_TRUE(Families(qel_text_fcConfigGetCurrent()).empty());
    ASSERT_EQ(second.AddFile(Opened(_font), family, style), 0);
    first.reset();
    EXPECT_GT(DrawnWidth(second, "Still here", "DejaVu Sans 12"), 0) << vips_error_buffer();
}

// The font is read once, through the descriptor it was opened and judged
// on: its file swapped afterwards for a link to another font (a private
// one of someone else's) is never read, neither for its names nor at any
// later render, which draws the copy of what was opened.
TEST_F(Fonts, AFontSwappedAfterItWasOpenedIsNeverRead)
{
    const std::string other = (_dir.path() / "private/Bold.ttf").string();
    fs::create_directories(_dir.path() / "private");
    fs::copy_file(kDejaVuBold, other);
    NRipFonts reference;
    NString family, style;
    ASSERT_EQ(reference.AddFile(Opened(_font), family, style), 0);
    const int expected = DrawnWidth(reference, "Swapped", "DejaVu Sans 40");
    ASSERT_GT(expected, 0);

    const qelfolders::TReadFile judged = Opened(_font);
    fs::remove(_font);
    fs::create_symlink(other, _font);
    NRipFonts fonts;
    ASSERT_EQ(fonts.AddFile(judged, family, style), 0);
    EXPECT_EQ(style.Data(NString::kEncodingUTF8), "Book");
    EXPECT_EQ(DrawnWidth(fonts, "Swapped", "DejaVu Sans 40"), expected);
    // The copy drawn from lies in a folder of the registry's own.
    ASSERT_EQ(fonts.Cache().size(), 1u);
    const fs::path copy = fonts.Cache()[0].copy;
    EXPECT_EQ(fs::status(copy.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_NE(copy.parent_path(), fs::path(_font).parent_path());
}

// The registry's private copies and their folder go with it.
TEST_F(Fonts, TheCopiesGoWithTheRegistry)
{
    fs::path folder;
    {
        NRipFonts fonts;
        NString family, style;
        ASSERT_EQ(fonts.AddFile(Opened(_font), family, style), 0);
        folder = fs::path(fonts.Cache()[0].copy).parent_path();
        EXPECT_TRUE(fs::exists(folder));
    }
    EXPECT_FALSE(fs::exists(folder));
}

} // namespace

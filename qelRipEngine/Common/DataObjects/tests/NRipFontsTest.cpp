// The font registry: face names, the cache, refused files and registries
// sharing a file in the image engine's font configuration.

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

namespace fs = std::filesystem;

namespace {

const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// True when the image engine's font configuration holds `file` among its
// application fonts.
bool Registered(const std::string& file)
{
    FcFontSet* fonts = FcConfigGetFonts(static_cast<FcConfig*>(qel_text_fcConfigGetCurrent()), FcSetApplication);
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* path = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &path) == FcResultMatch &&
            file == reinterpret_cast<const char*>(path))
            return true;
    }
    return false;
}

class Fonts : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fs::exists(kDejaVu)) << "fonts-dejavu-core is a test dependency";
        _font = (_dir.path() / "Face.ttf").string();
        fs::copy_file(kDejaVu, _font);
    }
    qeltest::TempDir _dir;
    std::string _font;
};

TEST_F(Fonts, FamilyAndStyleOfTheFirstFaceReadOncePerPath)
{
    NRipFonts fonts;
    NPath path(_font);
    NString family, style;
    ASSERT_EQ(fonts.AddFile(path, family, style), 0);
    EXPECT_EQ(family.Data(NString::kEncodingUTF8), "DejaVu Sans");
    EXPECT_EQ(style.Data(NString::kEncodingUTF8), "Book");
    EXPECT_TRUE(Registered(_font));

    NString again, againStyle;
    ASSERT_EQ(fonts.AddFile(path, again, againStyle), 0);
    EXPECT_EQ(again.Data(NString::kEncodingUTF8), "DejaVu Sans");
    EXPECT_EQ(fonts.Cache().size(), 1u);

    // Another path to the same file is another record.
    const std::string link = (_dir.path() / "Link.ttf").string();
    fs::create_symlink(_font, link);
    NPath other(link);
    ASSERT_EQ(fonts.AddFile(other, again, againStyle), 0);
    EXPECT_EQ(fonts.Cache().size(), 2u);
    EXPECT_NE(fonts.FontMap(), nullptr);
    EXPECT_EQ(fonts.FontMap(), fonts.FontMap());
}

TEST_F(Fonts, ATextFileIsRefusedAndNotKept)
{
    _dir.write("notes.ttf", "not a font at all");
    const std::string notes = (_dir.path() / "notes.ttf").string();
    riptest::TCapturedErrors errors;
    NRipFonts fonts;
    NPath path(notes);
    NString family, style;
    EXPECT_EQ(fonts.AddFile(path, family, style), -1);
    ASSERT_EQ(errors.texts.size(), 1u);
    EXPECT_EQ(errors.texts[0], notes);
    EXPECT_TRUE(fonts.Cache().empty());
    EXPECT_FALSE(Registered(notes));
}

TEST_F(Fonts, DisposingOfOneRegistryLeavesTheOthersFontsRendering)
{
    auto first = std::make_unique<NRipFonts>();
    NRipFonts second;
    NPath path(_font);
    NString family, style;
    ASSERT_EQ(first->AddFile(path, family, style), 0);
    ASSERT_EQ(second.AddFile(path, family, style), 0);
    first.reset();
    EXPECT_TRUE(Registered(_font)) << "the other registry still holds the file";

    VipsImage* out = vips_image_new();
    ASSERT_EQ(qel_text(out, "Still here", "DejaVu Sans 12", 0, 0, second.FontMap(), 72, 72), 0)
        << vips_error_buffer();
    EXPECT_GT(vips_image_get_width(out), 0);
    g_object_unref(out);
}

TEST_F(Fonts, TheLastRegistryGoneClearsTheApplicationFonts)
{
    {
        NRipFonts only;
        NPath path(_font);
        NString family, style;
        ASSERT_EQ(only.AddFile(path, family, style), 0);
        EXPECT_TRUE(Registered(_font));
    }
    EXPECT_FALSE(Registered(_font));
}

} // namespace

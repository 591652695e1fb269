// What the text, rule, code and gradient-label tests share: the engine
// bundle's default font made findable (and the copy it leaves in the
// temporary folder removed), a job with one object whose list is under test,
// plain images, and pixel comparison.
#pragma once

#include "ColorTransformTestSupport.h"

#include "NRipFonts.h"
#include "QelBundle.h"
#include "TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace texttest {

// The default font is copied into the temporary folder, which the tests of
// other processes share: each test process gets a temporary folder of its
// own, set before anything asks for it, and removed at exit.
inline const bool kOwnTemporaryFolder = [] {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/qel-text-tests-XXXXXX";
    if (!mkdtemp(pattern.data()))
        return false;
    static const std::string folder = pattern;
    setenv("TMPDIR", folder.c_str(), 1);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    return true;
}();

// The engine's default font found through its bundle; the copy made in the
// temporary folder is removed before and after, so each test starts alike.
class TFontFixture : public colourtest::THandleBalance {
protected:
    void SetUp() override
    {
        RemoveCopy();
        qelbundle::registerLoadedBundle(QEL_RIPENGINE_BUNDLE_DIR);
        THandleBalance::SetUp();
    }
    void TearDown() override
    {
        THandleBalance::TearDown();
        qelbundle::unregisterLoadedBundle(QEL_RIPENGINE_BUNDLE_DIR);
        RemoveCopy();
    }
    static void RemoveCopy()
    {
        std::error_code ignored;
        std::filesystem::remove(std::filesystem::path(NPath(NPath::Temp(), "qreFont.ttf").Data(4)), ignored);
    }
};

// A one-band 8-bit image of one value and interpretation.
inline QelVImage Plain(int width, int height, uint8_t value, int bands = 1,
                       VipsInterpretation type = VIPS_INTERPRETATION_B_W)
{
    const size_t n = size_t(width) * size_t(height) * size_t(bands);
    auto* pixels = static_cast<uint8_t*>(std::malloc(n));
    std::memset(pixels, value, n);
    QelVImage image(pixels, width, height, bands, vips::VImage::FMTUCHAR, 1);
    image.image()->Type = type;
    image.image()->Xres = image.image()->Yres = 72 / 25.4;
    return image;
}

// The pixels of an area of the image.
inline std::vector<uint8_t> Area(QelVImage image, int left, int top, int width, int height)
{
    return transformtest::Bytes(image.extract_area(left, top, width, height));
}

// The largest difference between two sample lists of the same length.
inline int MaxDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    EXPECT_EQ(a.size(), b.size());
    int most = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        most = std::max(most, std::abs(int(a[i]) - int(b[i])));
    return most;
}

inline std::string Attribute(NRipTransform& t, const char* name)
{
    NString value;
    return t.AttributeForKey(name, value, NRipBaseObject::kRefactored) ? value.Data(NString::kEncodingUTF8)
                                                                        : std::string();
}

inline NRipFonts& Fonts(colourtest::TColorJob& job)
{
    return *dynamic_cast<NRipFonts*>(job.object->FontsCenter());
}

} // namespace texttest

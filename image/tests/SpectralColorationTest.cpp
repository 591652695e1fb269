#include "InkTestSupport.h"
#include "TempDir.h"

#include "QelOperations.h"

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using inktest::MakeImage;
using inktest::RunAll;

namespace {

constexpr int kWaves = 36;
constexpr int k430 = 5; // 380 nm + 5 x 10

// A CGATS file of one ink over three backgrounds: sets 1 to 11 over the
// first background, 12 to 22 over the second, 23 to 33 over the third, each
// from full ink to none. `value(background, level, wave)` gives the
// reflectances, level 0 the bare background.
std::string ThreeBackgrounds(const std::function<double(int, int, int)>& value)
{
    std::ostringstream text;
    text << "CGATS.17\nNUMBER_OF_FIELDS " << 2 + kWaves << "\nBEGIN_DATA_FORMAT\nSAMPLE_ID SAMPLE_NAME";
    for (int l = 0; l < kWaves; ++l)
        text << " SPECTRAL_" << 380 + 10 * l;
    text << "\nEND_DATA_FORMAT\nNUMBER_OF_SETS 33\nBEGIN_DATA\n";
    for (int set = 0; set < 33; ++set) {
        text << set + 1 << " S" << set + 1;
        for (int l = 0; l < kWaves; ++l)
            text << ' ' << value(set / 11, 10 - set % 11, l);
        text << '\n';
    }
    text << "END_DATA\n";
    return text.str();
}

double Plain(int background, int level, int)
{
    const double bare[] = {0.8, 0.5, 0.2};
    return bare[background] * (1.0 - 0.07 * level);
}

std::vector<int16_t> Colour(const qeltest::TempDir& dir, const std::string& name, const std::string& cgats)
{
    const std::string path = dir.write(name, cgats);
    const std::vector<uint8_t> inks = {255, 200, 128, 40, 0};
    VipsImage* in = MakeImage(inks, 5, 1, 1, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_MULTIBAND);
    const char* files[] = {path.c_str()};
    const auto samples = RunAll<int16_t>(
        in, [&](VipsImage* image, VipsImage* out) { return qel_spcoloration(image, out, files, 1, 3, 0); });
    g_object_unref(in);
    return samples;
}

} // namespace

// The power law of an ink over three backgrounds divides by log(c0 / b0) of
// the bare second and third backgrounds. Where either is not positive, or
// where they are equal, the wavelength takes the plain branch, the same as a
// wavelength whose second and third series are 0 throughout.
TEST(SpectralColoration, BareBackgroundsWithoutAnExponentTakeThePlainBranch)
{
    qeltest::TempDir dir;
    const auto plainBranch =
        Colour(dir, "reference.cgats", ThreeBackgrounds([](int background, int level, int l) {
                   return l == k430 && background > 0 ? 0.0 : Plain(background, level, l);
               }));
    ASSERT_EQ(plainBranch.size(), 15u);
    EXPECT_NE(Colour(dir, "plain.cgats", ThreeBackgrounds(Plain)), plainBranch);

    struct Case {
        const char* name;
        double second, third; // the bare backgrounds at 430 nm
    };
    const Case cases[] = {{"both 0", 0, 0},
                          {"second 0", 0, 0.3},
                          {"third 0", 0.3, 0},
                          {"equal", 0.45, 0.45},
                          {"third negative", 0.5, -0.2}};
    for (const Case& c : cases) {
        const auto colour = Colour(dir, std::string(c.name) + ".cgats",
                                   ThreeBackgrounds([&](int background, int level, int l) {
                                       if (l == k430 && level == 0 && background > 0)
                                           return background == 1 ? c.second : c.third;
                                       return Plain(background, level, l);
                                   }));
        EXPECT_EQ(colour, plainBranch) << c.name;
    }
}

// The colour-space vocabularies, the worker-thread count, the default font
// and the conversion of image files.
#include "NRipUtils.h"

#include "NChecksum.h"
#include "NFile.h"
#include "QelBundle.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <vips/vips.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

// The two translations are inverse for the eleven named codes, and each has its own answer for the
// rest: -1 for a name, "UNDEFINED" for a code.
TEST(NRipUtilsSpaces, NamesAndCodes)
{
    const struct {
        const char* name;
        int32_t code;
    } rows[] = {{"MULTICHANNEL", 0}, {"GRAY", 1},    {"XYZ", 2},    {"LAB", 3},    {"CMYK", 4},   {"RGB", 6},
                {"sRGB", 10},        {"NCHA5", 14},  {"NCHA6", 15}, {"NCHA7", 16}, {"NCHA8", 17}};
    for (const auto& row : rows) {
        EXPECT_EQ(NRipUtils::_translateFromSpaceStr(NString(row.name)), row.code) << row.name;
        EXPECT_EQ(NRipUtils::_translateFromSpaceInt(row.code).Data(4), row.name) << row.code;
    }
    // Case counts; codes without a name.
    for (const char* other : {"srgb", "rgb", "Gray", "", "NCHA9"})
        EXPECT_EQ(NRipUtils::_translateFromSpaceStr(NString(other)), -1) << other;
    // These are the gaps between the named codes and one value beyond either end.
    for (int32_t code : {5, 7, 8, 9, 11, 12, 13, -1, 18})
        EXPECT_EQ(NRipUtils::_translateFromSpaceInt(code).Data(4), "UNDEFINED") << code;
}

// Unlike _translateFromSpaceStr, this lookup ignores case: "srgb" gives 10 here and -1 there. A
// partial name such as "cmy" does not match.
TEST(NRipUtilsSpaces, TicketNamesInAnyCase)
{
    const struct {
        const char* name;
        int32_t code;
    } rows[] = {{"cmyk", 4},         {"lab", 3},   {"ncha5", 14}, {"Ncha8", 17}, {"srgb", 10},
                {"SRGB", 10},        {"sRGB", 10}, {"rgb", 6},    {"Gray", 1},   {"xyz", 2},
                {"multichannel", 0}, {"", -1},     {"NCHA9", -1}, {"cmy", -1},   {"hsb", -1}};
    for (const auto& row : rows)
        EXPECT_EQ(NRipUtils::_translateFromTicketSpace(NString(row.name)), row.code) << row.name;
}

TEST(NRipUtilsSpaces, BandsAndInterpretations)
{
    // For codes 14 to 17 the count is the code less 9, so 14 gives 5 and 17 gives 8. Codes 5, 12
    // and 13 have a count although they have no name. 0 is the answer both for code 0 and for
    // unknown codes, so it does not tell them apart.
    const int32_t bands[][2] = {{0, 0},  {1, 1},  {2, 3},  {3, 3},  {4, 4},  {5, 4},  {6, 3},  {12, 3}, {13, 1},
                                {14, 5}, {15, 6}, {16, 7}, {17, 8}, {18, 0}, {-1, 0}};
    for (const auto& row : bands)
        EXPECT_EQ(NRipUtils::_bandsBySpaceInt(row[0]), row[1]) << row[0];

    // The right-hand numbers are libvips interpretations, for example 13 for Lab and 22 for sRGB.
    // The four NCHA codes fall back to 0, multiband; -1 marks a code without a counterpart.
    const int32_t vips[][2] = {{0, 0},   {1, 1},   {2, 12},  {3, 13},  {4, 15}, {6, 17}, {10, 22},
                               {14, 0},  {15, 0},  {16, 0},  {17, 0},  {5, -1}, {7, -1}, {18, -1}};
    for (const auto& row : vips)
        EXPECT_EQ(NRipUtils::_vipsSpaceFromSpaceInt(row[0]), row[1]) << row[0];

    // Several interpretations share one result (17, 22 and 25 all give 0), so this mapping cannot
    // be reversed. 0 is a real answer here and only -1 means none.
    const int32_t cmm[][2] = {{1, 1},  {12, 11}, {13, 2}, {15, 4}, {16, 2}, {17, 0}, {20, 10},
                              {21, 2}, {22, 0},  {25, 0}, {26, 1}, {0, -1}, {27, -1}, {29, -1}};
    for (const auto& row : cmm)
        EXPECT_EQ(NRipUtils::_cmmSpaceFromVipsSpaceInt(row[0]), row[1]) << row[0];
}

TEST(NRipUtilsSpaces, SetsTheEngineThreads)
{
    // The thread count holds for the whole process, so the old value is kept and put back for the
    // tests that follow.
    const int before = vips_concurrency_get();
    NRipUtils::_setActiveThreads(3);
    EXPECT_EQ(vips_concurrency_get(), 3);
    NRipUtils::_setActiveThreads(before);
    EXPECT_EQ(vips_concurrency_get(), before);
}

namespace {

void WriteFile(const fs::path& path, const std::string& bytes)
{
    // The stream is a temporary: it is closed at the end of this statement, so the bytes are in
    // the file before the caller goes on. An existing file is replaced.
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace

TEST(NRipUtilsFont, TemporaryCopyFirstThenLoadedBundles)
{
    const NPath target(NPath::Temp(), "qreFont.ttf");
    const std::string file = target.Data(4);
    // A copy left by an earlier run would be answered at once and hide the case without a bundle.
    fs::remove(file);

    // No bundle has the face: nothing.
    EXPECT_TRUE(NRipUtils::_getDefaultFontPath().Empty());

    qeltest::TempDir dir;
    const fs::path bundle = dir.path() / "Face.bundle";
    fs::create_directories(bundle / "Contents" / "Resources");
    WriteFile(bundle / "Contents" / "Resources" / "HelveticaLight.ttf", "face bytes");
    // Once the bundle is registered, the call finds the face in it, copies it to the temporary
    // path and answers that path, not the one inside the bundle.
    qelbundle::registerLoadedBundle(bundle);
    EXPECT_EQ(NRipUtils::_getDefaultFontPath().Data(4), file);
    EXPECT_EQ(qeltest::TempDir::read(file), "face bytes");

    // A copy already there is answered without looking at the bundles.
    WriteFile(file, "kept");
    EXPECT_EQ(NRipUtils::_getDefaultFontPath().Data(4), file);
    EXPECT_EQ(qeltest::TempDir::read(file), "kept");
    // The bundle and the copy both have to go, or the next step would be answered by the file
    // already there.
    qelbundle::unregisterLoadedBundle(bundle);
    fs::remove(file);

    // The engine's own bundle ships the face.
    qelbundle::registerLoadedBundle(QEL_RIPENGINE_BUNDLE_DIR);
    EXPECT_EQ(NRipUtils::_getDefaultFontPath().Data(4), file);
    // Here Resources lies directly below the registered directory, not below Contents as in the
    // bundle made above.
    EXPECT_EQ(fs::file_size(file), fs::file_size(fs::path(QEL_RIPENGINE_BUNDLE_DIR) / "Resources" / "HelveticaLight.ttf"));
    qelbundle::unregisterLoadedBundle(QEL_RIPENGINE_BUNDLE_DIR);
    fs::remove(file);
}

namespace {

// A small RGB PNG at the path.
void WritePng(const std::string& path)
{
    VipsImage* image = nullptr;
    // The ASSERTs leave only this helper, not the test that called it.
    ASSERT_EQ(vips_black(&image, 4, 3, "bands", 3, nullptr), 0);
    VipsImage* rgb = nullptr;
    ASSERT_EQ(vips_cast_uchar(image, &rgb, nullptr), 0);
    ASSERT_EQ(vips_pngsave(rgb, path.c_str(), nullptr), 0);
    g_object_unref(rgb);
    g_object_unref(image);
}

// Builds the expected sum apart from the code under test: the file name without its directory,
// "+", the stamp and the options, the last two with nothing between them. It depends on the
// modification time, so the file must not be written again between this call and the conversion.
std::string ExpectedSum(const NPath& file, const std::string& options)
{
    const int64_t stamp = NFile(file).GetLastModified().value * 10 + 0x01B21DD213814000LL;
    NChecksum crc;
    crc.Update(file.GetFileName().Data(4) + "+" + std::to_string(stamp) + options);
    // The sum is written as a signed 32-bit number, so the target's name may contain a minus sign.
    return std::to_string(int32_t(crc.Checksum()));
}

} // namespace

TEST(NRipUtilsConvert, NamesByStampAndNeverReusesATarget)
{
    qeltest::TempDir dir;
    // A ':' in the path belongs to the name: it is never read as options.
    // Nor is the UTF-8 name ever transcoded.
    const std::string source = dir / "motif \xC3\xA9:a.png";
    WritePng(source);
    const NPath file(source, 4);
    const std::string sum = ExpectedSum(file, "");

    const NPath first = NRipUtils::_convertTo(file, NString("vips"), NString(""), NString(""));
    // The format "vips" gives the suffix ".v", and the sum follows the stem after an underscore.
    EXPECT_EQ(first.Data(4), NPath(NPath::Temp(), "motif \xC3\xA9:a_" + sum + ".v").Data(4));
    ASSERT_TRUE(fs::exists(first.Data(4)));
    VipsImage* back = vips_image_new_from_file(first.Data(4).c_str(), nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(vips_image_get_width(back), 4);
    g_object_unref(back);

    // The same call again: the first target exists, so "_0" is put in front of the sum and the
    // first file stays as it is.
    const NPath second = NRipUtils::_convertTo(file, NString("vips"), NString(""), NString(""));
    EXPECT_EQ(second.Data(4), NPath(NPath::Temp(), "motif \xC3\xA9:a_0_" + sum + ".v").Data(4));
    EXPECT_TRUE(fs::exists(second.Data(4)));
    // The targets lie in the system's temporary directory and not in dir, so the test removes them
    // itself.
    fs::remove(first.Data(4));
    fs::remove(second.Data(4));
}

TEST(NRipUtilsConvert, OptionsEnterTheSumAndAFormatNobodyWritesGivesNothing)
{
    qeltest::TempDir dir;
    const std::string source = dir / "plain.png";
    WritePng(source);
    const NPath file(source, 4);
    // The options change the sum, so the same source saved with other options gets another name.
    const NPath tif = NRipUtils::_convertTo(file, NString("tif"), NString(""), NString("compression=lzw"));
    EXPECT_EQ(tif.Data(4), NPath(NPath::Temp(), "plain_" + ExpectedSum(file, "compression=lzw") + ".tif").Data(4));
    EXPECT_TRUE(fs::exists(tif.Data(4)));
    fs::remove(tif.Data(4));

    EXPECT_TRUE(NRipUtils::_convertTo(file, NString("nosuchformat"), NString(""), NString("")).Empty());

    // A file that does not load still answers its target, where nothing is.
    const std::string broken = dir.write("broken.png", "not a png");
    // The path comes back even though the conversion failed, so a caller has to check that the
    // file exists. An empty path is the answer for an unknown format only in the case above.
    const NPath none = NRipUtils::_convertTo(NPath(broken, 4), NString("v"), NString(""), NString(""));
    EXPECT_FALSE(none.Empty());
    EXPECT_FALSE(fs::exists(none.Data(4)));
}

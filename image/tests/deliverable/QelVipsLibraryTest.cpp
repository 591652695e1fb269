// The image framework as a caller outside it sees it: only the qelVips
// shared library is linked, so every class and function used here must be
// exported, and its errors must be catchable across the library boundary.

#include "QelOperations.h"
#include "QelRegion.h"
#include "QelText.h"
#include "QelVImage.h"
#include "QelVips.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <vector>

namespace {

// Starts the image framework once before the first test and ends it after the last, so the tests
// can use images, regions and text without any setup of their own. One test opens the library by
// path and looks up its plain functions by name; the others go through QelVImage and the qel_
// functions that the program links. Image results are checked as raw bytes or sizes, and failures
// as a vips::VError plus the text in libvips' error buffer, which a test clears once it has
// provoked an error.
class World : public ::testing::Environment {
public:
    void SetUp() override { QelVips::InitWorld(1024, 0x20000000, 0); }
    void TearDown() override
    {
        // The framework ends while libvips is still running; vips_shutdown has to come last.
        QelVips::Terminate();
        vips_shutdown();
    }
};
// The variable exists only so that the call runs during static initialisation, before the tests
// start. GoogleTest takes ownership of the object and deletes it.
const auto* const kWorld = ::testing::AddGlobalTestEnvironment(new World);

TEST(QelVipsLibrary, ExportsTheUtilityFunctionsButTheTextConversions)
{
    const char* exported[] = {"qelUT_IsFileAvailable",
                              "qelUT_IsFile",
                              "qelUT_Path_CStr",
                              "qelUT_EventCreate",
                              "qelUT_EventWait",
                              "qelUT_EventSet",
                              "qelUT_EventReset",
                              "qelUT_EventDestroy",
                              "qelUT_ThreadCreate",
                              "qelUT_ThreadSetData",
                              "qelUT_ThreadGetData",
                              "qelUT_ThreadStart",
                              "qelUT_ThreadDestroy",
                              "qelUT_CreateHotFolder",
                              "qelUT_CreateHotFolderEx",
                              "qelUT_ActivateHotFolder",
                              "qelUT_DisposeHotFolder",
                              "qelUT_DeleteFileFromHotFolder",
                              "qelUT_GetCRC",
                              "qelUT_GetCRCEx",
                              "qelUT_GetFileInfo",
                              "qelUT_CreateLogEx",
                              "qelUT_CreateLog",
                              "qelUT_LogMessage",
                              "qelUT_DeleteLog",
                              "qelUT_GetCurrentLog",
                              "qelUT_NamedEventCreate",
                              "qelUT_NamedEventSet",
                              "qelUT_NamedEventWait",
                              "qelUT_NamedEventDestroy",
                              "qelUT_SharedMemoryCreate",
                              "qelUT_SharedMemoryBeginData",
                              "qelUT_SharedMemoryEndData",
                              "qelUT_SharedMemoryDestroy"};
    // Ties the list to its length, so an entry added or lost by accident stops the build.
    static_assert(std::size(exported) == 34);
    // RTLD_NOW resolves the functions at once, so an unresolved one fails here and not at its
    // first call.
    void* library = dlopen(QEL_VIPS_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    for (const char* name : exported)
        EXPECT_NE(dlsym(library, name), nullptr) << name;
    // These names must not be found. dlsym on a handle also searches the libraries it depends on,
    // so they must not turn up there either.
    for (const char* name : {"qelUT_NotifyFn", "qelUT_ToUTF8", "qelUT_ToUTF16"})
        EXPECT_EQ(dlsym(library, name), nullptr) << name;
    // The functions work through the library: a checksum of known text.
    using Crc = void (*)(const char*, uint64_t*);
    // dlsym gives an untyped pointer, so the compiler cannot check this signature against the real
    // function.
    auto crc = reinterpret_cast<Crc>(dlsym(library, "qelUT_GetCRC"));
    ASSERT_NE(crc, nullptr);
    uint64_t value = 0;
    crc("123456789", &value);
    // The well-known CRC-32 check value for these nine digits. All 64 bits are compared, so the
    // upper half must be zero.
    EXPECT_EQ(value, 0xCBF43926u);
    // Must follow the last use of crc, which points into the library.
    dlclose(library);
}

TEST(QelVipsLibrary, MakesConvertsAndReadsImages)
{
    QelVImage any;
    QelVImage labs = any.qelWhite(13, 8, 4, 3, 1, 1, 16);
    QelVImage labq = labs.qelLabS2LabQ().write();
    // Called without a buffer, copy2mem returns the size needed; the second call fills it. LabQ
    // packs a pixel into four bytes, so 8 x 4 pixels take 128.
    std::vector<char> bytes(size_t(labq.copy2mem(nullptr, 0)));
    ASSERT_EQ(bytes.size(), 8u * 4 * 4);
    labq.copy2mem(bytes.data(), bytes.size());
    EXPECT_EQ(uint8_t(bytes[0]), 255);
    // White has the greatest lightness, 1023 in LabQ's ten bits. The upper eight give 255 in byte
    // 0, and the lower two sit at the top of byte 3: 3 * 64 = 192, with nothing added by a and b.
    EXPECT_EQ(uint8_t(bytes[3]), 192);

    // The region reads from labq's image, so it is freed before labq goes out of scope.
    VipsRegion* region = qel_region_create(labq.image());
    const VipsRect rect = {0, 0, 2, 2};
    EXPECT_EQ(qel_region_prepare(region, &rect), 0);
    qel_region_free(region);
}

TEST(QelVipsLibrary, ErrorsAreCaughtAcrossTheBoundary)
{
    QelVImage any;
    try {
        // The last argument is the depth, and 2 is not an accepted one; the calls elsewhere pass 8
        // or 16.
        any.qelWhiteBW(2, 2, 1, 1, 1, 2);
        FAIL() << "no exception";
    } catch (const vips::VError& e) {
        // The exception names only the operation and its code. The reason stands in the error
        // buffer.
        EXPECT_STREQ(e.what(), "qelWhiteBW result error: -1");
    }
    EXPECT_EQ(std::string(vips_error_buffer()), "qel_white:  incorrect depth\n");
    // The buffer collects messages until it is cleared, so leftovers would show up in later
    // checks.
    vips_error_clear();
    EXPECT_EQ(qel_version(1), 7);
}

TEST(QelVipsLibrary, ChannelOperationsAndTextAreExported)
{
    QelVImage any;
    QelVImage rgb = any.qelWhiteRgb(2, 1, 3, 1, 1, 8);
    // Inverting takes the first channel of white from 255 to 0, and the reversed order moves it to
    // the end, hence the 0 in byte 2.
    int order[] = {2, 1, 0};
    QelVImage swapped = rgb.qelInvert(0, 1).qelBandOrder(order, 3).write();
    std::vector<char> bytes(size_t(swapped.copy2mem(nullptr, 0)));
    swapped.copy2mem(bytes.data(), bytes.size());
    EXPECT_EQ(uint8_t(bytes[2]), 0);
    double coverage[3], ink[3];
    rgb.qelCoverage(coverage, ink, nullptr);
    // White carries no ink, so its coverage is exactly 0.
    EXPECT_EQ(coverage[0], 0.0);

    // The repeat library travels with the image framework.
    QelVImage tiled = rgb.qelRapport(0, 1, 1, 0, 0, 0, 0, 5, 3, 0, 0, 0);
    // The source is only 2 pixels wide, so a width of 5 shows that it was repeated.
    EXPECT_EQ(tiled.image()->Xsize, 5);

    void* map = qel_text_newfmap();
    EXPECT_NE(map, nullptr);
    // The bold tag is never closed, which makes the markup invalid.
    EXPECT_THROW(QelVImage::qelText("<b>", "Sans 10", 0, 0, 72, 72, map), vips::VError);
    vips_error_clear();
    // Takes the pointer's address so that it can set it to null as well. The map has to outlive
    // the qelText call above.
    qel_text_deletefmap(&map);
    EXPECT_EQ(map, nullptr);
}

} // namespace

// The library draws colour layouts by itself: a caller registers nothing.
TEST(QelVipsLibrary, DrawsColourLayoutsWithoutRegistration)
{
    // Declared before document, so the pixel memory outlives the image made from it.
    std::vector<unsigned char> white(3, 255);
    QelVImage document(white.data(), 1, 1, 3, vips::VImage::FMTUCHAR);
    const std::string samples = QEL_SAMPLES_DIR;
    QelVImage card = document.qelColorLayout(0, 72, 1.0, 1, 0, 0, 0, "", "Card", -1,
                                             (samples + "/colorcard.xcm").c_str(),
                                             (samples + "/colorcard.lyt").c_str(), "", "", nullptr, nullptr);
    EXPECT_EQ(card.Bands(), 3);
    // The document is a single pixel, so a larger card can only come from the layout having been
    // drawn.
    EXPECT_GT(card.Xsize(), 1);
    EXPECT_GT(card.Ysize(), 1);
}

/*
 * Draws small colour cards through the layout operations and checks their pixels, image headers
 * and error texts. Each test writes a colorations file and a layout file into the fixture's folder
 * and hands both paths to sheet or mask. The images that come back are computed only when bytesOf
 * reads them, so bad input can surface either at the call or at that later read, and the tests
 * tell the two apart. The suite shares one libvips world and one set of registered layout
 * services, so a test that takes either down has to put it back.
 */
#include "CStRWGWorldPtr.h"
#include "NColorations.h"
#include "QelColorLayoutOps.h"
#include "QelLayoutOperations.h"
#include "QelOperations.h"
#include "QelVImage.h"
#include "QelVips.h"
#include "TempDir.h"
#include "UColorationsFile.h"
#include "Utf8Path.h"
#include "WColorLayout.h"
#include "WColorLayoutFilter.h"
#include "qelCMM.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// At 72 dots per inch one layout unit is one pixel. The colour field covers x 5 to 45 and y 5 to
// 25 of each 30 pixel body tile, so its centre lies at (25, 15) within the tile.
const char* kCard = "<HEADER WIDTH=\"100\" HEIGHT=\"20\" <TEXT STRING=\"Card\" TOP=\"2\" LEFT=\"2\" WIDTH=\"60\" "
                    "HEIGHT=\"14\" FONT_SIZE=\"10\">><BODY WIDTH=\"100\" HEIGHT=\"30\" <FILTERCOLOR NAME=\"Color\" "
                    "TOP=\"5\" LEFT=\"5\" WIDTH=\"40\" HEIGHT=\"20\">>";

// Builds one coloration with the given number of items, channels counted from 0. Each gradient
// runs from a solid colour at 0.00 to white at 255.00. Only the green part of the solid colour
// depends on the item, 20 * i, so item 2 starts at 200,40,40 and a tile drawn for the wrong item
// shows up in the pixels.
std::string colorations(const char* profile, int items)
{
    std::string text = std::string("<Colorations><Coloration Name=\"Card\">") + profile;
    for (int i = 0; i < items; ++i)
        text += "<ColorationItem ChannelNo=\"" + std::to_string(i) +
                "\" Method=\"Multiply\"><Gradient Space=\"RGB\" MaxIndex=\"255\">200," + std::to_string(20 * i) +
                ",40@0.00;255,255,255@255.00</Gradient></ColorationItem>";
    return text + "</Coloration></Colorations>";
}

const char* kRGB = "<ProfileInfo Alias=\"@sRGB\" Space=\"RGB\"/>";

// Renders the whole image and returns its raw bytes, so a sample of 16 bits takes two entries. A
// failure while drawing leaves here as a vips::VError.
std::vector<uint8_t> bytesOf(QelVImage image)
{
    QelVImage memory = image.write();
    // The first copy2mem call, with no buffer, only asks for the size; the second one fills the
    // buffer.
    std::vector<uint8_t> bytes(size_t(memory.copy2mem(nullptr, 0)));
    memory.copy2mem(reinterpret_cast<char*>(bytes.data()), bytes.size());
    return bytes;
}

class ColorLayoutOperations : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        QelVips::InitWorld(1024, 0x20000000, 0);
        qel_RegisterLayoutServices();
    }
    static void TearDownTestSuite() { QelVips::Terminate(); }

    // Draws the sheet for every item of the file. The default of 72 dots per inch keeps layout
    // units equal to pixels, which the pixel positions in the tests rely on.
    QelVImage sheet(const std::string& xcm, const std::string& lyt, double resolution = 72)
    {
        return document.qelColorLayout(0, resolution, 1.0, 1, 0, 0, 0, "", "Doc", -1,
                                       qeltest::Utf8Marked(xcm).c_str(), lyt.c_str(), "", "", nullptr,
                                       nullptr);
    }
    QelVImage mask(const std::string& xcm, const std::string& lyt)
    {
        return document.qelMaskLayout(72, 1.0, 1, 0, 0, 0, "", "Doc", -1, qeltest::Utf8Marked(xcm).c_str(),
                                      lyt.c_str(), "", "");
    }

    qeltest::TempDir dir;
    std::vector<unsigned char> white = std::vector<unsigned char>(3, 255);
    // Has to stay below white: members are initialised in the order of declaration and this one
    // takes the data pointer of white. Destruction runs the other way round, so the buffer
    // outlives the image.
    QelVImage document{white.data(), 1, 1, 3, vips::VImage::FMTUCHAR};
};

// Returns the message of a vips::VError, or an empty string if nothing was thrown. Exceptions of
// other types pass through and fail the test.
std::string errorOf(const std::function<void()>& run)
{
    try {
        run();
    } catch (const vips::VError& error) {
        return error.what();
    }
    return "";
}

} // namespace

TEST_F(ColorLayoutOperations, RendersTheSheetTileByTile)
{
    const std::string xcm = dir.write("card.xcm", colorations(kRGB, 3));
    const std::string lyt = dir.write("card.lyt", kCard);
    QelVImage card = sheet(xcm, lyt, 300);
    // 300 dots per inch, in single precision.
    EXPECT_EQ(card.Xres(), double(300.0f / 25.4f));
    // libvips keeps resolution in pixels per millimetre, hence the division by 25.4, which gives
    // about 11.81. The comparison is exact, so the expected value has to be computed in float
    // first and widened afterwards.
    EXPECT_EQ(card.Yres(), double(300.0f / 25.4f));
    EXPECT_EQ(card.Bands(), 3);
    // Integer arithmetic gives 30000 / 72 = 416, and one more makes 417; the exact width would be
    // 416.67, so the last partial pixel is kept.
    EXPECT_EQ(card.Xsize(), 100 * 300 / 72 + 1);
    EXPECT_EQ(card.Type(), int(VIPS_INTERPRETATION_RGB));
    int checksum = 0;
    // A return of 0 says that the field exists as an integer. Its value is not checked.
    EXPECT_EQ(vips_image_get_int(card.image(), "qel-icc-checksum", &checksum), 0);

    QelVImage small = sheet(xcm, lyt);
    ASSERT_EQ(small.Xsize(), 100);
    // One header of 20 rows and three body tiles of 30 rows, stacked downwards, make 110 rows.
    ASSERT_EQ(small.Ysize(), 20 + 3 * 30);
    const std::vector<uint8_t> pixels = bytesOf(small);
    auto at = [&](int x, int y) {
        // Pixels are interleaved, three bytes each, in rows of 100. For (25, 35), the centre of
        // the first field, the index is (3500 + 25) * 3 = 10575. The sizes asserted above keep it
        // in range.
        const size_t i = (size_t(y) * 100 + size_t(x)) * 3;
        return std::vector<int>{pixels[i], pixels[i + 1], pixels[i + 2]};
    };
    for (int item = 0; item < 3; ++item) {
        const std::vector<int> colour = at(25, 20 + 30 * item + 15);
        EXPECT_NEAR(colour[0], 200, 1) << item;
        EXPECT_NEAR(colour[1], 20 * item, 1) << item;
        EXPECT_NEAR(colour[2], 40, 1) << item;
    }
    // Row 50 is the first row of the second tile and x 90 lies right of the colour field, so the
    // bare sheet shows here.
    EXPECT_EQ(at(90, 50), (std::vector<int>{255, 255, 255}));

    // The sheet keeps the document it shows: drawn after the caller let it
    // go, it still reads its properties.
    QelVImage later = sheet(xcm, lyt);
    // Nothing has read pixels from the new sheet yet; its drawing starts in bytesOf on the next
    // line, after the fixture has given up its handle.
    document = QelVImage();
    EXPECT_EQ(bytesOf(later), pixels);
}

TEST_F(ColorLayoutOperations, SheetsTakeTheSpaceOfTheColorationsProfile)
{
    const std::string lyt = dir.write("card.lyt", kCard);
    struct Case {
        const char* profile;
        int bands;
        VipsInterpretation type;
    } cases[] = {{kRGB, 3, VIPS_INTERPRETATION_RGB},
                 {"<ProfileInfo Alias=\"@EuroscaleCoated\" Space=\"CMYK\"/>", 4, VIPS_INTERPRETATION_CMYK},
                 {"<ProfileInfo Alias=\"@CIELAB\" Space=\"Lab\"/>", 3, VIPS_INTERPRETATION_LAB}};
    for (const Case& c : cases) {
        // The same file name is written again for each profile, so the sheet has to read the file
        // anew on every call.
        const std::string xcm = dir.write("card.xcm", colorations(c.profile, 2));
        QelVImage card = sheet(xcm, lyt);
        EXPECT_EQ(card.Bands(), c.bands) << c.profile;
        EXPECT_EQ(card.Type(), int(c.type)) << c.profile;
        EXPECT_EQ(card.BandFmt(), vips::VImage::FMTUCHAR);
        // Two items give 20 + 2 * 30 = 80 rows of 100 pixels: 24000 bytes with three bands, 32000
        // with four.
        EXPECT_EQ(bytesOf(card).size(), size_t(100) * (20 + 2 * 30) * size_t(c.bands));
    }
}

TEST_F(ColorLayoutOperations, FilesThatDoNotLoadFailBeforeAnyOutput)
{
    const std::string xcm = dir.write("card.xcm", colorations(kRGB, 3));
    const std::string lyt = dir.write("card.lyt", kCard);
    const std::string missing = dir / "missing.xcm";
    // The lambdas drop the image without reading a pixel, so the message can only come from the
    // call itself.
    EXPECT_EQ(errorOf([&] { sheet(missing, lyt); }), "qelColorLayout result error: -1");
    EXPECT_EQ(errorOf([&] { mask(missing, lyt); }), "qelMaskLayout result error: -1");
    // A layout that does not load is empty, so the sheet has no size.
    EXPECT_EQ(errorOf([&] { sheet(xcm, dir / "missing.lyt"); }), "qelColorLayout result error: -1");
    // A coloration of another space than RGB, CMYK or Lab.
    const std::string gray = dir.write("gray.xcm", colorations("<ProfileInfo Alias=\"@Gray\" Space=\"Gray\"/>", 2));
    EXPECT_EQ(errorOf([&] { sheet(gray, lyt); }), "qelColorLayout result error: -1");
}

TEST_F(ColorLayoutOperations, MasksHaveABandPerItem)
{
    const std::string xcm = dir.write("card.xcm", colorations(kRGB, 5));
    const std::string lyt = dir.write("card.lyt", kCard);
    QelVImage planes = mask(xcm, lyt);
    EXPECT_EQ(planes.Bands(), 5);
    EXPECT_EQ(planes.Type(), int(VIPS_INTERPRETATION_MULTIBAND));
    // The type of a field that is absent is 0, so this holds when the mask carries no checksum,
    // unlike the sheets.
    EXPECT_NE(vips_image_get_typeof(planes.image(), "qel-icc-checksum"), G_TYPE_INT);
    // Without an ink setting every item is hidden from the mask.
    const std::vector<uint8_t> bytes = bytesOf(planes);
    EXPECT_EQ(bytes, std::vector<uint8_t>(bytes.size(), 255));
}

// Goes through the steps by hand: load the layout, give the filter its layout and coloration, let
// it work out its parameters, then draw with the results. The drawing calls take mode, width and
// height from the parameter step, so it has to come before them.
TEST_F(ColorLayoutOperations, PreparedFiltersDrawAndReportFailures)
{
    const std::string xcm = dir.write("card.xcm", colorations(kRGB, 2));
    const std::string lyt = dir.write("card.lyt", kCard);
    WColorLayout* layout = qel_InitColorLayout();
    ASSERT_EQ(qel_LoadLYTColorLayout(layout, lyt.c_str()), 0);
    auto all =
        UColorationsFile::Load(qeltest::Utf8Marked(xcm).c_str(), -1, nullptr, nullptr, nullptr, nullptr, 0);
    ASSERT_TRUE(all);
    WColorLayoutFilter* prepared = qel_InitColorLayoutFilter();
    ASSERT_EQ(qel_SetLayoutColorLayoutFilter(prepared, qel_GetColorLayout(layout)), 0);
    ASSERT_EQ(qel_SetColorationColorLayoutFilter(prepared, all->GetAt(0)), 0);
    // These go in by address. Factor, resolution and the four flags start with the settings sheet
    // uses; the sizes, the mode and the profile are read back after the call and passed on to the
    // drawing.
    double factor = 1, resolution = 72;
    int header = 1, horizontal = 0, active = 0, hide = 0, width = 0, height = 0, count = 0;
    int16_t mode = -1;
    void* profile = nullptr;
    unsigned long size = 0;
    ASSERT_EQ(qel_DoParametersColorLayoutFilter(prepared, 0, 0, &factor, &resolution, &header, &horizontal,
                                                &active, &hide, &mode, &width, &height, &count, &profile, &size),
              0);
    QelVImage drawn = document.qelColorLayout(prepared, profile, int(size), mode, width, height, 8, 72.0, nullptr,
                                              nullptr);
    // The prepared filter and the call that takes file names have to give the same bytes.
    EXPECT_EQ(bytesOf(drawn), bytesOf(sheet(xcm, lyt)));
    int checksum = 0;
    EXPECT_EQ(vips_image_get_int(drawn.image(), "qel-icc-checksum", &checksum), 0);
    // The same filter again, now with 16 bits and no profile. Without a profile the image gets no
    // checksum field.
    QelVImage wide = document.qelColorLayout(prepared, nullptr, 0, mode, width, height, 16, 72.0, nullptr, nullptr);
    EXPECT_EQ(wide.BandFmt(), vips::VImage::FMTUSHORT);
    const std::vector<uint8_t> samples = bytesOf(wide);
    uint16_t first;
    // The bytes are copied into a 16 bit variable, not read through a cast pointer, which would
    // break the aliasing rules. The top left sample is white at full range, 65535 and not 255.
    std::memcpy(&first, samples.data(), 2);
    EXPECT_EQ(first, 65535);
    EXPECT_NE(vips_image_get_typeof(wide.image(), "qel-icc-checksum"), G_TYPE_INT);

    WColorLayoutFilter* unprepared = qel_InitColorLayoutFilter();
    // The depth of 12 bits is what fails here, because the same filter and mode are accepted with
    // 16 bits further down. The next call has an accepted depth, and fails with mode 5.
    EXPECT_EQ(errorOf([&] { document.qelColorLayout(unprepared, nullptr, 0, 3, 10, 10, 12, 72.0, nullptr, nullptr); }),
              "qelColorLayout result error: -1");
    EXPECT_EQ(errorOf([&] { document.qelColorLayout(unprepared, nullptr, 0, 5, 10, 10, 8, 72.0, nullptr, nullptr); }),
              "qelColorLayout result error: -1");
    // A filter without layout fails every tile, and the computation fails
    // with it instead of giving a blank sheet.
    QelVImage failing = document.qelColorLayout(unprepared, nullptr, 0, 3, 10, 10, 16, 72.0, nullptr, nullptr);
    EXPECT_EQ(failing.BandFmt(), vips::VImage::FMTUSHORT);
    EXPECT_THROW(bytesOf(failing), vips::VError);
    qel_EndColorLayoutFilter(unprepared);
    // The images draw through the filter, so their handles are emptied before the filter ends, and
    // the layout given to the filter ends last.
    drawn = QelVImage();
    wide = QelVImage();
    qel_EndColorLayoutFilter(prepared);
    qel_EndColorLayout(layout);
}

TEST_F(ColorLayoutOperations, RegistrationGivesTheGlobalsAnImageReader)
{
    EXPECT_NE(CStRWGWorldPtr::sStRWGWorldPtr, nullptr);
    NOffscreen* offscreen = nullptr;
    int32_t h = 0, v = 0;
    // The registered reader answers for files: a missing one is not found
    // (the base reader would say "not supported").
    EXPECT_EQ(CStRWGWorldPtr::ReadAsGW(qeltest::Utf8Marked(dir / "none.tif").c_str(), &offscreen, &h, &v),
              -43);
    // Globals made afterwards get a reader of their own; it goes with them.
    QelVips::Terminate();
    // Ending the world also clears the global pointer, so it does not dangle between two worlds.
    EXPECT_EQ(CStRWGWorldPtr::sStRWGWorldPtr, nullptr);
    // The world is started again at once, since the end of the suite terminates it once more.
    QelVips::InitWorld(1024, 0x20000000, 0);
    EXPECT_NE(CStRWGWorldPtr::sStRWGWorldPtr, nullptr);
    // With no operations registered, the call returns -1 even though it is given null images.
    qel_SetLayoutOperations(nullptr);
    EXPECT_EQ(qel_colorlayout(nullptr, nullptr, 0, 72, 1, 1, 0, 0, 0, "", "", -1, "", "", "", "", nullptr,
                              nullptr, nullptr),
              -1);
    // The registration is shared by the whole process; tests that run after this one need it back.
    qel_RegisterLayoutServices();
}

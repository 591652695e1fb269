// The simulation driver: model loads from files and resources, the
// parameter records turned into filter data, and the tone tables and group
// colours.
#include "ImageTestSupport.h"
#include "TempDir.h"
#include "WLumetraDriver.h"
#include "WPSRsrcController.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <vector>
#include <string>

namespace {

// The types spelled out as bytes, first character highest: 'XLM ' with its trailing space, 'ISPn'
// and '8BIM'.
constexpr long kXLM = 0x584C4D20, kISPn = 0x4953506E, k8BIM = 0x3842494D;

// Builds a 40 x 30 model at resolution 72 whose panels are named p0, p1 and so on. The model grid
// runs from 2 to 18 and the texture grid from 0 to 16 both ways, so the two differ by a shift of
// 2. The extra attributes go into every panel.
std::string ModelText(int panels, const std::string& extra = "")
{
    std::string text = R"(<LumetraModel Resolution="72" SizeX="40" SizeY="30">)";
    for (int k = 0; k < panels; ++k)
        text += R"(<Panel Name="p)" + std::to_string(k) + R"(" Light="0" )" + extra +
                R"(><ModelGrid><Grid Rows="2" Columns="2">2,2;18,2;2,18;18,18</Grid></ModelGrid>)"
                R"(<TextureGrid><Grid Rows="2" Columns="2">0,0;16,0;0,16;16,16</Grid></TextureGrid></Panel>)";
    return text + "</LumetraModel>";
}

void Write(const std::string& path, const std::string& text)
{
    // The stream is a temporary, so the file is flushed and closed before the caller loads it.
    std::ofstream(path, std::ios::binary) << text;
}

// The id picks the panel the record is for. Fields not set here are zero, and tests fill in what
// they need.
lmTxtrPrms Record(int id, int mode)
{
    lmTxtrPrms r{};
    r.id = id;
    r.mode = mode;
    r.scale = 1;
    return r;
}

// A fresh image of zeros (not one of libvips' cached results, whose
// resources would be shared).
VipsImage* Blank(int bands, VipsInterpretation type, double dpi = 72)
{
    const std::vector<uint8_t> zeros(size_t(40) * 30 * size_t(bands), 0);
    VipsImage* image = vips_image_new_from_memory_copy(zeros.data(), zeros.size(), 40, 30, bands, VIPS_FORMAT_UCHAR);
    image->Type = type;
    // libvips keeps resolution in pixels per millimetre, so dots per inch are divided by 25.4.
    image->Xres = image->Yres = dpi / 25.4;
    return image;
}

} // namespace

// Rewrites the file with a different number of panels between loads, so that the count tells
// whether the file was read again.
TEST(SimulationDriver, LoadsFilesOnceAndForgetsAfterOtherLoads)
{
    qeltest::TempDir dir;
    const std::string path = dir / "model.XLM", other = dir / "model.xml";
    Write(path, ModelText(2));
    Write(other, ModelText(1));
    WLumetraData data;
    // The extension decides and its case does not matter: .xml is refused with -43 although the
    // text is a good model, while .XLM loads.
    EXPECT_EQ(data.LoadFile(other.c_str()), -43);
    EXPECT_EQ(data.CountPanels(), 0);
    // The extension fits but there is no such file, which gives -36.
    EXPECT_EQ(data.LoadFile((dir / "none.xlm").c_str()), -36);
    EXPECT_EQ(data.LoadFile(path.c_str()), 0);
    EXPECT_EQ(data.CountPanels(), 2);
    // The same path again is not read again.
    Write(path, ModelText(3));
    EXPECT_EQ(data.LoadFile(path.c_str()), 0);
    EXPECT_EQ(data.CountPanels(), 2);
    // A failed load forgets it: the file is read again, not reported loaded
    // over an empty model.
    EXPECT_EQ(data.LoadFile(other.c_str()), -43);
    EXPECT_EQ(data.LoadFile(path.c_str()), 0);
    EXPECT_EQ(data.CountPanels(), 3);
    // So does a load from resources.
    VipsImage* image = Blank(3, VIPS_INTERPRETATION_sRGB);
    // The blank image carries no model, yet the load returns 0 and the remembered path is dropped
    // all the same.
    EXPECT_EQ(data.LoadRsrc(image, 0, 0, 0), 0);
    Write(path, ModelText(1));
    EXPECT_EQ(data.LoadFile(path.c_str()), 0);
    EXPECT_EQ(data.CountPanels(), 1);
    g_object_unref(image);
}

// Runs one data object through several images, so each load must also clear what the one before
// left.
TEST(SimulationDriver, LoadsModelsFromResources)
{
    // The 'XLM ' text, with masks and shadows bound through the channel names.
    VipsImage* image = Blank(6, VIPS_INTERPRETATION_sRGB, 150);
    {
        WPSRsrcController resources(image);
        const std::string text = ModelText(2, R"(MaskName="cut" ShadowsName="shade")");
        ASSERT_EQ(resources.AddResource(kXLM, 1, text.size(), const_cast<char*>(text.data())), 0);
        // Three names with their length bytes, 6 + 4 + 6 = 16. The literals are split because a
        // and c are hexadecimal digits, which the escape before them would swallow.
        const std::string names = std::string("\x05" "alpha" "\x03" "cut" "\x05" "shade", 16);
        ASSERT_EQ(resources.AddResource(k8BIM, 1006, names.size(), const_cast<char*>(names.data())), 0);
    }
    WLumetraData data;
    EXPECT_EQ(data.LoadRsrc(image, 0, 0, 0), 0);
    ASSERT_EQ(data.CountPanels(), 2);
    // Bands 0 to 2 are the colours, so the names stand for bands 3, 4 and 5: cut is 4 and shade is
    // 5.
    EXPECT_EQ(data.GetModel()->GetAt(1)->MaskNo(), 4);
    EXPECT_EQ(data.GetModel()->GetAt(1)->ShadowsNo(), 5);
    EXPECT_EQ(data.GetModel()->GetResolution(), 72); // the text's own
    g_object_unref(image);

    // Broken text: -1 and no panels.
    image = Blank(3, VIPS_INTERPRETATION_sRGB);
    {
        WPSRsrcController resources(image);
        ASSERT_EQ(resources.AddResource(kXLM, 1, 13, const_cast<char*>("<LumetraModel")), 0);
    }
    EXPECT_EQ(data.LoadRsrc(image, 0, 0, 0), -1);
    // The two panels of the load before are gone, not kept as a fallback.
    EXPECT_EQ(data.CountPanels(), 0);
    g_object_unref(image);

    // Older panel records: one a resource, the resolution and size given or
    // the image's.
    image = Blank(3, VIPS_INTERPRETATION_sRGB, 150);
    {
        WPSRsrcController resources(image);
        std::string record(1 + 3 * 64, '\0');
        record[0] = 9; // an unknown version: default panel
        ASSERT_EQ(resources.AddResource(kISPn, 1, record.size(), record.data()), 0);
        ASSERT_EQ(resources.AddResource(kISPn, 2, record.size(), record.data()), 0);
    }
    EXPECT_EQ(data.LoadRsrc(image, 0, 0, 0), 0);
    EXPECT_EQ(data.CountPanels(), 2);
    // Compared with a tolerance, as the value has been divided by 25.4 and multiplied back.
    EXPECT_NEAR(data.GetModel()->GetResolution(), 150, 1e-6);
    EXPECT_EQ(data.GetModel()->GetOriginalSizeX(), 40);
    // Values other than zero replace the image's own: resolution 300 and a size of 20 x 10. The
    // zeros in the call before stood for the image's.
    EXPECT_EQ(data.LoadRsrc(image, 300, 20, 10), 0);
    EXPECT_EQ(data.GetModel()->GetResolution(), 300);
    EXPECT_EQ(data.GetModel()->GetOriginalSizeY(), 10);
    g_object_unref(image);
}

TEST(SimulationDriver, ToneTablesAndGroupColours)
{
    int64_t table[256];
    // With no adjustment the table maps each level to itself.
    qel_LumetraToneTable(0, 0, 0, table);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(table[i], i);
    qel_LumetraToneTable(0, 0, 100, table);
    // A third value of 100 doubles the levels. The result is not cut at 255, so code that uses the
    // table must expect larger entries.
    EXPECT_EQ(table[255], 510);
    EXPECT_EQ(table[100], 200);
    qel_LumetraToneTable(-50, 0, 0, table);
    // At -50 level 200 drops by 128 to 72, and level 127 ends at 0 and not below.
    EXPECT_EQ(table[127], 0);
    EXPECT_EQ(table[200], 72);
    qel_LumetraToneTable(0, 32, 0, table); // f = 2.32
    EXPECT_EQ(table[128], 128);
    // Levels spread around 128: 128 - 28 x 2.32 is about 63. Level 255 would reach about 422 and
    // is held at 255.
    EXPECT_EQ(table[100], 63);
    EXPECT_EQ(table[255], 255);

    // Group 7 repeats the colour of group 1, but group 6 does not repeat group 0. A negative
    // number takes group 0's yellow.
    struct Case {
        int group;
        uint8_t rgba[4];
    } cases[] = {{0, {255, 255, 0, 255}}, {1, {0, 255, 255, 255}}, {7, {0, 255, 255, 255}},
                 {3, {255, 128, 0, 255}}, {6, {0, 0, 255, 255}},   {-4, {255, 255, 0, 255}}};
    for (const Case& c : cases) {
        uint8_t colour[4];
        qel_LumetraGroupColor(c.group, colour);
        EXPECT_EQ(std::vector<uint8_t>(colour, colour + 4), std::vector<uint8_t>(c.rgba, c.rgba + 4)) << c.group;
    }
}

TEST(SimulationDriver, ParametersBecomeFilterData)
{
    qeltest::TempDir dir;
    const std::string path = dir / "m.xlm";
    // Each panel asks for mask band 5, which a four-band image lacks, a shadows band of -7 and a
    // negative group.
    Write(path, ModelText(3, R"(MaskIndex="5" ShadowsIndex="-7" GroupID="-2")"));
    WLumetraData data;
    ASSERT_EQ(data.LoadFile(path.c_str()), 0);
    WLumetraSimulation simulation;
    // The simulation works on the model that data owns. Declared first, data is destroyed last and
    // so outlives it.
    simulation.SetModel(data.GetModel());
    VipsImage* image = Blank(4, VIPS_INTERPRETATION_CMYK);
    // Panel 1 gets no record and stays inactive. Id 9 names no panel of the three, and the call
    // still succeeds.
    lmTxtrPrms records[] = {Record(0, 2), Record(2, 1), Record(9, 2)};
    records[0].space = 2;
    const uint8_t colour[4] = {0, 64, 255, 10};
    std::memcpy(records[0].color, colour, 4);
    records[1].rotation = 30;
    ASSERT_EQ(simulation.DoParameters(image, records, 3, 1, 0, 0, 0), 0);

    WLumetraSimulationPanel* fill = simulation.Panel(0);
    const TLumetraFilterData& d = *fill->filter.GetFilterDataAddr();
    // For a CMYK image the fill is inverted: 0, 64, 255, 10 becomes 255, 191, 0, 245.
    EXPECT_EQ(std::vector<uint8_t>(d.fillColor, d.fillColor + 4), (std::vector<uint8_t>{255, 191, 0, 245}));
    EXPECT_EQ(d.destinationChannels, 4);
    EXPECT_EQ(d.renderKind, 2);
    EXPECT_EQ(d.dither, 1);
    // A mask band beyond the image and a shadows band below the codes for
    // none count as none; a negative group takes group 0's colour.
    EXPECT_EQ(fill->maskBand, -1);
    EXPECT_EQ(fill->shadowsBand, -2);
    // The yellow of group 0 is 255, 255, 0, so its third byte is 0.
    EXPECT_EQ(d.checkerColorA[2], 0);
    EXPECT_EQ(simulation.Panel(1)->active, 0);
    EXPECT_EQ(simulation.Panel(2)->active, 1);
    // The record's rotation of 30 reaches the filter with its sign turned.
    EXPECT_DOUBLE_EQ(simulation.Panel(2)->filter.GetFilterDataAddr()->rotation, -30);
    // There is no panel 7. Each of the two calls has its own code for that and returns it although
    // the blocks are null.
    EXPECT_EQ(simulation.DoPrefilter(7, nullptr, nullptr, 3, 0, 0, 0, 0), -887);
    EXPECT_EQ(simulation.DoFilter(7, nullptr, nullptr), -888);
    // An inactive panel is no error: the call returns 0 with null blocks.
    EXPECT_EQ(simulation.DoPrefilter(1, nullptr, nullptr, 3, 0, 0, 0, 0), 0); // inactive

    // Blocks of different sizes: -1, nothing drawn.
    qelTypes::TImageRect a{}, b{};
    // One side is 4 long in the first block and 5 in the second.
    a.bounds = {0, 0, 4, 4};
    b.bounds = {10, 10, 14, 15};
    EXPECT_EQ(simulation.DoFilter(0, &a, &b), -1);

    // A checker preview and no shading.
    WLumetraSimulation preview;
    preview.SetModel(data.GetModel());
    // The checker flag wins over the record's own mode 2 and gives render kind 1; dithering is off
    // this time.
    ASSERT_EQ(preview.DoParameters(image, records, 1, 1, 0, 0, kLumetraChecker | kLumetraPoint), 0);
    EXPECT_EQ(preview.Panel(0)->filter.GetFilterDataAddr()->renderKind, 1);
    EXPECT_EQ(preview.Panel(0)->filter.GetFilterDataAddr()->dither, 0);
    g_object_unref(image);
}

TEST(SimulationDriver, RescalesTheModelToTheImage)
{
    qeltest::TempDir dir;
    const std::string path = dir / "m.xlm";
    Write(path, ModelText(1));
    WLumetraData data;
    ASSERT_EQ(data.LoadFile(path.c_str()), 0);
    WLumetraSimulation simulation;
    simulation.SetModel(data.GetModel());
    VipsImage* image = Blank(3, VIPS_INTERPRETATION_sRGB, 144);
    // No records are passed, and the model is rescaled all the same.
    ASSERT_EQ(simulation.DoParameters(image, nullptr, 0, 2, 3, 0, 0), 0);
    EXPECT_NEAR(data.GetModel()->GetResolution(), 144, 1e-9);
    // 40 x 30 at 72 is 80 x 60 at 144, snapped to the image's 40 x 30 only
    // within one pixel.
    EXPECT_EQ(data.GetModel()->GetOriginalSizeX(), 80);
    qelTypes::VRect r{};
    // Read through data, which shows that the rescaling changes the shared model in place.
    data.GetModel()->GetAt(0)->ModelGridAddr()->GridAddr()->RectGrid(&r);
    // The grid's edges 2 and 18 double to 4 and 36 and then move by the 3 passed to DoParameters.
    EXPECT_EQ(r.left, 4 + 3);
    EXPECT_EQ(r.right, 36 + 3);
    g_object_unref(image);
}

// One controller goes from older records to 'XLM ' text and then to broken text. Each part starts
// from the blocks the last one left, so the order counts.
TEST(SimulationDriver, ResourceControllerListsConvertsAndHandsOutPanels)
{
    VipsImage* image = Blank(3, VIPS_INTERPRETATION_sRGB);
    void* handle = qel_RsrcCtrl_Init(image);
    unsigned long size = 0;
    EXPECT_EQ(qel_RsrcCtrl_GetVirtualPanelInfo(handle, &size, nullptr), -1); // no panels
    // Two older records: a whole one and one cut short, which is not listed.
    std::string record(1 + 3 * 64 + 2 + 4 + 2 * 4360, '\0');
    // The version comes first, then the name as a length byte and its characters. The rest stays
    // zero, which leaves the panel without cells.
    record[0] = 2;
    record[1] = 3;
    record.replace(2, 3, "abc");
    ASSERT_EQ(qel_RsrcCtrl_AddResource(handle, kISPn, 1, record.size(), record.data()), 0);
    // The same record under id 2, cut to its first 100 bytes.
    ASSERT_EQ(qel_RsrcCtrl_AddResource(handle, kISPn, 2, 100, record.data()), 0);
    EXPECT_EQ(qel_RsrcCtrl_GetVirtualPanelInfo(handle, &size, nullptr), 0);
    // Four bytes for the kind and one entry of 260.
    EXPECT_EQ(size, 4u + 260u);
    std::vector<unsigned char> list(size);
    unsigned long small = size - 1;
    EXPECT_EQ(qel_RsrcCtrl_GetVirtualPanelInfo(handle, &small, list.data()), -108);
    // A result of 1 does not mean an empty list: the entry of the whole record is filled in, as
    // the checks below show.
    EXPECT_EQ(qel_RsrcCtrl_GetVirtualPanelInfo(handle, &size, list.data()), 1); // the last record's result
    int32_t kind = 0;
    std::memcpy(&kind, list.data(), 4);
    EXPECT_EQ(kind, 1);
    // The literal is split because a, b and c would be read as part of the escape.
    EXPECT_STREQ(reinterpret_cast<const char*>(list.data() + 4), "\xEF\xBB\xBF" "abc"); // with its mark

    // Converting keeps nothing of the records when the last one fails.
    int updated = -1;
    EXPECT_EQ(qel_RsrcCtrl_UpdateVirtualPanelInfo(handle, 40, 30, &updated, 150), 1);
    EXPECT_EQ(updated, 0);
    EXPECT_EQ(qel_RsrcCtrl_DeleteResource(handle, kISPn, 2), 0);
    EXPECT_EQ(qel_RsrcCtrl_UpdateVirtualPanelInfo(handle, 40, 30, &updated, 150), 0);
    EXPECT_EQ(updated, 1);
    WPSRsrcController* resources = static_cast<WPSRsrcController*>(handle);
    // A successful conversion replaces the records: none are left, and one text block holds the
    // panel.
    EXPECT_EQ(resources->CountResources(kISPn), 0);
    EXPECT_EQ(resources->CountResources(kXLM), 1);
    // With nothing left to convert the call succeeds and reports no update, so it can be repeated.
    EXPECT_EQ(qel_RsrcCtrl_UpdateVirtualPanelInfo(handle, 40, 30, &updated, 150), 0);
    EXPECT_EQ(updated, 0);

    // The model object and text from the new 'XLM ' text.
    NLumetraData* model = nullptr;
    EXPECT_EQ(qel_RsrcCtrl_GetLumetraHndl(handle, &model, &kind), 0);
    ASSERT_NE(model, nullptr);
    // The kind was 1 for the older records and is 2 now that the model comes from text.
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(model->Size(), 1u);
    // The resolution is the one passed to the conversion, not the image's 72.
    EXPECT_EQ(model->GetResolution(), 150);
    // The caller owns the model handed out and has to delete it.
    delete model;
    EXPECT_EQ(qel_RsrcCtrl_GetLumetra(handle, &size, nullptr), 0);
    // The size from the first call sets the length of the string, which the second call fills.
    std::string text(size, '\0');
    EXPECT_EQ(qel_RsrcCtrl_GetLumetra(handle, &size, text.data()), 0);
    EXPECT_EQ(text.rfind("\xEF\xBB\xBF", 0), 0u);
    EXPECT_NE(text.find(R"(Name="abc")"), std::string::npos);

    // A texture point: the panel has no cells, so -1; broken text gives 147.
    long h = 7, v = 7;
    EXPECT_EQ(qel_RsrcCtrl_CalculateVirtualTexturePt(handle, 0, 3, 4, &h, &v, 0), -1);
    // The converted text was stored under id 1; it must go before broken text is added under the
    // same id.
    EXPECT_EQ(qel_RsrcCtrl_DeleteResource(handle, kXLM, 1), 0);
    ASSERT_EQ(qel_RsrcCtrl_AddResource(handle, kXLM, 1, 5, const_cast<char*>("<Lume")), 0);
    EXPECT_EQ(qel_RsrcCtrl_GetLumetra(handle, &size, nullptr), 147);
    EXPECT_EQ(qel_RsrcCtrl_GetVirtualPanelInfo(handle, &size, nullptr), -1);
    qel_RsrcCtrl_Dispose(handle);
    g_object_unref(image);
}

TEST(SimulationDriver, ResourceControllerTexturePoint)
{
    VipsImage* image = Blank(3, VIPS_INTERPRETATION_sRGB);
    void* handle = qel_RsrcCtrl_Init(image);
    const std::string text = ModelText(1);
    ASSERT_EQ(qel_RsrcCtrl_AddResource(handle, kXLM, 1, text.size(), const_cast<char*>(text.data())), 0);
    // The panel's own answer, horizontal and vertical in their places.
    NLumetraData* model = nullptr;
    // A caller that does not need the kind may pass null for it.
    ASSERT_EQ(qel_RsrcCtrl_GetLumetraHndl(handle, &model, nullptr), 0);
    qelTypes::VPoint expected{};
    // The struct takes the vertical value first, while the controller's function below takes the
    // horizontal one first; both calls mean the same point.
    ASSERT_EQ(model->GetAt(0)->CalculateTexturePt(qelTypes::VPoint{6, 10}, &expected, 0), 0);
    delete model;
    // If the two values were equal, a swap of horizontal and vertical would go unnoticed.
    ASSERT_NE(expected.h, expected.v);
    long h = 0, v = 0;
    EXPECT_EQ(qel_RsrcCtrl_CalculateVirtualTexturePt(handle, 0, 10, 6, &h, &v, 0), 0);
    EXPECT_EQ(h, expected.h);
    EXPECT_EQ(v, expected.v);
    // The model grid ends at 18, so 30 lies outside the panel.
    EXPECT_EQ(qel_RsrcCtrl_CalculateVirtualTexturePt(handle, 0, 30, 6, &h, &v, 0), -1); // outside
    EXPECT_EQ(qel_RsrcCtrl_CalculateVirtualTexturePt(handle, 5, 10, 6, &h, &v, 0), -1);  // no such panel
    qel_RsrcCtrl_Dispose(handle);
    g_object_unref(image);
}

// The fabric simulation transform: texture records from Panel, Group and
// Collection elements, the flags of every preview, background and shadow
// word, texture shrink and offsets, the texture cache across links, and the
// colour panels in every input space, each profile reference given back.
#include "ColorTransformTestSupport.h"

#include "NRipLumetraTransform.h"
#include "TempDir.h"
#include "WPSRsrcController.h"
#include "qelTypes.h"

#include <cstdlib>
#include <cstring>

using transformtest::TCapturedErrors;

namespace {

class Lumetra : public colourtest::THandleBalance {};

// A job whose sources are images of the test's table; it counts the look-ups.
class TImageJob : public colourtest::TSourceJob {
public:
    using TSourceJob::TSourceJob;
    std::map<std::string, QelVImage> images;
    // Look-ups by source ID, counted before the search, so that a failed one counts too. The
    // texture test uses it to prove that the cache is used.
    std::map<std::string, int> asked;
    int32_t GetSourceImagebyID(const NString& id, QelVImage& image) override
    {
        const std::string key = id.Data(NString::kEncodingUTF8);
        ++asked[key];
        auto found = images.find(key);
        // A missing source is reported by 0 with the image left untouched; this is how the tests
        // stage sources that cannot be found.
        if (found == images.end())
            return 0;
        image = found->second;
        return 1;
    }
};

// One value fills each band, so a test that needs a certain size, type or number of bands can
// ignore the content.
QelVImage Plain(int width, int height, int bands, int interpretation, uint8_t value = 128)
{
    const size_t n = size_t(width) * height * bands;
    auto* pixels = static_cast<uint8_t*>(std::malloc(n));
    std::memset(pixels, value, n);
    QelVImage image(pixels, width, height, bands, vips::VImage::FMTUCHAR, 1);
    image.image()->Type = VipsInterpretation(interpretation);
    // libvips keeps the resolution in pixels per millimetre, so 72 dpi is 72 / 25.4, about 2.83.
    // The transform records it as the original resolution.
    image.image()->Xres = image.image()->Yres = 72 / 25.4;
    return image;
}

// A 40 x 30 RGB image carrying a simulation model of one panel a group
// number: panel k over (2 + 12 k, 2)-(12 + 12 k, 12).
QelVImage ModelImage(const std::vector<int>& groups)
{
    QelVImage image = Plain(40, 30, 3, VIPS_INTERPRETATION_sRGB, 60);
    std::string text = R"(<LumetraModel Resolution="72" SizeX="40" SizeY="30">)";
    for (size_t k = 0; k < groups.size(); ++k) {
        // Panel 1 runs from x = 14 to 24, panel 2 from 26 to 36. A fourth panel would end at 48,
        // beyond the 40 pixels of the image, so at most three groups fit.
        const int x = 2 + 12 * int(k), r = x + 10;
        text += "<Panel Name=\"p" + std::to_string(k) + "\" Light=\"0\" GroupID=\"" +
                std::to_string(groups[k]) + "\"><ModelGrid><Grid Rows=\"2\" Columns=\"2\">" +
                std::to_string(x) + ",2;" + std::to_string(r) + ",2;" + std::to_string(x) + ",12;" +
                std::to_string(r) +
                ",12</Grid></ModelGrid><TextureGrid><Grid Rows=\"2\" Columns=\"2\">0,0;10,0;0,10;10,10</Grid>"
                "</TextureGrid></Panel>";
    }
    text += "</LumetraModel>";
    // The model travels inside the image as a resource. The handle is released before the image is
    // returned, so nothing of the controller stays open.
    void* handle = qel_RsrcCtrl_Init(image.image());
    EXPECT_EQ(qel_RsrcCtrl_AddResource(handle, 0x584C4D20, 1, text.size(), text.data()), 0);
    qel_RsrcCtrl_Dispose(handle);
    return image;
}

// Builds the job, output and object by hand, so that a test can change the sources or the matrices
// before it calls Load, and can call the transform's steps one at a time.
struct TLumetraJob {
    explicit TLumetraJob(const std::string& element)
    {
        ticket = transformtest::Xml("<Job><Output ResolutionX=\"72\" ResolutionY=\"72\"/><Sources/>"
                                    "<Object Id=\"1\" SourceID=\"100\"><Transformations>" +
                                    element + "</Transformations></Object></Job>");
        objectXml = std::make_unique<NXML>();
        EXPECT_TRUE(ticket->GetObjectForKey("Job.Object", *objectXml, -1));
        job = std::make_unique<TImageJob>(ticket.get());
        // The output is refactored before the object that belongs to the job, and the object
        // before the transform list gets it as a parent.
        EXPECT_EQ(job->OutputAddr()->Refactor(0, nullptr), 0);
        // The object without its list: the test loads and refactors it.
        bareObject = std::make_unique<NXML>(*objectXml);
        // Taken from a copy, because Load still needs the complete object with its list.
        bareObject->RemoveObjectForKey("Object.Transformations", -1);
        object = std::make_unique<NRipObject>("Object", bareObject.get(), job.get());
        EXPECT_EQ(object->Refactor(0, nullptr), 0);
        manager = std::make_unique<NRipTransformManager>();
        manager->SetParent(object.get());
        // Source 100 is the object's own image. A test that needs a model in it replaces this
        // entry before Load, as the refactor reads it.
        job->images["100"] = Plain(40, 30, 3, VIPS_INTERPRETATION_sRGB);
    }
    int32_t Load()
    {
        // A value of its own, so that a list that cannot be parsed is not mistaken for a refactor
        // that fails with -1.
        if (manager->SetData(objectXml.get()) != 0)
            return -100;
        return Transform()->Refactor(0, nullptr);
    }
    NRipLumetraTransform* Transform()
    {
        // Valid after SetData has built the list, which Load does first. The job holds a single
        // transformation, so the front one is the one under test.
        return dynamic_cast<NRipLumetraTransform*>(manager->GetTransformationsPtr()->front());
    }

    // The order matters: members are destroyed from the last to the first, so the manager goes
    // before its parent object, the object before its job, and the job before the XML it was built
    // from.
    std::unique_ptr<NXML> ticket;
    std::unique_ptr<NXML> objectXml;
    std::unique_ptr<NXML> bareObject;
    std::unique_ptr<TImageJob> job;
    std::unique_ptr<NRipObject> object;
    std::unique_ptr<NRipTransformManager> manager;
};

// The prepared call, or the reports of a failed one.
struct TPrepared {
    TRipLumetraCall call;
    // Becomes true after _prepare has returned normally; on a failure the call above stays in its
    // default state.
    bool ok = false;
    std::vector<std::string> errors;
};

// Runs the preparation without the engine, so that flags, textures and colours can be checked as
// they would be handed over.
TPrepared Prepare(TLumetraJob& fixture, const QelVImage& input)
{
    TPrepared p;
    TCapturedErrors errors;
    // Two kinds of failure are told apart: an NException is passed to the error handler and so
    // lands in the captured texts, while a thrown int adds no report here. Both leave ok false.
    try {
        p.call = fixture.Transform()->_prepare(input);
        p.ok = true;
    } catch (const NException& e) {
        NErrorHandler::handle(e);
    } catch (int) {
    }
    // Copied out while the capture is still alive; it ends with this function.
    p.errors = errors.texts;
    return p;
}

// Builds a table that is zero except for the group number of each entry. The extra bytes follow
// the last entry and let a test add an incomplete one.
std::string PanelTable(const std::vector<int32_t>& groups, size_t extra = 0)
{
    std::string blob(
        NRipLumetraRecords::kPanelHeader + groups.size() * NRipLumetraRecords::kPanelEntry + extra, '\0');
    for (size_t k = 0; k < groups.size(); ++k)
        std::memcpy(&blob[NRipLumetraRecords::kPanelHeader + k * NRipLumetraRecords::kPanelEntry +
                          NRipLumetraRecords::kPanelGroupAt],
                    &groups[k], 4);
    return blob;
}

// Keeps order and duplicates, both of which the tests compare.
std::vector<int32_t> Ids(const std::vector<TRipLumetraTexture>& records)
{
    std::vector<int32_t> ids;
    for (const TRipLumetraTexture& r : records)
        ids.push_back(r.Id);
    return ids;
}

} // namespace

TEST_F(Lumetra, PanelsReadTheirRecordsAndTheSourceSizeIsRecorded)
{
    qeltest::TempDir dir;
    // The content is no real profile; this test compares the path alone.
    const std::string profile = dir.write("p.icc", "x");
    TLumetraJob fixture(
        "<Lumetra>"
        "<Panel Id=\"2\" mode=\"IMAGE\" textureID=\"5\" rotation=\"30\" offsetX=\"2.5\" offsetY=\"-3\" "
        "scale=\"1.5\"><RapportInfo direction=\"vertical\" fraction_high=\"2\" "
        "fraction_low=\"3\"/></Panel>"
        "<Panel Id=\"1\" mode=\"color\" repeat=\"0\"><Color Space=\"CMYK\" Filename=\"" +
        profile +
        "\">10, 20,30,40</Color></Panel>"
        "<Panel Id=\"0\" mode=\"other\" repeat=\"None\"><Color Space=\"cmyk\" ProfileID=\"7\"/></Panel>"
        "<Panel Id=\"3\" mode=\"color\"><Color Space=\"HSL\" ProfileID=\"8\"/></Panel>"
        "<Unknown Id=\"4\"/></Lumetra>");
    // ProfileID 7 can be resolved through this entry. ProfileID 8 has none, which leaves the
    // profile of the last record empty.
    fixture.job->urls["7"] = profile;
    ASSERT_EQ(fixture.Load(), 0);
    const std::vector<TRipLumetraTexture>& r = fixture.Transform()->Textures();
    // The unknown element gives no record, and the others keep the order of the elements, not that
    // of their IDs.
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].Id, 2);
    EXPECT_EQ(r[0].mode, 1);
    EXPECT_EQ(r[0].textureID, 5);
    EXPECT_DOUBLE_EQ(r[0].rotation, 30);
    // Offsets are read as whole numbers: "2.5" is not cut to 2 but gives 0, while "-3" is taken as
    // it is.
    EXPECT_EQ(r[0].offsetX, 0);
    EXPECT_EQ(r[0].offsetY, -3);
    EXPECT_DOUBLE_EQ(r[0].scale, 1.5);
    EXPECT_EQ(r[0].repeat, 1);
    EXPECT_EQ(r[0].direction, 0);
    EXPECT_EQ(r[0].fractionHigh, 2);
    EXPECT_EQ(r[0].fractionLow, 3);
    EXPECT_EQ(r[1].mode, 2);
    // The word "None" turns the repeat off; "0" does not.
    EXPECT_EQ(r[1].repeat, 1);
    EXPECT_EQ(r[1].space, 2);
    EXPECT_EQ(r[1].profile, profile);
    EXPECT_EQ(std::vector<int>(r[1].color, r[1].color + 4), (std::vector<int>{10, 20, 30, 40}));
    EXPECT_EQ(r[2].mode, 0);
    EXPECT_EQ(r[2].repeat, 0);
    // The space name is matched with its case: "CMYK" gives 2 but "cmyk" falls back to 0. The mode
    // is more lenient, as "IMAGE" and "image" both give 1.
    EXPECT_EQ(r[2].space, 0);
    EXPECT_EQ(r[2].profile, profile);
    EXPECT_EQ(r[3].space, 5);
    EXPECT_EQ(r[3].profile, "");
    // A Color element without text leaves the components at 255.
    EXPECT_EQ(std::vector<int>(r[3].color, r[3].color + 4), (std::vector<int>{255, 255, 255, 255}));
    NString value;
    ASSERT_TRUE(fixture.Transform()->AttributeForKey("originalResolution", value, 1));
    // Compared with a tolerance because the value has gone through pixels per millimetre and back.
    EXPECT_NEAR(value.DoubleValue(), 72, 1e-4);
    ASSERT_TRUE(fixture.Transform()->AttributeForKey("originalSizeX", value, 1));
    EXPECT_EQ(value.IntValue(), 40);
    ASSERT_TRUE(fixture.Transform()->AttributeForKey("originalSizeY", value, 1));
    EXPECT_EQ(value.IntValue(), 30);
}

TEST_F(Lumetra, GroupsAndCollectionsDressThePanelsOfTheirGroups)
{
    // Five panels in three groups: group 5 has panels 0 and 3, group 9 has 1 and 4, group 4 has 2.
    // Collections number the groups in the order they first appear (5, 9, 4) and take them in
    // turn. With two collections, number 0 gets the first and third group; with three, number 2
    // gets group 4.
    const std::vector<int32_t> model = {5, 9, 4, 5, 9};
    TRipLumetraTexture record;
    record.mode = 2;
    const struct {
        int32_t id;
        int32_t collections; // -1: a Group
        std::vector<int32_t> panels;
    } rows[] = {
        {9, -1, {1, 4}},
        {7, -1, {}},
        {5, -1, {0, 3}},
        // Two collections over groups 5, 9 and 4: collection 0 takes 5 and 4.
        {0, 2, {0, 2, 3}},
        {1, 2, {1, 4}},
        {2, 2, {}},
        {2, 3, {2}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.id) + " " + std::to_string(row.collections));
        // The ID goes in as a group or collection number and comes out as a panel number, one
        // record for each panel found.
        record.Id = row.id;
        const std::vector<TRipLumetraTexture> out =
            NRipLumetraRecords::Expand(record, model, row.collections);
        EXPECT_EQ(Ids(out), row.panels);
        for (const TRipLumetraTexture& r : out)
            EXPECT_EQ(r.mode, 2);
    }
}

TEST_F(Lumetra, ThePanelTableIsReadInWholeEntriesBehindItsHeader)
{
    // The 100 bytes behind the second entry are too few for a third and are ignored.
    const std::string table = PanelTable({3, 8}, 100);
    EXPECT_EQ(NRipLumetraRecords::ParsePanelTable(table.data(), table.size()), (std::vector<int32_t>{3, 8}));
    // A complete header with an entry cut short is an empty table, whereas a header that is itself
    // incomplete is no table at all. The refactor of groups depends on that difference.
    EXPECT_EQ(NRipLumetraRecords::ParsePanelTable(table.data(), 4 + 259), std::vector<int32_t>{});
    EXPECT_EQ(NRipLumetraRecords::ParsePanelTable(table.data(), 3), std::nullopt);
    EXPECT_EQ(NRipLumetraRecords::ParsePanelTable(nullptr, 0), std::nullopt);
}

TEST_F(Lumetra, GroupAndCollectionElementsExpandOverTheSourcesModel)
{
    TLumetraJob fixture(
        "<Lumetra><Group Id=\"9\" mode=\"color\"/><Collection Id=\"0\" mode=\"color\"/>"
        "<Collection Id=\"1\" mode=\"color\" rotation=\"10\"/><Group Id=\"3\" mode=\"color\"/>"
        "</Lumetra>");
    // Group 9 is panel 1. The two Collection elements make the count two, so collection 0 takes
    // panels 0 and 2 and collection 1 takes panel 1. No panel has group 3. Panel 1 is therefore
    // dressed twice, and both records are kept in element order.
    fixture.job->images["100"] = ModelImage({5, 9, 4});
    ASSERT_EQ(fixture.Load(), 0);
    const std::vector<TRipLumetraTexture>& r = fixture.Transform()->Textures();
    EXPECT_EQ(Ids(r), (std::vector<int32_t>{1, 0, 2, 1}));
    ASSERT_EQ(r.size(), 4u);
    // The second record of panel 1 carries the rotation of the collection it came from.
    EXPECT_DOUBLE_EQ(r[3].rotation, 10);
}

TEST_F(Lumetra, AGroupWithoutAPanelTableFailsTheRefactor)
{
    TLumetraJob fixture(
        "<Lumetra><Panel Id=\"0\" mode=\"color\"/><Group Id=\"1\" mode=\"color\"/></Lumetra>");
    TCapturedErrors errors;
    // The source is a plain image without a model. The Panel element needs none and is read; the
    // Group element cannot be resolved.
    EXPECT_EQ(fixture.Load(), -1);
    // The records read before the failure stay.
    EXPECT_EQ(Ids(fixture.Transform()->Textures()), std::vector<int32_t>{0});
}

TEST_F(Lumetra, FlagsOfEveryPreviewBackgroundAndShadowWord)
{
    // Preview and background set one bit each, 0x22 being the default pair, and shadows turned off
    // add 0x100: 0x22 + 0x100 = 0x122. The words are not interchangeable: "disabled" turns the
    // shadows off, "disable" does not.
    const struct {
        const char* attributes;
        int32_t flags;
    } rows[] = {
        {"", 0x22},
        {"previewMode=\"LowQuality\" background=\"WHITE\"", 0x44},
        {"previewMode=\"squares\" background=\"transparent\" shadows=\"off\"", 0x181},
        {"shadows=\"N\"", 0x122},
        {"shadows=\"disabled\"", 0x122},
        {"shadows=\"false\"", 0x122},
        {"shadows=\"0\"", 0x122},
        {"shadows=\"no\"", 0x122},
        {"shadows=\"disable\"", 0x22},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.attributes);
        TLumetraJob fixture(std::string("<Lumetra ") + row.attributes + "/>");
        ASSERT_EQ(fixture.Load(), 0);
        const TPrepared p = Prepare(fixture, Plain(40, 30, 3, VIPS_INTERPRETATION_sRGB));
        ASSERT_TRUE(p.ok);
        EXPECT_EQ(p.call.flags, row.flags);
    }
    // An alpha band after the colour channels adds 0x200.
    TLumetraJob fixture("<Lumetra/>");
    ASSERT_EQ(fixture.Load(), 0);
    QelVImage alpha = Plain(40, 30, 4, VIPS_INTERPRETATION_sRGB);
    // The map is what names the fourth band: composite 7 covers the three colour bands, and
    // transparency marks the one after them. The result is 0x22 + 0x200 = 0x222.
    qelTypes::TChannelMap map{};
    map.mode = 3;
    map.composite = 7;
    map.transparency = 1;
    vips_image_set_blob_copy(alpha.image(), "photoshop-channel-map", &map, sizeof map);
    const TPrepared p = Prepare(fixture, alpha);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.call.flags, 0x222);
}

TEST_F(Lumetra, PlacementComesFromTheObjectsMatrices)
{
    TLumetraJob fixture("<Lumetra/>");
    ASSERT_EQ(fixture.Load(), 0);
    // The two scales multiply, 2 x 0.25 = 0.5. The offsets are the local matrix's 3 and 4 and are
    // not doubled by the global scale.
    fixture.object->SetGlobalMatrix(QelVTransform(2, 0, 0, 2, 0, 0));
    fixture.object->SetLocalMatrix(QelVTransform(0.25, 0, 0, 0.25, 3, 4));
    const TPrepared p = Prepare(fixture, Plain(40, 30, 3, VIPS_INTERPRETATION_sRGB));
    ASSERT_TRUE(p.ok);
    EXPECT_DOUBLE_EQ(p.call.scale, 0.5);
    EXPECT_DOUBLE_EQ(p.call.offsetX, 3);
    EXPECT_DOUBLE_EQ(p.call.offsetY, 4);
    EXPECT_NEAR(p.call.originalResolution, 72, 1e-4);
    EXPECT_EQ(p.call.originalSizeX, 40);
}

TEST_F(Lumetra, TexturesShrinkToCoverTheSourceAndAreLoadedOnce)
{
    TLumetraJob fixture(
        "<Lumetra><Panel Id=\"0\" mode=\"image\" textureID=\"5\" offsetX=\"3\" offsetY=\"-5\">"
        "<RapportInfo fraction_high=\"9\" fraction_low=\"0\"/></Panel>"
        "<Panel Id=\"1\" mode=\"image\" textureID=\"6\" offsetX=\"3\"/>"
        "<Panel Id=\"2\" mode=\"image\" textureID=\"5\"/></Lumetra>");
    fixture.job->images["5"] = Plain(80, 90, 3, VIPS_INTERPRETATION_sRGB);
    fixture.job->images["6"] = Plain(20, 60, 3, VIPS_INTERPRETATION_sRGB);
    ASSERT_EQ(fixture.Load(), 0);
    // The second pass has to give the same numbers from the cache. Were the shrink applied to the
    // stored records, the offset 3 would become 2 in the first link and 1 in the second.
    for (int link = 0; link < 2; ++link) {
        SCOPED_TRACE(link);
        const TPrepared p = Prepare(fixture, Plain(40, 30, 3, VIPS_INTERPRETATION_sRGB));
        ASSERT_TRUE(p.ok) << (p.errors.empty() ? "" : p.errors.front());
        const std::vector<TRipLumetraTexture>& t = p.call.textures;
        ASSERT_EQ(t.size(), 3u);
        // 80 x 90 over a 40 x 30 source: shrunk by 0.5, offsets with it.
        ASSERT_NE(t[0].image, nullptr);
        // The larger of 40/80 and 30/90 is taken, so the texture still covers the source both
        // ways: 40 x 45.
        EXPECT_EQ(t[0].image->Xsize(), 40);
        EXPECT_EQ(t[0].image->Ysize(), 45);
        // Halves are rounded away from zero: 3 x 0.5 = 1.5 gives 2, -5 x 0.5 = -2.5 gives -3, and
        // the fraction 9 x 0.5 = 4.5 gives 5.
        EXPECT_EQ(t[0].offsetX, 2);
        EXPECT_EQ(t[0].offsetY, -3);
        EXPECT_EQ(t[0].fractionHigh, 5);
        EXPECT_EQ(t[0].fractionLow, 0);
        // 20 x 60 is smaller across: full size; no repeat of its own.
        EXPECT_EQ(t[1].image->Xsize(), 20);
        EXPECT_EQ(t[1].offsetX, 3);
        EXPECT_EQ(t[1].fractionHigh, 1);
        EXPECT_EQ(t[1].fractionLow, 1);
        // Panels 0 and 2 name the same texture and share one image, though each record has its own
        // offset.
        EXPECT_EQ(t[2].image, t[0].image);
        EXPECT_EQ(t[2].offsetX, 0);
    }
    // One look-up in spite of two panels and two links.
    EXPECT_EQ(fixture.job->asked["5"], 1);
    EXPECT_EQ(fixture.job->asked["6"], 1);
    // The records themselves are never changed by a link.
    EXPECT_EQ(fixture.Transform()->Textures()[0].offsetX, 3);
    EXPECT_EQ(fixture.Transform()->Textures()[0].image, nullptr);
    // A copy takes the cache along.
    NRipLumetraTransform copy;
    copy = *fixture.Transform();
    // The cache has an entry for each texture, not for each panel, in the order of first use.
    ASSERT_EQ(copy.TextureCache().size(), 2u);
    EXPECT_EQ(copy.TextureCache()[0]->textureID, 5);
    EXPECT_DOUBLE_EQ(copy.TextureCache()[0]->scale, 0.5);
    EXPECT_EQ(copy.Textures().size(), 3u);
}

TEST_F(Lumetra, TexturesThatCannotBePreparedAreReportedWithTheirPanel)
{
    // Panel 0 names texture 5, which does not exist either, but a disabled panel's texture is not
    // fetched, so the report is about panel 1.
    TLumetraJob fixture("<Lumetra><Panel Id=\"0\" mode=\"disabled\" textureID=\"5\"/>"
                        "<Panel Id=\"1\" mode=\"image\" textureID=\"9\"/></Lumetra>");
    ASSERT_EQ(fixture.Load(), 0);
    const TPrepared p = Prepare(fixture, Plain(40, 30, 3, VIPS_INTERPRETATION_sRGB));
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.errors,
              std::vector<std::string>{"Lumetra transformation error: Prepare textureID 9 exception on "
                                       "panel 1"});
    // The original is looked up again in each preparation, not just in the refactor. It comes
    // before the textures, so its loss hides the texture error seen above.
    fixture.job->images.erase("100");
    const TPrepared none = Prepare(fixture, Plain(40, 30, 3, VIPS_INTERPRETATION_sRGB));
    EXPECT_EQ(none.errors,
              std::vector<std::string>{"Lumetra transformation error: Can't find the original sourceID 100"});
}

TEST_F(Lumetra, ColourPanelsAreConvertedIntoTheInputsSpace)
{
    // For each input space: the engine's number for it, the standard profile that stands for it,
    // and the pixel format in which the expected colour is written.
    const struct {
        int interpretation;
        int bands;
        int32_t space;
        int standard;
        int format;
    } rows[] = {
        {VIPS_INTERPRETATION_sRGB, 3, 0, 2, 8},
        {VIPS_INTERPRETATION_CMYK, 4, 2, 7, 11},
        {VIPS_INTERPRETATION_LAB, 3, 3, 0, 26},
        {VIPS_INTERPRETATION_B_W, 1, 4, 3, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.interpretation);
        TLumetraJob fixture(
            "<Lumetra><Panel Id=\"0\" mode=\"color\"><Color Space=\"RGB\">200,40,10</Color></Panel>"
            "<Panel Id=\"1\" mode=\"color\"><Color Space=\"HSB\">20,200,220</Color></Panel></Lumetra>");
        ASSERT_EQ(fixture.Load(), 0);
        const TPrepared p = Prepare(fixture, Plain(40, 30, row.bands, row.interpretation));
        ASSERT_TRUE(p.ok) << (p.errors.empty() ? "" : p.errors.front());
        // The same conversion made directly: the standard RGB profile into
        // the space's standard profile.
        qelCMM_Profile in = qelCMM_LoadStandardProfile(2);
        qelCMM_Profile out = qelCMM_LoadStandardProfile(row.standard);
        qelCMM_Transform t = qelCMM_CreateProfileColorTrans(in, out, 2, 1);
        ASSERT_NE(t, nullptr);
        // The fourth byte fills up the four-byte input record; the colour is in the first three.
        const uint8_t rgb[4] = {200, 40, 10, 255};
        uint8_t expected[4] = {0, 0, 0, 0};
        EXPECT_EQ(qelCMM_ConvertColors(t, rgb, 8, expected, row.format, 1, nullptr), 0);
        // The transform and both profiles are closed in each row, because the fixture's balance
        // covers the handles the test opens itself.
        qelCMM_CloseTransform(&t, nullptr);
        qelCMM_CloseProfile(&in);
        qelCMM_CloseProfile(&out);
        // Compares as many components as the input has bands; the rest of the four is not part of
        // the result.
        EXPECT_EQ(std::vector<int>(p.call.textures[0].color, p.call.textures[0].color + row.bands),
                  std::vector<int>(expected, expected + row.bands));
        EXPECT_EQ(p.call.textures[0].space, row.space);
        // The HSB panel is checked for its space alone: its record too has to leave the
        // preparation in the input's space.
        EXPECT_EQ(p.call.textures[1].space, row.space);
    }
}

TEST_F(Lumetra, ColourPanelsThatCannotBeConvertedAreReported)
{
    // In order: an input without a colour space to convert into, an unknown space name, a path of
    // 605 characters, and a profile file that does not exist.
    const struct {
        std::string colour;
        int interpretation;
    } rows[] = {
        {"<Color Space=\"RGB\">1,2,3</Color>", VIPS_INTERPRETATION_MULTIBAND},
        {"<Color Space=\"XYZ\">1,2,3</Color>", VIPS_INTERPRETATION_sRGB},
        // A path the engine's record cannot hold is refused, never cut.
        {"<Color Space=\"RGB\" Alias=\"a\" Filename=\"/" + std::string(600, 'p') + ".icc\">1,2,3</Color>",
         VIPS_INTERPRETATION_sRGB},
        {"<Color Space=\"RGB\" Filename=\"/no/such/profile.icc\">1,2,3</Color>", VIPS_INTERPRETATION_sRGB},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.colour.substr(0, 40));
        // The validators do not look beyond the first panel: the checked one is plain.
        TLumetraJob fixture("<Lumetra><Panel Id=\"0\" mode=\"disabled\"/><Panel Id=\"1\" mode=\"color\">" +
                            row.colour + "</Panel></Lumetra>");
        // The refactor takes these values as they stand; the failure appears when the colours are
        // prepared for an input.
        ASSERT_EQ(fixture.Load(), 0);
        const TPrepared p = Prepare(fixture, Plain(40, 30, 3, row.interpretation));
        EXPECT_FALSE(p.ok);
        EXPECT_EQ(p.errors, std::vector<std::string>{
                                "Lumetra transformation error: Prepare color exception on panel 1"});
    }
}

TEST_F(Lumetra, ALinkHandsThePreparedRecordsToTheEngine)
{
    TLumetraJob fixture("<Lumetra background=\"white\"><Panel Id=\"1\" mode=\"color\"><Color>10,20,30</Color>"
                        "</Panel></Lumetra>");
    // The same image serves as the input and as source 100, so the model the engine reads and the
    // recorded original size agree.
    const QelVImage input = ModelImage({0, 0});
    fixture.job->images["100"] = input;
    ASSERT_EQ(fixture.Load(), 0);
    TCapturedErrors errors;
    QelVImage output;
    ASSERT_EQ(fixture.Transform()->Link(input, output), 0)
        << (errors.texts.empty() ? "" : errors.texts.front());
    EXPECT_EQ(output.Xsize(), 40);
    EXPECT_EQ(output.Bands(), 3);
    const std::vector<uint8_t> bytes = transformtest::Bytes(output);
    // Stops the test before the lambda below indexes into a buffer of another size.
    ASSERT_EQ(bytes.size(), 40u * 30u * 3u);
    const auto at = [&](int x, int y) {
        return std::vector<int>(&bytes[(size_t(y) * 40 + x) * 3], &bytes[(size_t(y) * 40 + x) * 3] + 3);
    };
    // Outside the panels: the white background; panel 1 in its colour
    // (sRGB into the standard RGB profile: unchanged); panel 0 undressed.
    EXPECT_EQ(at(0, 25), (std::vector<int>{255, 255, 255}));
    // Panel 1 covers x 14 to 24 and y 2 to 12, so (19, 7) is its centre, well away from edges that
    // might be blended.
    EXPECT_EQ(at(19, 7), (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(errors.texts, std::vector<std::string>{});
    // An input the engine cannot simulate is reported, with no image.
    EXPECT_EQ(fixture.Transform()->Link(Plain(40, 30, 3, VIPS_INTERPRETATION_sRGB).qelBpc(16), output), 1);
    EXPECT_FALSE(errors.texts.empty());
}

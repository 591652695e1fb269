/*
 * Sends documents through the engine's readers and writers and compares what comes back: pixels,
 * alpha channels, plug-in resources and layers. The round trips play "save" and then "Opn " on the
 * host and take the reopened document from requireTarget(). Other tests assemble resource blocks
 * byte by byte and hand them straight to the parsing functions, which reaches cut or foreign input
 * that an ordinary save does not give. One engine serves the whole run, while the host fixture is
 * set up afresh for each test that uses it.
 */
#include "DiskFull.h"
#include "HostFixture.h"
#include "EngineDisplayInfo.h"
#include "EngineLayers.h"
#include "EngineResources.h"
#include "VipsIO.h"
#include "io/DocumentIO.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace qelhost::testing {
namespace {

// The engine the adapter starts is ended with the run.
class EngineEnvironment : public ::testing::Environment {
public:
    void TearDown() override { endEngine(); }
};
// The registration runs during static initialisation, before any test, and the constant exists
// just to make that call. Googletest owns the environment from then on, so it must not be deleted
// here.
const auto* const kEngine = ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

class EngineFiles : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        addEngineFileFormats();
    }
    // Gives each pixel a value that depends on column, row and channel, so that shifted or swapped
    // data shows in a compare. At x 8, y 4, channel 1 the sum is 69; a scale of 257 turns it into
    // 17733 (0x4545), spreading small values over the 16-bit range. Larger planes wrap: 631
    // becomes 119 at 8 bits.
    static void pattern(Document& doc, int32_t channel, uint32_t scale)
    {
        PlanePtr p = doc.channelPlane(channel);
        for (int32_t y = 0; y < p->height; ++y)
            for (int32_t x = 0; x < p->width; ++x)
                p->setSample(x, y, (uint32_t(x * 7 + y * 3 + channel) * scale) % (p->depth == 16 ? 65536 : 256));
    }
};

TEST_F(EngineFiles, DocumentsSaveAndReopenThroughTheEnginesReadersAndWriters)
{
    struct Case {
        const char* cls;
        const char* name;
        ImageMode mode;
        int32_t depth;
        bool lzw;
        uint32_t tolerance; // 16-bit Lab keeps 15 bits of lightness in the engine
    };
    const Case cases[] = {{"Pht3", "rgb8.psd", ImageMode::RGB, 8, false, 0},
                          {"Pht8", "gray16.psb", ImageMode::Gray, 16, false, 0},
                          {"TIFF", "rgb16.tif", ImageMode::RGB, 16, true, 0},
                          {"TIFF", "gray8.tif", ImageMode::Gray, 8, false, 0},
                          {"Pht3", "cmyk8.psd", ImageMode::CMYK, 8, false, 0},
                          {"Pht3", "cmyk16.psd", ImageMode::CMYK, 16, false, 0},
                          {"TIFF", "cmyk8.tif", ImageMode::CMYK, 8, true, 0},
                          {"TIFF", "cmyk16.tif", ImageMode::CMYK, 16, false, 0},
                          {"Pht3", "lab8.psd", ImageMode::Lab, 8, false, 0},
                          {"Pht8", "lab16.psb", ImageMode::Lab, 16, false, 2},
                          {"TIFF", "lab8.tif", ImageMode::Lab, 8, false, 0},
                          {"TIFF", "lab16.tif", ImageMode::Lab, 16, false, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document& doc = host().newDocument("Art", c.mode, c.depth, 9, 5, 200);
        AlphaChannel a;
        // The last two bytes are the UTF-8 form of a single letter outside ASCII, so the name also
        // shows whether text encoding survives the file.
        a.name = "Tinte \xC3\xBC";
        a.alphaID = doc.nextAlphaId++;
        a.colorIndicates = code("MskA");
        a.plane = std::make_shared<Plane>(9, 5, c.depth, 0);
        doc.alphas.push_back(a);
        for (int32_t ch = 1; ch <= doc.channelCount(); ++ch)
            pattern(doc, ch, c.depth == 16 ? 257 : 1);
        const std::string path = (dir().path() / c.name).string();
        Desc options;
        if (c.lzw)
            options.b("LZWC", true);
        const size_t mark = host().journal().mark();
        ASSERT_EQ(play("save", Desc().obj("As  ", c.cls, options).alias("In  ", path).b("LwCs", true)), 0);
        // The return code alone does not tell which writer ran; the journal entry since the mark
        // does.
        EXPECT_NE(journalSince(mark).find("save engine"), std::string::npos);
        ASSERT_TRUE(std::filesystem::exists(path));
        // What the engine wrote is no host container.
        EXPECT_THROW(openQhd(path), HostError);

        ASSERT_EQ(play("Opn ", Desc().alias("null", path)), 0);
        Document& back = host().requireTarget();
        // A different id proves that opening made a new document. Without this the checks below
        // could compare doc with itself. They also read doc after the open, so the host must keep
        // a document in place when another one is added.
        ASSERT_NE(back.id, doc.id);
        EXPECT_EQ(back.mode, c.mode);
        EXPECT_EQ(back.depth, c.depth);
        EXPECT_EQ(back.width, 9);
        EXPECT_EQ(back.height, 5);
        EXPECT_NEAR(back.resolution, 200, 0.01);
        ASSERT_EQ(back.channelCount(), doc.channelCount());
        for (int32_t ch = 1; ch <= doc.channelCount(); ++ch) {
            if (c.tolerance == 0) {
                EXPECT_EQ(back.channelPlane(ch)->bytes, doc.channelPlane(ch)->bytes) << "channel " << ch;
                continue;
            }
            // The largest difference of any sample in the channel, in either direction. The
            // samples are unsigned, so the smaller is taken from the larger: 100 against 102 gives
            // 2, where 100 - 102 would wrap to a huge number.
            uint32_t worst = 0;
            for (int32_t y = 0; y < 5; ++y)
                for (int32_t x = 0; x < 9; ++x) {
                    const uint32_t was = doc.channelPlane(ch)->sample(x, y), is = back.channelPlane(ch)->sample(x, y);
                    worst = std::max(worst, was > is ? was - is : is - was);
                }
            EXPECT_LE(worst, c.tolerance) << "channel " << ch;
        }
        EXPECT_EQ(back.alphas[0].name, "Tinte \xC3\xBC");
    }
}

TEST_F(EngineFiles, AWriteTheDiskCannotHoldLeavesTheOldFile)
{
    const std::string old = std::string(3000, 'o') + "the old design";
    for (const char* cls : {"Pht3", "TIFF"}) {
        SCOPED_TRACE(cls);
        Document& doc = host().newDocument("Art", ImageMode::RGB, 8, 64, 64, 72);
        pattern(doc, 1, 1);
        const std::string path = (dir().path() / (std::string(cls) == "TIFF" ? "art.tif" : "art.psd")).string();
        // The temporary stream closes at the end of the statement, so all 3014 old bytes are in
        // the file before the save starts.
        std::ofstream(path, std::ios::binary) << old;
        int16_t result = 0;
        {
            // The inner scope ends the disk-full condition before the checks, which read the file
            // back and clean up under normal conditions.
            qeltest::ScopedDiskFull full(200);
            result = play("save", Desc().obj("As  ", cls, Desc()).alias("In  ", path).b("LwCs", true));
        }
        EXPECT_NE(result, 0);
        std::ifstream in(path, std::ios::binary);
        const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Comparing inside EXPECT_TRUE makes a failure print the size instead of two strings of
        // some 3000 characters.
        EXPECT_TRUE(kept == old) << kept.size() << " bytes, not the old file";
        // Looks for a partly written working file left beside the target. The target itself does
        // not match, as "art.psd" has no dot before "art".
        for (const auto& entry : std::filesystem::directory_iterator(dir().path()))
            EXPECT_EQ(entry.path().filename().string().find(".art."), std::string::npos) << entry.path();
        std::filesystem::remove(path);
    }
}

TEST_F(EngineFiles, ChannelNamesAreReadWithinTheirBlock)
{
    // "8BIM", id 1006, empty name, size, then Pascal strings.
    auto block = [](const std::string& data) {
        std::string b = "8BIM";
        // The id goes in high byte first, 0x03EE being 1006, and the two zeros are the empty name
        // with its padding. The size that follows counts the data without the pad byte: for "Red"
        // and "Blue" it is 9, making 21 bytes, padded to 22.
        b += char(0x03), b += char(0xEE), b += std::string(2, '\0');
        const uint32_t n = uint32_t(data.size());
        b += char(n >> 24), b += char(n >> 16), b += char(n >> 8), b += char(n);
        b += data;
        if (b.size() % 2)
            b += '\0';
        return b;
    };
    // The literals are split because a hex escape swallows every hex digit after it: joined up,
    // \x04Blue would take the B as part of the number.
    const std::string two = block(std::string("\x03" "Red" "\x04" "Blue"));
    EXPECT_EQ(extraChannelNames(two.data(), two.size()), (std::vector<std::string>{"Red", "Blue"}));
    // A name claiming more than its block holds ends the list.
    const std::string cut = block(std::string("\x03" "Red" "\x09" "Bl"));
    // The second name claims nine bytes with two left. Names read before the bad one are kept.
    EXPECT_EQ(extraChannelNames(cut.data(), cut.size()), (std::vector<std::string>{"Red"}));
    // Ten bytes end inside the four-byte size field, which starts at offset 8, so there is no
    // complete header to read.
    EXPECT_TRUE(extraChannelNames(two.data(), 10).empty());
    EXPECT_TRUE(extraChannelNames(nullptr, 0).empty());
}

TEST_F(EngineFiles, PlugInResourcesTravelAsTypedBlocksAndComeBack)
{
    struct Case {
        const char* cls;
        const char* name;
    };
    const Case cases[] = {{"Pht3", "kept.psd"}, {"Pht8", "kept.psb"}, {"TIFF", "kept.tif"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document& doc = host().newDocument("Res", ImageMode::RGB, 8, 3, 2, 72);
        AlphaChannel a = doc.newAlphaChannel(std::make_shared<Plane>(3, 2, 8, 9));
        a.name = "Spot";
        doc.alphas.push_back(a);
        // An odd length, an empty block, bytes that look like a block signature.
        doc.resources = {{code("parT"), {std::string("\x01\x02\x03", 3), std::string()}},
                         {code("XCM "), {std::string("8BIM\0\0", 6)}}};
        // Copied before the save, so the compare after reopening does not depend on what saving
        // does to the document.
        const auto kept = doc.resources;
        const std::string path = (dir().path() / c.name).string();
        ASSERT_EQ(play("save", Desc().obj("As  ", c.cls, Desc()).alias("In  ", path).b("LwCs", true)), 0);
        if (std::string(c.cls) != "TIFF") {
            // In the file: typed blocks numbered from 4000, the type in reading order after the size.
            std::ifstream in(path, std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            // Id 0x0FA0 is 4000, then come the empty name and a size of 7: four bytes of type and
            // three of data, with a zero after them to make the length even. The explicit length
            // of 20 is needed because the pattern holds zero bytes, at which a plain literal would
            // end.
            EXPECT_NE(bytes.find(std::string("8BIM\x0F\xA0\0\0\0\0\0\x07parT\x01\x02\x03\0", 20)), std::string::npos);
            EXPECT_NE(bytes.find(std::string("8BIM\x0F\xA1\0\0\0\0\0\x04parT", 16)), std::string::npos);
            // The data begins with the block signature itself. The size of 10 has to carry a
            // reader over it; one that searched for the next "8BIM" would split this block in two.
            EXPECT_NE(bytes.find(std::string("8BIM\x0F\xA2\0\0\0\0\0\x0AXCM 8BIM\0\0", 22)), std::string::npos);
        }
        ASSERT_EQ(play("Opn ", Desc().alias("null", path)), 0);
        Document& back = host().requireTarget();
        ASSERT_NE(back.id, doc.id);
        // Compares types, their order and the order of data within each type, so the empty entry
        // has to come back as well.
        EXPECT_EQ(back.resources, kept);
        ASSERT_EQ(back.alphas.size(), 1u);
        EXPECT_EQ(back.alphas[0].name, "Spot");
    }
}

TEST_F(EngineFiles, ResourcesBeyondTheTypedBlocksRefuseTheSaveRatherThanLoseOne)
{
    Document& doc = host().newDocument("Many", ImageMode::Gray, 8, 2, 2, 72);
    // The host's own layers block takes the last of the 1000 typed blocks.
    doc.resources = {{code("parT"), std::vector<std::string>(999, "x")}};
    // 999 resources and the layers block make exactly 1000, the largest set that fits. The entry
    // added next tips it over, and the whole save fails with no file at the path.
    EXPECT_NO_THROW(engineResourceBlocks(doc));
    doc.resources.front().second.push_back("one too many");
    const std::string path = (dir().path() / "many.psd").string();
    EXPECT_EQ(play("save", Desc().obj("As  ", "Pht3", Desc()).alias("In  ", path)), int16_t(kErrMemory));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(EngineFiles, TypedBlocksAreReadInBothLayoutsAndWithinTheirBytes)
{
    auto typed = [](int id, const std::string& name, const std::string& data, bool pad) {
        std::string b = "8BIM";
        b += char(id >> 8), b += char(id & 0xFF);
        // A Pascal name is a length byte and its characters, padded so that both together are
        // even. An empty name takes two bytes, and "Nm" takes 1 + 2 + 1 = 4.
        b += char(name.size()) + name;
        if (name.size() % 2 == 0)
            b += '\0';
        const uint32_t n = uint32_t(data.size());
        b += char(n >> 24), b += char(n >> 16), b += char(n >> 8), b += char(n);
        b += data;
        // Without the pad a block may end at an odd offset: "Trapabc" gives 12 + 7 = 19 bytes, and
        // the next signature starts right there. The reader has to find it with or without the
        // pad.
        if (pad && b.size() % 2)
            b += '\0';
        return b;
    };
    // Unpadded (older layout) and padded blocks, a named block, a standard block that is not a resource.
    const std::string run = typed(4000, "", "Trapabc", false) + typed(1005, "", std::string(16, '\0'), true) +
                            typed(4001, "Nm", "Colo1", true) + typed(4002, "", "Trapd", true);
    Document doc;
    // An entry from before the read must be gone afterwards: reading replaces the list and does
    // not add to it.
    doc.resources = {{code("gone"), {"old"}}};
    readEngineResources(run.data(), run.size(), doc);
    // Resources are grouped by type in the order the types first appear. Blocks 4000 and 4002 are
    // both "Trap" and share one entry, although "Colo" lies between them.
    const std::vector<std::pair<uint32_t, std::vector<std::string>>> expected = {{code("Trap"), {"abc", "d"}},
                                                                                 {code("Colo"), {"1"}}};
    EXPECT_EQ(doc.resources, expected);
    // A block claiming more than the bytes hold ends the walk; what came before stays.
    const std::string cut = typed(4000, "", "Trapabc", true) + typed(4001, "", "Trapdefgh", true);
    // Dropping two bytes removes the pad and the final "h", so the second block claims nine bytes
    // and has eight.
    readEngineResources(cut.data(), cut.size() - 2, doc);
    EXPECT_EQ(doc.resources, (std::vector<std::pair<uint32_t, std::vector<std::string>>>{{code("Trap"), {"abc"}}}));
    // No bytes at all still clears the list left by the call before.
    readEngineResources(nullptr, 0, doc);
    EXPECT_TRUE(doc.resources.empty());
}

TEST_F(EngineFiles, LayersAndChannelOptionsComeBackFromTheFile)
{
    struct Case {
        const char* cls;
        const char* name;
        ImageMode mode;
        int32_t depth;
    };
    const Case cases[] = {{"Pht3", "layers.psd", ImageMode::RGB, 8},
                          {"TIFF", "layers.tif", ImageMode::CMYK, 16},
                          {"Pht8", "layers.psb", ImageMode::Lab, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document& doc = host().newDocument("Layers", c.mode, c.depth, 6, 4, 72);
        Layer& over = doc.addLayer("Over", true);
        // A single changed pixel, away from the edges of its row, tells a shifted or transposed
        // plane from a correct one. The transparency below is set to the full value of the depth
        // at the same place.
        for (PlanePtr& p : over.planes)
            p->setSample(2, 1, 0);
        over.transparency->setSample(2, 1, c.depth == 16 ? 65535 : 255);
        over.hasUserMask = over.userMaskEnabled = true;
        over.userMask = std::make_shared<Plane>(6, 4, c.depth, 255);
        over.protectPosition = true;
        // Taken before addGroup() adds more layers, since a reference into a container that grows
        // may no longer be valid. From here on the layer is named by its id.
        const uint32_t overId = over.id;
        doc.addGroup("Set", {"Inside"});
        doc.layers.back().visible = false;
        AlphaChannel spot = doc.newAlphaChannel(std::make_shared<Plane>(6, 4, c.depth, 0));
        spot.name = "Gold";
        spot.colorIndicates = code("Spot");
        spot.opacity = 70;
        spot.colorClass = code("RGBC");
        spot.color.put(code("Rd  "), Item::real(200));
        doc.alphas.push_back(spot);
        doc.targetLayers = {overId};
        const std::string path = (dir().path() / c.name).string();
        ASSERT_EQ(play("save", Desc().obj("As  ", c.cls, Desc()).alias("In  ", path).b("LwCs", true)), 0);
        ASSERT_EQ(play("Opn ", Desc().alias("null", path)), 0);
        Document& back = host().requireTarget();
        ASSERT_NE(back.id, doc.id);
        ASSERT_EQ(back.layers.size(), doc.layers.size());
        for (size_t i = 0; i < doc.layers.size(); ++i) {
            const Layer &was = doc.layers[i], &is = back.layers[i];
            // Ids must survive the file, because targetLayers, compared further down, refers to
            // layers by id.
            EXPECT_EQ(is.id, was.id) << i;
            EXPECT_EQ(is.name, was.name) << i;
            EXPECT_EQ(is.section, was.section) << i;
            EXPECT_EQ(is.visible, was.visible) << i;
            EXPECT_EQ(is.protectPosition, was.protectPosition) << i;
            EXPECT_EQ(is.hasUserMask, was.hasUserMask) << i;
            ASSERT_EQ(is.planes.size(), was.planes.size()) << i;
            for (size_t p = 0; p < was.planes.size(); ++p)
                EXPECT_EQ(is.planes[p]->bytes, was.planes[p]->bytes) << i << " plane " << p;
            // Whether there is transparency must agree first; the bytes are compared only when
            // both sides have a plane, so a layer without one does not dereference a null pointer.
            EXPECT_EQ(bool(is.transparency), bool(was.transparency)) << i;
            if (was.transparency && is.transparency) {
                EXPECT_EQ(is.transparency->bytes, was.transparency->bytes) << i;
            }
            if (was.userMask && is.userMask) {
                EXPECT_EQ(is.userMask->bytes, was.userMask->bytes) << i;
            }
        }
        EXPECT_EQ(back.targetLayers, doc.targetLayers);
        ASSERT_EQ(back.alphas.size(), 1u);
        EXPECT_EQ(back.alphas[0].name, "Gold");
        EXPECT_TRUE(back.alphas[0].spot());
        EXPECT_EQ(back.alphas[0].opacity, 70);
        EXPECT_EQ(back.alphas[0].colorClass, code("RGBC"));
        EXPECT_EQ(toBinary(back.alphas[0].color), toBinary(spot.color));
    }
}

TEST_F(EngineFiles, LayersThatNoLongerMatchThePixelsAreLeftOut)
{
    Document& doc = host().newDocument("L", ImageMode::Gray, 8, 3, 2, 72);
    doc.addLayer("Over", true);
    const std::string block = layersBlockOf(doc);
    // The flat document the file gives: the merged image and no layer above it.
    auto flat = [&](uint32_t changed) {
        auto d = std::make_unique<Document>();
        d->width = 3, d->height = 2, d->mode = ImageMode::Gray, d->depth = 8;
        Layer bg;
        bg.id = d->nextLayerId++;
        bg.background = true;
        bg.planes = {doc.merged().front()};
        // merged() hands out a shared plane. The copy keeps the edit on the next line out of the
        // original, so every flat document starts from the same pixels.
        bg.planes[0] = std::make_shared<Plane>(*bg.planes[0]);
        // XOR with 0 leaves the sample alone, and XOR with 1 flips its lowest bit, a difference of
        // exactly one.
        bg.planes[0]->setSample(0, 0, bg.planes[0]->sample(0, 0) ^ changed);
        d->layers.push_back(bg);
        d->modeVisible = d->modeTargeted = {true};
        return d;
    };
    auto same = flat(0);
    EXPECT_TRUE(restoreLayers(*same, block, 0));
    EXPECT_EQ(same->layers.size(), 2u);
    // Pixels changed elsewhere, a block of another size, bytes that are no container: opened flat.
    auto edited = flat(1);
    EXPECT_FALSE(restoreLayers(*edited, block, 0));
    // A refused restore must leave the document as it was. That is checked here and relied on just
    // below, where the same document is tried again with a tolerance of 1.
    EXPECT_EQ(edited->layers.size(), 1u);
    EXPECT_TRUE(restoreLayers(*edited, block, 1)); // within what the encoding may round
    Document& wider = host().newDocument("W", ImageMode::Gray, 8, 4, 2, 72);
    auto other = flat(0);
    EXPECT_FALSE(restoreLayers(*other, layersBlockOf(wider), 0));
    // Half a container has to be reported as false, not by an exception, and again the single flat
    // layer stays.
    EXPECT_FALSE(restoreLayers(*other, block.substr(0, block.size() / 2), 0));
    EXPECT_EQ(other->layers.size(), 1u);
}

TEST_F(EngineFiles, OtherModesFallThroughAndBadFilesAreRefused)
{
    Document& doc = host().newDocument("Hue", ImageMode::HSB, 8, 4, 4, 72);
    const std::string path = (dir().path() / "hue.psd").string();
    const Desc save = Desc().obj("As  ", "Pht3", Desc()).alias("In  ", path);
    // With the fallback setting untouched, a mode the engine path does not take is an error. Once
    // formatFallbackQhd is on, the same save succeeds and writes the host's own container under
    // the .psd name.
    EXPECT_EQ(play("save", save), int16_t(kErrNotAvailable));
    EXPECT_FALSE(std::filesystem::exists(path));
    host().config().formatFallbackQhd = true;
    ASSERT_EQ(play("save", save), 0);
    const std::string saved = qhdBytes(doc);
    ASSERT_EQ(play("Opn ", Desc().alias("null", path)), 0);
    // The container bytes stand for the whole document, so one compare covers everything that form
    // stores.
    EXPECT_EQ(qhdBytes(host().requireTarget()), saved);
    // A write the engine cannot finish leaves nothing behind.
    host().newDocument("G", ImageMode::Gray, 8, 4, 4, 72);
    const std::string nowhere = (dir().path() / "no" / "such" / "folder.tif").string();
    EXPECT_NE(play("save", Desc().obj("As  ", "TIFF", Desc()).alias("In  ", nowhere)), 0);
    EXPECT_FALSE(std::filesystem::exists(nowhere));
    // A file that is neither.
    const std::string junk = (dir().path() / "junk.tif").string();
    std::ofstream(junk) << "not an image";
    // The content decides, not the extension: text in a .tif file gives a parameter error.
    EXPECT_EQ(play("Opn ", Desc().alias("null", junk)), int16_t(kErrParam));
}

// A standard resource block: signature, id, empty name, size, data, pad.
std::string resourceBlock(uint16_t id, const std::string& data)
{
    std::string out = "8BIM";
    out += char(id >> 8), out += char(id & 0xFF), out += '\0', out += '\0';
    // Writes the size high byte first with shifts of 24, 16, 8 and 0, so 16 bytes of data give 00
    // 00 00 10. The pad byte added later is not counted.
    for (int i = 3; i >= 0; --i)
        out += char((data.size() >> (8 * i)) & 0xFF);
    out += data;
    if (out.size() & 1)
        out += '\0';
    return out;
}

// One channel's display record: space, four components, opacity, kind.
std::string displayRecord(uint16_t space, std::array<uint16_t, 4> c, uint16_t opacity, uint8_t kind)
{
    // Six 16-bit values, high byte first, and one byte of kind make 13 bytes. Callers building
    // block 1007 append a zero to each record for its 14-byte form; those building block 1077 use
    // the 13 bytes as they are.
    std::string out;
    for (const uint16_t v : {space, c[0], c[1], c[2], c[3], opacity})
        out += char(v >> 8), out += char(v & 0xFF);
    out += char(kind);
    return out;
}

// Borrows a throwaway document for the defaults a new channel gets. The channels outlive it, as
// they are returned by value and share ownership of their planes. The tests count on these
// defaults, kind "MskA" and opacity 50, to recognise a channel that was left alone.
std::vector<AlphaChannel> defaultAlphas(size_t n)
{
    Document doc;
    std::vector<AlphaChannel> alphas;
    for (size_t i = 0; i < n; ++i)
        alphas.push_back(doc.newAlphaChannel(std::make_shared<Plane>(1, 1, 8, 255)));
    return alphas;
}

// Another program's file gives its channels' colours in block 1007 (or
// 1077): a spot's CMYK ink (0 is full ink), an alpha's RGB colour and kind;
// a space the host has no colour for keeps the channel's colour.
TEST(EngineDisplayInfo, AForeignFilesChannelColoursAreRead)
{
    // Ink is stored inverted: 0xE665 is 58981, and (65535 - 58981) / 65535 gives 10 percent cyan.
    // In the RGB record 0x8080 divided by 257 gives 128. The third record's space has no host
    // colour, but its opacity and kind still apply.
    const std::string records = displayRecord(2, {0xE665, 0xB332, 0x1999, 0xFFFF}, 100, 2) + '\0' +
                                displayRecord(0, {0xFFFF, 0x8080, 0}, 40, 0) + '\0' +
                                displayRecord(5, {1, 2, 3, 4}, 70, 1) + '\0';
    // An unrelated block comes first, so the reader has to step over it by its size to reach the
    // records.
    const std::string blocks = resourceBlock(1005, std::string(16, '\0')) + resourceBlock(1007, records);
    std::vector<AlphaChannel> alphas = defaultAlphas(4);
    const std::string untouched = toBinary(alphas[2].color);
    applyDisplayInfo(blocks.data(), blocks.size(), alphas);

    EXPECT_TRUE(alphas[0].spot());
    EXPECT_EQ(alphas[0].opacity, 100);
    EXPECT_EQ(alphas[0].colorClass, FourCC("CMYC"));
    EXPECT_NEAR(alphas[0].color.real(FourCC("Cyn ")).value_or(-1), 10.0, 0.01);
    EXPECT_NEAR(alphas[0].color.real(FourCC("Mgnt")).value_or(-1), 30.0, 0.01);
    EXPECT_NEAR(alphas[0].color.real(FourCC("Ylw ")).value_or(-1), 90.0, 0.01);
    // The fallback of -1 lies outside the tolerance, so a missing component fails here and is not
    // mistaken for zero ink.
    EXPECT_NEAR(alphas[0].color.real(FourCC("Blck")).value_or(-1), 0.0, 0.01);

    EXPECT_EQ(alphas[1].colorIndicates, FourCC("SlcA"));
    EXPECT_EQ(alphas[1].opacity, 40);
    EXPECT_EQ(alphas[1].colorClass, FourCC("RGBC"));
    EXPECT_NEAR(alphas[1].color.real(FourCC("Rd  ")).value_or(-1), 255.0, 0.01);
    EXPECT_NEAR(alphas[1].color.real(FourCC("Grn ")).value_or(-1), 128.0, 0.01);

    EXPECT_EQ(alphas[2].colorIndicates, FourCC("MskA"));
    EXPECT_EQ(alphas[2].opacity, 70);
    EXPECT_EQ(alphas[2].colorClass, FourCC("RGBC"));
    EXPECT_EQ(toBinary(alphas[2].color), untouched);

    // A channel past the records keeps its defaults.
    EXPECT_EQ(alphas[3].colorIndicates, FourCC("MskA"));
    EXPECT_EQ(alphas[3].opacity, 50);
}

// Block 1077 (a version, then 13 bytes a record) is taken before 1007; a
// record cut short and a file without either change nothing.
TEST(EngineDisplayInfo, TheNewerBlockWinsAndShortRecordsAreLeft)
{
    const std::string newer = std::string("\0\0\0\1", 4) +
                              displayRecord(7, {5000, uint16_t(-2000), 3000}, 100, 2) +
                              displayRecord(8, {2500}, 100, 2).substr(0, 12);
    const std::string older = displayRecord(0, {0, 0, 0xFFFF}, 100, 2) + '\0';
    // The older block stands first, so picking by position would give an RGB colour, and the check
    // for "LbCl" would fail.
    const std::string blocks = resourceBlock(1007, older) + resourceBlock(1077, newer);
    std::vector<AlphaChannel> alphas = defaultAlphas(2);
    applyDisplayInfo(blocks.data(), blocks.size(), alphas);
    EXPECT_EQ(alphas[0].colorClass, FourCC("LbCl"));
    EXPECT_NEAR(alphas[0].color.real(FourCC("Lmnc")).value_or(-1), 50.0, 0.01);
    EXPECT_NEAR(alphas[0].color.real(FourCC("A   ")).value_or(0), -20.0, 0.01);
    EXPECT_NEAR(alphas[0].color.real(FourCC("B   ")).value_or(0), 30.0, 0.01);
    EXPECT_EQ(alphas[1].colorClass, FourCC("RGBC"));
    EXPECT_EQ(alphas[1].colorIndicates, FourCC("MskA"));

    std::vector<AlphaChannel> none = defaultAlphas(1);
    const std::string other = resourceBlock(1005, std::string(16, '\0'));
    applyDisplayInfo(other.data(), other.size(), none);
    applyDisplayInfo(nullptr, 0, none);
    EXPECT_EQ(none[0].colorIndicates, FourCC("MskA"));
    EXPECT_EQ(none[0].opacity, 50);
}

} // namespace
} // namespace qelhost::testing

/*
 * Tests the document container and the netpbm export by turning documents into bytes and reading
 * them back. A test builds a document in memory, through direct field writes and played commands,
 * then sends it through qhdBytes and documentFromQhd, or through saveQhd and openQhd where a file
 * is wanted. Round trips are judged mainly by writing the read document again and comparing the
 * two byte strings. The refusal tests start from good bytes, change or cut them at a known place,
 * and expect a HostError.
 */
#include "HostFixture.h"

#include "io/DocumentIO.h"

#include <fstream>

namespace qelhost::testing {
namespace {

class DocumentFiles : public HostFixture {};

TEST_F(DocumentFiles, TheContainerKeepsEverythingADocumentHolds)
{
    Document& doc = rgbDocument(5, 3, 300, "Design");
    fill(doc, 2, 17);
    play("Mk  ", Desc().obj("Nw  ", "Chnl", Desc().s("Nm  ", "Spot").e("ClrI", "MskI", "Spot")), 0);
    play("setd", Desc().ref("null", Ref().prop("Chnl", "fsel")).e("T   ", "Ordn", "Al  "));
    play("Mk  ", Desc().obj("Nw  ", "Gd  ", Desc().u("Pstn", "#Pxl", 2).e("Ornt", "Ornt", "Hrzn")));
    // The background is layer 0, so this layer is the one read back below as layers[1].
    doc.addLayer("Top", true).transparency->setSample(1, 1, 200);
    doc.resources.push_back({0x70617254, {"trap settings", ""}});
    doc.imageResources[1005] = "resolution";
    doc.xmp = "<x:xmpmeta/>";
    // The explicit length of 9 keeps the zero byte and what follows it; a plain literal would end
    // after "icc".
    doc.icc = std::string("icc\0bytes", 9);
    doc.paths.push_back({"Outline", {{{0.5, 1.5}, {4, 2}}}});
    doc.rulerOriginH = 3 << 16;
    const std::string path = dir() / "design.qhd";
    saveQhd(doc, path);
    auto back = openQhd(path);
    EXPECT_EQ(back->path, path);
    // Opening records the file's path in the document. It is cleared so that the comparison is
    // about the contents alone.
    back->path.clear();
    EXPECT_EQ(qhdBytes(*back), qhdBytes(doc));
    // In a 5 by 3 image (4, 2) is the last sample, so a plane read short or shifted would show
    // here.
    EXPECT_EQ(back->channelPlane(2)->sample(4, 2), 17u);
    EXPECT_EQ(back->alphas[0].name, "Spot");
    EXPECT_EQ(back->layers[1].transparency->sample(1, 1), 200u);
    EXPECT_EQ(back->guides.size(), 1u);
    EXPECT_TRUE(back->selection);
}

TEST_F(DocumentFiles, GroupsAreKeptAndDocumentsWithoutThemStayInTheFirstForm)
{
    Document& doc = rgbDocument(3, 2, 72, "Grouped");
    // Taken before a group exists: the first form is still the one written.
    EXPECT_EQ(qhdBytes(doc).substr(0, 4), "QHD1");
    doc.addGroup("Set", {"Inside"}).visible = false;
    const std::string path = dir() / "grouped.qhd";
    saveQhd(doc, path);
    auto back = openQhd(path);
    back->path.clear();
    EXPECT_EQ(qhdBytes(*back), qhdBytes(doc));
    // The background, then three layers for one group: the End marker lies below the content and
    // the Start marker above it.
    ASSERT_EQ(back->layers.size(), 4u);
    EXPECT_EQ(back->layers[1].section, LayerSection::End);
    EXPECT_EQ(back->layers[2].section, LayerSection::Content);
    EXPECT_EQ(back->layers[3].section, LayerSection::Start);
    // Only the group was hidden. The layer inside it, at index 2, is invisible because of the
    // group around it.
    EXPECT_FALSE(back->effectiveVisibility()[2]);
    // The play opens it as the host's own container too.
    ASSERT_EQ(play("Opn ", Desc().alias("null", path)), 0);
    EXPECT_EQ(host().requireTarget().layers.size(), 4u);
    // A section that is none of the three is refused.
    std::string bad = qhdBytes(doc);
    const std::string marker = std::string("</Layer group>");
    // The End marker comes first in layer order, so the first match of its name is the right one.
    // The kind byte lies 15 bytes past the end of that name.
    const size_t at = bad.find(marker) + marker.size() + 11 + 4; // the flags, the kind
    // Guards the offset above: if the layout shifts, the test stops here instead of damaging some
    // other byte.
    ASSERT_EQ(bad[at], char(LayerSection::End));
    bad[at] = 3;
    EXPECT_THROW(documentFromQhd(bad), HostError);
}

TEST_F(DocumentFiles, BadContainersAreRefusedWhole)
{
    Document& doc = rgbDocument(2, 2);
    const std::string good = qhdBytes(doc);
    // The cuts leave nothing, the four signature bytes alone, a part of the content, and all but
    // the last byte.
    for (size_t cut : {size_t(0), size_t(4), size_t(20), good.size() - 1})
        EXPECT_THROW(documentFromQhd(good.substr(0, cut)), HostError) << cut;
    // A surplus byte after a complete document is an error too, so the reader has to end exactly
    // at the end of the input.
    EXPECT_THROW(documentFromQhd(good + "x"), HostError);
    std::string huge = good;
    // These bytes come right after the four-byte signature, so the field that starts there takes a
    // very large value.
    huge[4] = '\xFF';
    huge[5] = '\xFF';
    huge[6] = '\xFF';
    EXPECT_THROW(documentFromQhd(huge), HostError);
    EXPECT_THROW(openQhd(dir() / "missing.qhd"), HostError);
}

TEST_F(DocumentFiles, FlagBytesOtherThanZeroAndOneAreRefused)
{
    Document& doc = rgbDocument(2, 2);
    // The layer, the alpha channel and the guide must exist, because the cases below index
    // layers[1], alphas[0] and guides[0].
    doc.addLayer("Top", true);
    play("Mk  ", Desc().obj("Nw  ", "Chnl", Desc().s("Nm  ", "Spot").e("ClrI", "MskI", "Spot")), 0);
    play("Mk  ", Desc().obj("Nw  ", "Gd  ", Desc().u("Pstn", "#Pxl", 1).e("Ornt", "Ornt", "Hrzn")));
    const std::string base = qhdBytes(doc);

    // Each case turns one flag on; the bytes of off and on differ in that
    // flag's byte alone (the plane presence byte is followed by the plane).
    const struct {
        const char* name;
        void (*set)(Document&, bool);
    } cases[] = {
        {"layer visible", [](Document& d, bool on) { d.layers[1].visible = on; }},
        {"layer filter mask", [](Document& d, bool on) { d.layers[1].hasFilterMask = on; }},
        {"alpha targeted", [](Document& d, bool on) { d.alphas[0].targeted = on; }},
        {"channel visible", [](Document& d, bool on) { d.modeVisible[2] = on; }},
        {"channel targeted", [](Document& d, bool on) { d.modeTargeted[0] = on; }},
        {"guide vertical", [](Document& d, bool on) { d.guides[0].vertical = on; }},
        {"selection present", [](Document& d, bool on) { d.selection = on ? d.alphas[0].plane : nullptr; }},
    };
    for (const auto& c : cases) {
        // Both documents are read from the same bytes, so nothing but the flag set next can make
        // them differ.
        auto off = documentFromQhd(base);
        auto on = documentFromQhd(base);
        c.set(*off, false);
        c.set(*on, true);
        const std::string offBytes = qhdBytes(*off), onBytes = qhdBytes(*on);
        size_t at = 0;
        // The first difference is the flag's own byte, which finds its place without a fixed
        // offset for each case.
        while (at < offBytes.size() && offBytes[at] == onBytes[at])
            ++at;
        ASSERT_LT(at, offBytes.size()) << c.name;
        ASSERT_EQ(onBytes[at], '\1') << c.name;
        // Both legal values have to survive a round trip before the illegal ones are tried.
        EXPECT_EQ(qhdBytes(*documentFromQhd(onBytes)), onBytes) << c.name;
        EXPECT_EQ(qhdBytes(*documentFromQhd(offBytes)), offBytes) << c.name;
        for (char bad : {'\2', '\xFF'}) {
            std::string b = onBytes;
            b[at] = bad;
            // Caught by hand, since the error code matters here and not just the type of the
            // exception.
            try {
                documentFromQhd(b);
                ADD_FAILURE() << c.name << ": flag byte " << int(uint8_t(bad)) << " was read";
            } catch (const HostError& e) {
                EXPECT_EQ(e.code(), kErrParam) << c.name;
            }
        }
    }
}

TEST_F(DocumentFiles, ARepeatedImageResourceIdIsRefused)
{
    Document& doc = rgbDocument(2, 2);
    doc.imageResources[1005] = "a";
    doc.imageResources[1006] = "b";
    const std::string good = qhdBytes(doc);
    EXPECT_EQ(qhdBytes(*documentFromQhd(good)), good);

    // 1006 little-endian, its length and its byte; made 1005 it repeats the first id.
    const std::string second("\xEE\x03\x01\x00\x00\x00"
                             "b",
                             7);
    const size_t at = good.find(second);
    ASSERT_NE(at, std::string::npos);
    std::string twice = good;
    // 1006 is 0x03EE and 1005 is 0x03ED, so changing the low byte is enough.
    twice[at] = '\xED';
    try {
        documentFromQhd(twice);
        ADD_FAILURE() << "a repeated image resource id was read";
    } catch (const HostError& e) {
        EXPECT_EQ(e.code(), kErrParam);
    }
}

// The writer lists image resources by increasing id (a signed 16-bit one):
// two in the other order would read as a document that writes back as
// other bytes, so they are refused.
TEST_F(DocumentFiles, ImageResourcesOutOfTheOrderOfTheirIdsAreRefused)
{
    // The ids sort as signed numbers. -256 is stored as 0xFF00, which is 65280 when read unsigned,
    // so an unsigned comparison would want 2048 before it and accept the wrong order.
    const struct {
        const char* what;
        int16_t first, second;
    } cases[] = {
        {"two ids", 1005, 1006},
        {"an id written as above 32767 after one below", -256, 2048},
        {"an id below zero after zero", -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Document& doc = rgbDocument(2, 2);
        doc.imageResources[c.first] = "a";
        doc.imageResources[c.second] = "b";
        const std::string good = qhdBytes(doc);
        EXPECT_EQ(qhdBytes(*documentFromQhd(good)), good);

        // Each entry: the id little-endian, the length and the byte.
        auto entry = [](int16_t id, char byte) {
            // For -256 this gives 00 FF, then the length 1 in four bytes, then the byte itself.
            return std::string{char(uint16_t(id) & 0xFF), char(uint16_t(id) >> 8), 1, 0, 0, 0, byte};
        };
        const std::string first = entry(c.first, 'a'), second = entry(c.second, 'b');
        // Searching for the joined pair also proves that the writer put the two entries side by
        // side in increasing order.
        const size_t at = good.find(first + second);
        ASSERT_NE(at, std::string::npos);
        std::string swapped = good;
        swapped.replace(at, first.size() + second.size(), second + first);
        try {
            documentFromQhd(swapped);
            ADD_FAILURE() << "image resources " << c.second << " and " << c.first
                          << " were read in that order";
        } catch (const HostError& e) {
            EXPECT_EQ(e.code(), kErrParam);
            // After the swap the smaller id arrives second, and that is the one the message has to
            // name.
            EXPECT_NE(std::string(e.what()).find("image resource " + std::to_string(c.first)),
                      std::string::npos)
                << e.what();
        }
    }
}

TEST_F(DocumentFiles, ExportsAChannelOrTheMergedImage)
{
    Document& doc = rgbDocument(2, 1);
    fill(doc, 1, 10);
    const std::string channel = netpbmBytes(doc, 1);
    // The header takes 11 bytes, and one byte for each of the two pixels makes 13. Channel numbers
    // start at 1; 0 asks for the merged image.
    EXPECT_EQ(channel, std::string("P5\n2 1\n255\n\x0A\x0A", 13));
    // A half-covering layer over the background.
    Layer& top = doc.addLayer("Top", true);
    top.planes[0]->setSample(0, 0, 0);
    top.transparency->setSample(0, 0, 255);
    const std::string merged = netpbmBytes(doc, 0);
    // Pixel 0 shows the layer's red of 0, and pixel 1, which the layer does not cover, keeps the
    // background's red of 10. Eleven header bytes and two RGB triples make 17.
    EXPECT_EQ(merged, std::string("P6\n2 1\n255\n\x00\xFF\xFF\x0A\xFF\xFF", 17));
    const std::string path = dir() / "merged.ppm";
    exportNetpbm(doc, 0, path);
    // Binary mode matters: the samples include 0x0A, which a text stream may treat as a line end.
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), merged);
    EXPECT_THROW(netpbmBytes(doc, 7), HostError);
}

} // namespace
} // namespace qelhost::testing

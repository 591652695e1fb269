/*
 * Exercises the resource readers and writers for plain blocks, tile records, layout records,
 * automatic repeats and XML. The fixture gives each test a document, and its helpers store raw
 * bytes, list stored blocks or clear them, so a test can check the exact stored form or feed a
 * reader a malformed one. Round trips run a writer and then its reader. The failure tests make the
 * host refuse a handle or a resource and then check what remains in the document.
 */
#include "HostFixture.h"
#include "ResourceBlocks.h"

#include "PSRapportRecords.h"
#include "PSRapportResources.h"
#include "PSStandardResources.h"
#include "PSXMLResources.h"

#include <cstring>

namespace qelhost::testing {
namespace {

using namespace std::string_literals;

// Gives the four bytes with the highest first, whatever the machine's byte order: 300 becomes 00
// 00 01 2C. The expected records are built from these.
std::string Be32(uint32_t v)
{
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// The two-byte form for the older tile record; -8 passed as uint16_t becomes FF F8.
std::string Be16(uint16_t v)
{
    return {char(v >> 8), char(v)};
}

class DocumentResources : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        doc = &rgbDocument(40, 30);
    }
    // Stores a resource as the callers store it (type byte-swapped).
    void put(const std::string& type, const std::string& bytes)
    {
        // Goes past the writers, so a test can store blocks of a wrong size or version. Each call
        // adds a separate entry with one block.
        doc->resources.emplace_back(__builtin_bswap32(code(type)), std::vector<std::string>{bytes});
    }
    std::vector<std::string> stored(const std::string& type) { return resources(*doc, type); }
    // Drops the document's resources (and the handles the host lent of them).
    void clear()
    {
        // The lent handles are dropped while the resources they belong to still exist.
        dropResourceHandles(host(), doc->id, 0);
        doc->resources.clear();
    }
    Document* doc = nullptr;
};

// A tile whose values all fit the older 16-bit record, so writing it stores both forms. The
// negative values test sign handling, and the byte in reserved tests that the tail is carried
// along.
qelTypes::TVRapportInfo Sample()
{
    qelTypes::TVRapportInfo r{};
    r.horizontal = 0;
    r.dropNumerator = 1;
    r.dropDenominator = 3;
    r.showLines = 128;
    r.rapportRect = {0, 0, 300, 200};
    r.repeatsVertical = 7;
    r.repeatsHorizontal = -8;
    r.finalRect = {-5, -6, 900, 600};
    r.offsetVertical = 11;
    r.offsetHorizontal = -12;
    r.reserved[0] = 0xAB;
    return r;
}

TEST_F(DocumentResources, PlainResourcesReadWriteAndClean)
{
    int32 size = 0;
    // Nothing is stored yet, and asking for the first resource gives -109. Size and read count
    // from 1 here.
    EXPECT_EQ(SizeStandardResource(nullptr, &size, FourCC("cocf"), 1), -109);
    ASSERT_EQ(WriteStandardResource(nullptr, "first", 5, FourCC("cocf"), false), 0);
    // With false as the last argument the block is added after the existing one of the same type.
    ASSERT_EQ(WriteStandardResource(nullptr, "second", 6, FourCC("cocf"), false), 0);
    EXPECT_EQ(stored("cocf"), (std::vector<std::string>{"first", "second"}));
    ASSERT_EQ(SizeStandardResource(nullptr, &size, FourCC("cocf"), 2), 0);
    EXPECT_EQ(size, 6);
    char buffer[4] = {};
    // The length goes in as the buffer's capacity and comes out as the number of bytes copied. The
    // block has 6 bytes and the buffer 4, so the read succeeds with 'seco'.
    int32 length = 4;
    ASSERT_EQ(ReadStandardResource(nullptr, buffer, &length, FourCC("cocf"), 2), 0);
    EXPECT_EQ(length, 4);
    EXPECT_EQ(std::string(buffer, 4), "seco");
    // With true, both earlier blocks give way to the new one.
    ASSERT_EQ(WriteStandardResource(nullptr, "only", 4, FourCC("cocf"), true), 0);
    EXPECT_EQ(stored("cocf"), (std::vector<std::string>{"only"}));
    ASSERT_EQ(CleanStandardResource(nullptr, FourCC("cocf"), 0), 0);
    EXPECT_TRUE(stored("cocf").empty());
}

TEST_F(DocumentResources, ARefusedHandleKeepsTheOldResources)
{
    ASSERT_EQ(WriteStandardResource(nullptr, "old", 3, FourCC("Trap"), false), 0);
    qelTypes::TVRapportInfo r = Sample();
    ASSERT_EQ(WriteRapportResource(nullptr, &r), 0);
    // The three writers need a new handle and must get it before they remove anything. The stored
    // blocks are checked once the host gives handles again.
    host().refuseNewHandles = true;
    EXPECT_EQ(WriteStandardResource(nullptr, "new", 3, FourCC("Trap"), true), -108);
    EXPECT_EQ(WriteRapportResource(nullptr, &r), -108);
    NXML xml;
    xml.Create("Colorations");
    EXPECT_EQ(WriteXMLResource(nullptr, xml, FourCC("XCM ")), -108);
    host().refuseNewHandles = false;
    EXPECT_EQ(stored("Trap"), (std::vector<std::string>{"old"}));
    EXPECT_EQ(stored("VRap").size(), 1u);
    EXPECT_EQ(stored("Rapp").size(), 1u);
}

TEST_F(DocumentResources, AResourceTheHostRefusesIsAFailure)
{
    qelTypes::TVRapportInfo r = Sample();
    auto* automatic = new qelTypes::TAutoRapportInfo;
    qelRapp_ResetAutoRapport(automatic);
    // Here the handle is granted and the host refuses the resource itself. The tests ask for a
    // nonzero result, not for a particular code.
    host().refuseResourceAdd = -34;
    EXPECT_NE(WriteStandardResource(nullptr, "new", 3, FourCC("Trap"), false), 0);
    EXPECT_NE(WriteRapportResource(nullptr, &r), 0);
    EXPECT_NE(WriteAutoRapportResource(nullptr, automatic), 0);
    host().refuseResourceAdd.reset();
    EXPECT_TRUE(stored("Trap").empty());
    EXPECT_TRUE(stored("VRap").empty());
    delete automatic;
}

TEST_F(DocumentResources, TheTileRecordIsStoredBigEndian)
{
    const qelTypes::TVRapportInfo r = Sample();
    ASSERT_EQ(WriteRapportResource(nullptr, &r), 0);
    ASSERT_EQ(stored("VRap").size(), 1u);
    const std::string v = stored("VRap")[0];
    // 16 fields of 4 bytes make the first 64; the remaining 456 are the reserved bytes.
    ASSERT_EQ(v.size(), 520u);
    // The line flag is a single byte at the start of its four, so 128 is stored as 80 00 00 00 and
    // not as the number 00 00 00 80.
    EXPECT_EQ(v.substr(0, 64), "\0\0\0\0"s + Be32(1) + Be32(3) + "\x80\0\0\0"s + Be32(0) + Be32(0) + Be32(300) +
                                   Be32(200) + Be32(7) + Be32(uint32_t(-8)) + Be32(uint32_t(-5)) +
                                   Be32(uint32_t(-6)) + Be32(900) + Be32(600) + Be32(11) + Be32(uint32_t(-12)));
    EXPECT_EQ(uint8_t(v[64]), 0xAB); // the rest as it is
    // The older record has the same 16 fields in the same order at 2 bytes each, 32 bytes in all,
    // without the reserved tail.
    ASSERT_EQ(stored("Rapp").size(), 1u);
    EXPECT_EQ(stored("Rapp")[0], "\0\0"s + Be16(1) + Be16(3) + "\x80\0"s + Be16(0) + Be16(0) + Be16(300) + Be16(200) +
                                     Be16(7) + Be16(uint16_t(-8)) + Be16(uint16_t(-5)) + Be16(uint16_t(-6)) +
                                     Be16(900) + Be16(600) + Be16(11) + Be16(uint16_t(-12)));

    qelTypes::TVRapportInfo back{};
    bool found = false;
    ASSERT_EQ(ReadRapportResource(nullptr, &back, 40, 30, 1000, false, &found), 0);
    EXPECT_TRUE(found);
    // Comparing the whole memory also covers the signs and the reserved bytes.
    EXPECT_EQ(std::memcmp(&back, &r, sizeof r), 0);

    // Only the VRap record once a value leaves the older record's range; the old Rapp goes.
    qelTypes::TVRapportInfo wide = r;
    // 30001 would still fit a signed 16-bit field, but it is past the limit the writer keeps for
    // the older record.
    wide.rapportRect.right = 30001;
    ASSERT_EQ(WriteRapportResource(nullptr, &wide), 0);
    EXPECT_EQ(stored("VRap").size(), 1u);
    EXPECT_TRUE(stored("Rapp").empty());
    ASSERT_EQ(CleanRapportResource(nullptr), 0);
    EXPECT_TRUE(stored("VRap").empty());
}

TEST_F(DocumentResources, TheTileRecordIsReadInOrderAndWrongSizesAreNotFound)
{
    // The record expected when nothing usable is stored. It is made with the same size and
    // resolution as the reads below, since those go into it.
    qelTypes::TVRapportInfo reset{};
    psrapport::ResetVRapport(reset, 40, 30, 100);
    const std::string older = psrapport::RapportToStored(Sample());
    struct Case {
        const char* what;
        std::string vrap, rapp; // empty: none
        bool found;
        bool isReset;
    };
    // A block is taken only at its exact size: 519 is one short of 520, and 'x' makes the older
    // record 33 instead of 32. A 'VRap' of the wrong size also ends the search, so the valid
    // 'Rapp' beside it is not used.
    const Case cases[] = {
        {"nothing", "", "", false, true},
        {"short VRap, Rapp not consulted", std::string(519, '\0'), older, false, true},
        {"older record", "", older, true, false},
        {"older record of the wrong size", "", older + "x", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear();
        if (!c.vrap.empty())
            put("VRap", c.vrap);
        if (!c.rapp.empty())
            put("Rapp", c.rapp);
        qelTypes::TVRapportInfo r;
        // The filler shows up in the comparison if the reader leaves any byte of the record
        // unwritten.
        std::memset(&r, 0x5A, sizeof r);
        // Starts as true, so the reader has to clear it when nothing is found. The call itself
        // still returns 0.
        bool found = true;
        ASSERT_EQ(ReadRapportResource(nullptr, &r, 40, 30, 100, false, &found), 0);
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(std::memcmp(&r, &reset, sizeof r) == 0, c.isReset);
    }
    // The older record, widened with sign and rescaled to the image.
    clear();
    put("Rapp", older);
    qelTypes::TVRapportInfo r;
    bool found = false;
    // The arguments are width, then height. The stored tile is 200 wide and 300 high, so an image
    // of 400 by 600 doubles it: the offsets go from 11 to 22 and from -12 to -24.
    ASSERT_EQ(ReadRapportResource(nullptr, &r, 400, 600, 100, true, &found), 0);
    EXPECT_TRUE(found);
    EXPECT_EQ(r.rapportRect.bottom, 600);
    EXPECT_EQ(r.rapportRect.right, 400);
    EXPECT_EQ(r.offsetHorizontal, -24);
    EXPECT_EQ(r.offsetVertical, 22);
}

TEST_F(DocumentResources, TheTileRecordComesFromTheDocumentsXMP)
{
    // The document has no tile resource here, only the XMP packet. Its two pattern properties must
    // come back as a drop of 1/2 with horizontal 0.
    doc->xmp = "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
               "<rdf:Description rdf:about='' xmlns:textile=\"http://ns.qel.example/textile/1.0/\">"
               "<textile:PatternProp rdf:parseType='Resource'><textile:BrickOffset>3</textile:BrickOffset>"
               "<textile:TileType>2</textile:TileType></textile:PatternProp>"
               "</rdf:Description></rdf:RDF></x:xmpmeta>";
    qelTypes::TVRapportInfo r;
    bool found = false;
    ASSERT_EQ(ReadRapportResource(nullptr, &r, 40, 30, 100, true, &found), 0);
    EXPECT_TRUE(found);
    EXPECT_EQ(r.dropNumerator, 1);
    EXPECT_EQ(r.dropDenominator, 2);
    EXPECT_EQ(r.horizontal, 0);
}

TEST_F(DocumentResources, TheLayoutRecordFollowsTheDocumentMode)
{
    qelTypes::TRepeatInfo r{};
    qelRapp_ResetRepeat(&r, 300);
    r.colorSpace = 0;
    r.color[0] = 255; // red
    r.color[1] = 0;
    r.color[2] = 0;
    ASSERT_EQ(WriteRepeatResource(nullptr, &r), 0);
    const std::string s = stored("RapD").at(0);
    ASSERT_EQ(s.size(), 56u);
    // The first 24 bytes are the version, 16, as four bytes, four 16-bit zeros, the colour bytes
    // FF 00 00 00, a single 01 byte padded to four, and 'Nrml'.
    EXPECT_EQ(s.substr(0, 24), Be32(16) + Be16(0) + Be16(0) + Be16(0) + Be16(0) + "\xFF\0\0\0"s + "\x01\0\0\0"s +
                                   "Nrml");
    qelTypes::TRepeatInfo back{};
    // The document mode matches the stored RGB colour, so nothing is converted and the record
    // comes back byte for byte.
    ASSERT_EQ(ReadRepeatResource(nullptr, &back, 300, FourCC("RGBC"), false), 0);
    EXPECT_EQ(std::memcmp(&back, &r, sizeof r), 0);
    // A CMYK document gets the colour in CMYK, converted by the host.
    ASSERT_EQ(ReadRepeatResource(nullptr, &back, 300, FourCC("CMYC"), false), 0);
    EXPECT_EQ(back.colorSpace, 2);
    // The host's CMYK bytes count 255 as no ink: red is full magenta and yellow.
    EXPECT_EQ(std::vector<int>(back.color, back.color + 4), (std::vector<int>{255, 0, 0, 255}));
    // Indexed documents have no 8-bit repeat colour, with or without a record.
    EXPECT_EQ(ReadRepeatResource(nullptr, &back, 300, FourCC("Indl"), false), int32(FourCC("Parm")));
    // The error for an indexed document must not depend on a stored record, so the read is
    // repeated with the record gone.
    ASSERT_EQ(CleanRepeatResource(nullptr), 0);
    EXPECT_EQ(ReadRepeatResource(nullptr, &back, 300, FourCC("Indl"), false), int32(FourCC("Parm")));
    // A later version read with the update flag gives the reset record.
    r.version = 20;
    r.firstResolution = 17;
    ASSERT_EQ(WriteRepeatResource(nullptr, &r), 0);
    ASSERT_EQ(ReadRepeatResource(nullptr, &back, 150, FourCC("RGBC"), true), 0);
    EXPECT_EQ(back.version, 16);
    EXPECT_EQ(back.firstResolution, 150);
    EXPECT_EQ(back.secondResolution, 37.5);
}

TEST_F(DocumentResources, TheAutomaticRepeatNeedsItsWholeLayout)
{
    auto* r = new qelTypes::TAutoRapportInfo;
    qelRapp_ResetAutoRapport(r);
    r->enabled = 1;
    std::strcpy(r->referenceLayer, "Layer 1");
    r->layerIDs[0] = 5;
    r->layerSlots[0][2] = 1.5;
    ASSERT_EQ(WriteAutoRapportResource(nullptr, r), 0);
    const std::string s = stored("RapL").at(0);
    ASSERT_EQ(s.size(), 14104u);
    // The version, 64, comes first in four bytes, followed by the enabled flag in one.
    EXPECT_EQ(s.substr(0, 5), Be32(64) + "\x01");
    // The layer identifiers start at byte 12568, also with the highest byte first.
    EXPECT_EQ(s.substr(12568, 4), Be32(5));
    auto* back = new qelTypes::TAutoRapportInfo;
    ASSERT_EQ(ReadAutoRapportResource(nullptr, back), 0);
    EXPECT_EQ(std::memcmp(back, r, sizeof *r), 0);
    // Cut short of its version's layout: not taken, the reset record stays.
    clear();
    // back still holds the values of the full read, so the checks show that the reader resets the
    // record. A block that is too short is not an error: the result is 0 with the repeat disabled.
    put("RapL", s.substr(0, 7447));
    ASSERT_EQ(ReadAutoRapportResource(nullptr, back), 0);
    EXPECT_EQ(back->enabled, 0);
    EXPECT_EQ(back->layerIDs[0], -1);
    clear();
    // The size needed depends on the version. This version 16 block has 4 + 1 + 9 + 502 = 516
    // bytes, far fewer than version 64 takes, and is still accepted.
    put("RapL", Be32(16) + "\x01" + "Old layer" + std::string(502, '\0'));
    ASSERT_EQ(ReadAutoRapportResource(nullptr, back), 0);
    EXPECT_EQ(back->enabled, 1);
    EXPECT_STREQ(back->referenceLayer, "Old layer");
    delete back;
    delete r;
}

TEST_F(DocumentResources, XMLDocumentsRoundTrip)
{
    NXML xml;
    ASSERT_GE(xml.Create("Colorations"), 0);
    ASSERT_EQ(WriteXMLResource(nullptr, xml, FourCC("XCM ")), 0);
    const std::string text = stored("XCM ").at(0);
    EXPECT_NE(text.find("<Colorations"), std::string::npos);
    // The text is stored without a terminating zero, so a reader has to go by the block's size.
    EXPECT_NE(text.back(), '\0');
    NXML back;
    ASSERT_EQ(ReadXMLResource(nullptr, back, FourCC("XCM ")), 0);
    std::ostringstream out;
    ASSERT_TRUE(back.SaveToStream(out, 0));
    EXPECT_NE(out.str().find("Colorations"), std::string::npos);
    // Text that does not load, and a document that cannot be saved.
    clear();
    // The tag is never closed, so parsing fails, which is reported as -108 like a refused handle.
    put("XCM ", "<Colorations");
    EXPECT_EQ(ReadXMLResource(nullptr, back, FourCC("XCM ")), -108);
    put("VLS ", "<old/>");
    NXML empty;
    // An XML object without a root cannot be saved. The writer finds this out before it removes
    // anything, so the old text stays.
    EXPECT_EQ(WriteXMLResource(nullptr, empty, FourCC("VLS ")), -108);
    EXPECT_EQ(stored("VLS "), (std::vector<std::string>{"<old/>"}));
}

} // namespace
} // namespace qelhost::testing

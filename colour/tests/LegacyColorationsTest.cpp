// The older binary colorations: collection and coloration records, their
// extensions, the profile and proofing blocks, and the chunk walk of XCL
// files, with the damaged files it must survive.
#include "ColorationCases.h"
#include "LegacyBytes.h"
#include "NColor.h"
#include "NColoration.h"
#include "NColorationItem.h"
#include "NColorations.h"
#include "NPath.h"
#include "NProfile.h"
#include "NProofing.h"
#include "TempDir.h"
#include "UColorationData.h"
#include "UColorationsXCL.h"
#include "Utf8Path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using colourtest::TextOf;
using namespace legacytest;

namespace {

// Exactly the bytes in a buffer of their own, so AddressSanitizer catches
// any read past them.
struct TExact {
    explicit TExact(const TBytes& b) : bytes(b.data(), b.data() + b.size()) {}
    const char* data() const { return bytes.data(); }
    size_t size() const { return bytes.size(); }
    std::vector<char> bytes;
};

TColoration colorationWith(int itemCount, uint32_t version = kV2)
{
    TColoration c;
    c.version = version;
    for (int i = 0; i < itemCount; ++i) {
        TItem item;
        item.channel = int16_t(i);
        item.name = "Ink " + std::to_string(i);
        c.items.push_back(ItemRecord(item));
    }
    return c;
}

// A coloration extension whose one item record counts 40 inks in a block
// that holds 32.
TColorationExt fortyInks()
{
    TItemExt many;
    many.hasInks = 1;
    many.inkCount = 40;
    many.ids = std::vector<uint8_t>(32, 3);
    many.levels = std::vector<uint8_t>(32, 4);
    TColorationExt inks;
    inks.items = {ItemExtRecord(many)};
    return inks;
}

TBytes file(const std::vector<TBytes>& chunks)
{
    TBytes out;
    for (const TBytes& c : chunks)
        out.raw(c);
    return out;
}

int32_t walk(const TBytes& bytes, NColorations& collection, int index = -1, size_t* position = nullptr)
{
    const TExact exact(bytes);
    size_t walked = 0;
    const int32_t result = UColorationsXCL::LoadFromStream(exact.data(), exact.size(), &collection, &walked,
                                                           NPath(), index, nullptr, nullptr, 0);
    if (position)
        *position = walked;
    return result;
}

std::string itemName(NColoration* coloration, unsigned position)
{
    return coloration ? TextOf(coloration->GetAt(position), "ChannelName") : "<none>";
}

} // namespace

// --- Records ---------------------------------------------------------------------------------------------

TEST(LegacyRecords, FixedRecordsHaveTheirVersionsSizes)
{
    EXPECT_EQ(CollectionRecord(kV1, "", 0).size(), UColorationsData::kSize);
    EXPECT_EQ(CollectionExtRecord().size(), UColorationsEXTData::kSize);
    EXPECT_EQ(ProfileBlock({}).size(), UProfileInfoData::kSize);
    EXPECT_EQ(ProofingBlock({}).size(), UProofingInfoData::kSize);

    for (uint32_t version : {0u, kV1}) {
        NColorations collection;
        size_t length = 0;
        const TExact record(CollectionRecord(version, "Summer", 1));
        ASSERT_EQ(UColorationsData::LoadFromStream(record.data(), record.size(), &collection, &length), 0);
        EXPECT_EQ(length, 1028u);
        EXPECT_EQ(TextOf(&collection, "Name"), "Summer") << "version 0 reads like version 1";
        EXPECT_EQ(TextOf(&collection, "UseCompositeChannels"), "Y");
        const TExact cut(CollectionRecord(version, "Summer", 1).cut(1027));
        EXPECT_EQ(UColorationsData::LoadFromStream(cut.data(), cut.size(), &collection, &length), -39);
    }
    NColorations collection;
    size_t length = 0;
    const TExact later(TBytes().be32(kV2).zeros(1024));
    ASSERT_EQ(UColorationsData::LoadFromStream(later.data(), later.size(), &collection, &length), 0);
    EXPECT_EQ(length, 4u) << "a version that is not read takes its version bytes";

    const TExact ext(CollectionExtRecord());
    ASSERT_EQ(UColorationsEXTData::LoadFromStream(ext.data(), ext.size(), &collection, &length), 0);
    EXPECT_EQ(length, 1061u);
    EXPECT_EQ(UColorationsEXTData::LoadFromStream(ext.data(), 1060, &collection, &length), -39);

    NProfile profile;
    const TExact block(ProfileBlock({}));
    ASSERT_EQ(UProfileInfoData::LoadFromStream(block.data(), block.size(), &profile, &length), 0);
    EXPECT_EQ(length, 1072u);
    EXPECT_EQ(UProfileInfoData::LoadFromStream(block.data(), 1071, &profile, &length), -39);
    NProofing proofing(0, nullptr);
    const TExact proof(ProofingBlock({}));
    ASSERT_EQ(UProofingInfoData::LoadFromStream(proof.data(), proof.size(), &proofing, &length), 0);
    EXPECT_EQ(length, 1080u);
    EXPECT_EQ(UProofingInfoData::LoadFromStream(proof.data(), 1079, &proofing, &length), -39);
}

TEST(LegacyRecords, ColorationRecordOfVersionTwo)
{
    TColoration c = colorationWith(3);
    c.skipped = "xxxx";
    c.information = ContainerStream({Element(1, 1, "Designer", Pascal("Ann"))});
    c.lockBits = {0xA0}; // bits 0 and 2: the first and the third item
    const TExact record(ColorationRecord(c));
    NColoration coloration;
    size_t length = 0;
    ASSERT_EQ(UColorationData::LoadFromStream(record.data(), record.size(), &coloration, &length, 0), 0);
    EXPECT_EQ(length, record.size());
    EXPECT_EQ(TextOf(&coloration, "Name"), "Spring");
    EXPECT_EQ(TextOf(&coloration, "Comments"), "first");
    ASSERT_EQ(coloration.Size(NColoration::kSizeAll), 3);
    EXPECT_EQ(itemName(&coloration, 2), "Ink 2");
    EXPECT_EQ(TextOf(&coloration, "BackPredominance"), "10");
    EXPECT_EQ(TextOf(&coloration, "ForePredominance"), "20");
    EXPECT_EQ(TextOf(&coloration, "DarkPredominance"), "30");
    EXPECT_EQ(TextOf(&coloration, "SupportDensity"), "40");
    EXPECT_EQ(TextOf(&coloration, "MaxInk"), "250");
    EXPECT_EQ(TextOf(&coloration, "SimulationType"), "Production");
    EXPECT_EQ(TextOf(&coloration, "DarkMode"), "2");
    EXPECT_EQ(TextOf(&coloration, "LockEdit"), "Y");
    EXPECT_EQ(TextOf(&coloration, "Location"), "Local");
    std::vector<std::string> locks;
    for (unsigned i = 0; i < 3; ++i)
        locks.push_back(TextOf(coloration.GetAt(i), "LockEdit"));
    EXPECT_EQ(locks, (std::vector<std::string>{"Y", "N", "Y"})) << "bit 0 is the most significant bit";
    NIData information = coloration.Information();
    NString value;
    ASSERT_TRUE(information.ValueForKey("Designer", value, nullptr));
    EXPECT_EQ(value.Data(), "Ann");

    // Version 1 stops after the information.
    const TExact v1(ColorationRecord(colorationWith(1, kV1)));
    NColoration older;
    ASSERT_EQ(UColorationData::LoadFromStream(v1.data(), v1.size(), &older, &length, 0), 0);
    EXPECT_EQ(length, v1.size());
    EXPECT_EQ(TextOf(&older, "MaxInk"), "2295") << "the default stays";

    NString name("kept");
    EXPECT_EQ(UColorationData::NameFromStream(v1.data(), v1.size(), name), 0);
    EXPECT_EQ(name.Data(), "Spring");
    NString untouched("kept");
    UColorationData::NameFromStream(v1.data(), 20, untouched);
    EXPECT_EQ(untouched.Data(), "kept") << "too few bytes for a name leave it alone";
}

TEST(LegacyRecords, LocationAndSimulationCodes)
{
    const std::vector<std::pair<int32_t, std::string>> locations = {
        {0, "Embeded"}, {1, "Local"}, {2, "Remote"}, {3, "Embeded"}, {-1, "Embeded"}};
    for (const auto& [code, name] : locations) {
        TColoration c = colorationWith(0);
        c.location = code;
        c.simulation = code;
        const TExact record(ColorationRecord(c));
        NColoration coloration;
        ASSERT_EQ(UColorationData::LoadFromStream(record.data(), record.size(), &coloration, nullptr, 0), 0);
        EXPECT_EQ(TextOf(&coloration, "Location"), name) << code << " (other codes keep the default)";
        EXPECT_EQ(TextOf(&coloration, "SimulationType"), code == 1 ? "Production" : "Methods");
    }
}

TEST(LegacyRecords, ProfileBlockCodes)
{
    const std::vector<std::pair<int32_t, std::string>> intents = {
        {0, "Perceptual"}, {1, "Saturation"}, {2, "Relative"}, {3, "Absolute"},
        {4, "Matching"},   {-2, "NoConversion"}, {-1, "Default"}, {5, ""}};
    for (const auto& [code, name] : intents)
        EXPECT_EQ(UProfileInfoData::IntentName(code), name) << code;
    const std::vector<std::pair<int32_t, std::string>> spaces = {{0, "RGB"}, {1, ""}, {2, "CMYK"}, {3, "LAB"}, {4, ""}};
    for (const auto& [code, name] : spaces)
        EXPECT_EQ(UProfileInfoData::SpaceName(code), name) << code;
    const std::vector<std::pair<int32_t, std::string>> flags = {{1, "Y"}, {-1, "Y"}, {0, "N"}, {2, ""}};
    for (const auto& [code, name] : flags)
        EXPECT_EQ(UProfileInfoData::FlagName(code), name) << code;

    // An empty name gives the profile only the space of the host code.
    TProfileBlock cmyk;
    cmyk.space = 2;
    cmyk.intent = -2;
    cmyk.blackPoint = -1; // the byte 0xFF
    cmyk.preserve = 1;
    NProfile profile;
    const TExact block(ProfileBlock(cmyk));
    ASSERT_EQ(UProfileInfoData::LoadFromStream(block.data(), block.size(), &profile, nullptr), 0);
    EXPECT_EQ(profile.Space(), unsigned(NColor::kSpaceCMYK));
    EXPECT_EQ(TextOf(&profile, "Intent"), "NoConversion");
    EXPECT_EQ(TextOf(&profile, "BlackPoint"), "Y");
    EXPECT_EQ(TextOf(&profile, "PreserveColors"), "Y");

    // A named one is set by name; a name filling its field has no
    // terminator and is read within it.
    TProfileBlock named;
    named.name = std::string(64, 'P');
    NProfile byName;
    const TExact namedBlock(ProfileBlock(named));
    ASSERT_EQ(UProfileInfoData::LoadFromStream(namedBlock.data(), namedBlock.size(), &byName, nullptr), 0);
    EXPECT_EQ(TextOf(&byName, "ProfileName"), std::string(64, 'P'));
    EXPECT_EQ(TextOf(&byName, "Intent"), "Relative");
}

TEST(LegacyRecords, ProofingBlock)
{
    TProofingBlock p;
    p.name = "Press proof";
    NProofing proofing(0, nullptr);
    const TExact block(ProofingBlock(p));
    ASSERT_EQ(UProofingInfoData::LoadFromStream(block.data(), block.size(), &proofing, nullptr), 0);
    EXPECT_EQ(TextOf(&proofing, "ProfileName"), "Press proof");
    EXPECT_EQ(TextOf(&proofing, "Intent"), "Perceptual");
    EXPECT_EQ(TextOf(&proofing, "BlackPoint"), "N");
    EXPECT_EQ(TextOf(&proofing, "WhitePaper"), "Y");
    EXPECT_EQ(TextOf(&proofing, "BlackInk"), "Y");
    EXPECT_EQ(TextOf(&proofing, "ShowGammut"), "Y");
    EXPECT_EQ(TextOf(&proofing, "GammutSpace"), "CMYK");
    EXPECT_EQ(TextOf(&proofing, "GammutColor"), "10,20,30,40");
    EXPECT_EQ(TextOf(&proofing, "Active"), "Y");
    EXPECT_EQ(TextOf(&proofing, "PreserveColors"), "N");

    for (const auto& [space, color] : std::vector<std::pair<int16_t, std::string>>{{0, "10,20,30"}, {3, "10,20,30"}, {7, ""}}) {
        p.gamutSpace = space;
        NProofing other(0, nullptr);
        const TExact bytes(ProofingBlock(p));
        ASSERT_EQ(UProofingInfoData::LoadFromStream(bytes.data(), bytes.size(), &other, nullptr), 0);
        EXPECT_EQ(TextOf(&other, "GammutColor"), color) << space;
    }
}

TEST(LegacyRecords, ColorationExtensionFillsTheItemsHeldOrAppends)
{
    TColorationExt x;
    x.profile.name = "";
    x.profile.space = 2;
    x.count = 2;
    TItemExt first;
    first.comments = "one";
    TItemExt second;
    second.comments = "two";
    x.items = {ItemExtRecord(first), ItemExtRecord(second)};
    const TExact record(ColorationExtRecord(x));

    NColoration appended;
    size_t length = 0;
    ASSERT_EQ(UColorationEXTData::LoadFromStream(record.data(), record.size(), &appended, &length, nullptr, nullptr,
                                                 0),
              0);
    EXPECT_EQ(length, record.size());
    EXPECT_EQ(TextOf(&appended, "Name"), "Spring ext");
    EXPECT_EQ(TextOf(&appended, "Password"), "secret");
    EXPECT_EQ(appended.Profile().Space(), unsigned(NColor::kSpaceCMYK));
    EXPECT_EQ(TextOf(appended.ProofingAddr(), "GammutSpace"), "CMYK");
    const NInkSetting setting = appended.InkSetting();
    EXPECT_EQ(TextOf(&setting, "Name"), "Press A");
    ASSERT_EQ(appended.Size(NColoration::kSizeAll), 2);
    EXPECT_EQ(TextOf(appended.GetAt(1), "Comments"), "two");

    // With items held, one record goes to each, whatever the count says.
    const TExact held(ColorationRecord(colorationWith(2)));
    NColoration coloration;
    ASSERT_EQ(UColorationData::LoadFromStream(held.data(), held.size(), &coloration, nullptr, 0), 0);
    x.count = 9;
    x.hasInkSetting = 0;
    const TExact miscounted(ColorationExtRecord(x));
    ASSERT_EQ(UColorationEXTData::LoadFromStream(miscounted.data(), miscounted.size(), &coloration, nullptr, nullptr,
                                                 nullptr, 0),
              0);
    ASSERT_EQ(coloration.Size(NColoration::kSizeAll), 2);
    EXPECT_EQ(TextOf(coloration.GetAt(0), "Comments"), "one");
    EXPECT_EQ(TextOf(coloration.GetAt(0), "ChannelName"), "Magenta");
    const NInkSetting none = coloration.InkSetting();
    EXPECT_NE(TextOf(&none, "Name"), "Press A") << "without the flag the ink setting is not named";

    NString name;
    EXPECT_EQ(UColorationEXTData::NameFromStream(record.data(), record.size(), name), 0);
    EXPECT_EQ(name.Data(), "Spring ext");
}

// --- The chunk walk ------------------------------------------------------------------------------------------

TEST(ColorationsXCL, WalksTheChunksIntoTheCollection)
{
    TColoration spring = colorationWith(2);
    TColoration autumn = colorationWith(1);
    autumn.name = "Autumn";
    TColorationExt ext;
    TItemExt extItem;
    extItem.comments = "from the extension";
    ext.items = {ItemExtRecord(extItem), ItemExtRecord(extItem)};
    TColorationExt ext1;
    ext1.items = {ItemExtRecord(extItem)};
    const TBytes bytes = file({Chunk("XCL ", TBytes()), Chunk("XCnt", TBytes().be32(2)),
                               Chunk("Colo", CollectionRecord(kV1, "Summer", 0)), Chunk("Xolo", CollectionExtRecord()),
                               Chunk("Clrt", ColorationRecord(spring)), Chunk("Clrt", ColorationRecord(autumn)),
                               Chunk("Junk", TBytes().zeros(5)), Chunk("Xlrt", ColorationExtRecord(ext)),
                               Chunk("Xlrt", ColorationExtRecord(ext1))});
    NColorations collection;
    size_t position = 0;
    ASSERT_EQ(walk(bytes, collection, -1, &position), 0);
    EXPECT_EQ(position, bytes.size());
    EXPECT_EQ(TextOf(&collection, "Name"), "Summer");
    EXPECT_EQ(TextOf(&collection, "UseCompositeChannels"), "N");
    ASSERT_EQ(collection.Size(), 2);
    // Extension x goes to coloration x, and renames it.
    EXPECT_EQ(TextOf(collection.GetAt(0), "Name"), "Spring ext");
    EXPECT_EQ(TextOf(collection.GetAt(0)->GetAt(0), "Comments"), "from the extension");
    EXPECT_EQ(TextOf(collection.GetAt(1), "Name"), "Spring ext");
    EXPECT_EQ(collection.GetAt(0)->Parent(), &collection);

    // Without an 'XCL ' chunk the colorations are read and the walk fails.
    NColorations unmarked;
    EXPECT_EQ(walk(file({Chunk("Clrt", ColorationRecord(spring))}), unmarked), -1);
    EXPECT_EQ(unmarked.Size(), 1);
}

TEST(ColorationsXCL, AnIndexSelectsOneColorationAndOneExtension)
{
    std::vector<TBytes> chunks = {Chunk("XCL ", TBytes())};
    for (int i = 0; i < 4; ++i) {
        TColoration c = colorationWith(1);
        c.name = "C" + std::to_string(i);
        chunks.push_back(Chunk("Clrt", ColorationRecord(c)));
    }
    for (int i = 0; i < 4; ++i) {
        TColorationExt x;
        x.name = "X" + std::to_string(i);
        TItemExt item;
        item.comments = "ext " + std::to_string(i);
        x.items = {ItemExtRecord(item)};
        chunks.push_back(Chunk("Xlrt", ColorationExtRecord(x)));
    }
    NColorations collection;
    ASSERT_EQ(walk(file(chunks), collection, 2), 0);
    ASSERT_EQ(collection.Size(), 1);
    EXPECT_EQ(TextOf(collection.GetAt(0), "Name"), "X2") << "the third extension, applied to the first coloration";
    EXPECT_EQ(TextOf(collection.GetAt(0)->GetAt(0), "Comments"), "ext 2");
    EXPECT_EQ(TextOf(collection.GetAt(0)->GetAt(0), "ChannelName"), "Magenta");

    NColorations none;
    ASSERT_EQ(walk(file(chunks), none, 9), 0);
    EXPECT_EQ(none.Size(), 0);
}

TEST(ColorationsXCL, AnItemOfAnUnknownModelEndsItsColorationOnly)
{
    TColoration c;
    TItem good;
    TItem bad;
    bad.model = 5;
    c.items = {ItemRecord(good), ItemRecord(bad), ItemRecord(good)};
    NColorations collection;
    ASSERT_EQ(walk(file({Chunk("XCL ", TBytes()), Chunk("Clrt", ColorationRecord(c)),
                         Chunk("Clrt", ColorationRecord(colorationWith(2)))}),
                   collection),
              0);
    ASSERT_EQ(collection.Size(), 2);
    EXPECT_EQ(collection.GetAt(0)->Size(NColoration::kSizeAll), 1) << "the items read before it stay";
    EXPECT_EQ(collection.GetAt(1)->Size(NColoration::kSizeAll), 2);
}

// Damaged files: each ends cleanly with what was read before the damage, and
// nothing is read past the bytes given (the bytes lie in a buffer of their
// own under AddressSanitizer).
TEST(ColorationsXCL, DamagedFilesEndCleanly)
{
    const TBytes head = Chunk("XCL ", TBytes());
    const TBytes good = Chunk("Clrt", ColorationRecord(colorationWith(1)));
    const TBytes record = ColorationRecord(colorationWith(2));

    TColorationExt inks = fortyInks();

    TColoration unterminated = colorationWith(1);
    unterminated.name = std::string(40, 'n'); // fills its 33-byte field
    TBytes lyingName = ColorationRecord(unterminated);
    lyingName.bytes[4] = 255; // the length byte claims 255 bytes

    TColorationExt badPassword;
    badPassword.password = std::string(32, 'p');
    badPassword.inkSetting = std::string(64, 's');
    badPassword.items = {ItemExtRecord(TItemExt())};

    struct TCase {
        const char* what;
        TBytes bytes;
        int32_t result;
        int colorations;
        size_t position; // bytes walked; 0: all
    };
    const std::vector<TCase> cases = {
        {"chunk header cut short", file({head, good}).cut(head.size() + good.size() - 0).raw(TBytes().raw("Clr")),
         -39, 1, head.size() + good.size()},
        {"record cut short in the last chunk", file({head, good, Chunk("Clrt", record.cut(record.size() - 10))}), -39, 1,
         head.size() + good.size()},
        {"record longer than its chunk", file({head, good, Chunk("Clrt", record.cut(600)), good}), -39, 1,
         head.size() + good.size()},
        {"length past the end, record whole", file({head, good, Chunk("Clrt", record, 0x7FFFFFFF)}), 0, 2, 0},
        {"length past the end, record cut", file({head, good, Chunk("Clrt", record.cut(2000), 0xFFFFFFF0)}), -39, 1,
         head.size() + good.size()},
        {"length past the end ends the walk", file({Chunk("Clrt", record, 1u << 30), head}), -1, 1, 0},
        {"extension without a coloration", file({head, Chunk("Xlrt", ColorationExtRecord(inks))}), 0, 0, 0},
        {"40 inks", file({head, good, Chunk("Xlrt", ColorationExtRecord(inks))}), 0, 1, 0},
        {"unterminated and lying names", file({head, Chunk("Clrt", lyingName), Chunk("Xlrt", ColorationExtRecord(badPassword))}),
         0, 1, 0},
        {"empty file", TBytes(), -1, 0, 0},
    };
    for (const TCase& c : cases) {
        NColorations collection;
        size_t position = 12345;
        EXPECT_EQ(walk(c.bytes, collection, -1, &position), c.result) << c.what;
        EXPECT_EQ(collection.Size(), c.colorations) << c.what;
        EXPECT_EQ(position, c.position ? c.position : c.bytes.size()) << c.what;
    }
}

TEST(ColorationsXCL, DamagedFieldsAreReadWithinTheirBounds)
{
    TColorationExt inks = fortyInks();
    inks.password = std::string(32, 'p');
    inks.inkSetting = std::string(64, 's');
    TColoration named = colorationWith(1);
    named.name = std::string(40, 'n');
    TBytes lying = ColorationRecord(named);
    lying.bytes[4] = 255;

    NColorations collection;
    ASSERT_EQ(walk(file({Chunk("XCL ", TBytes()), Chunk("Clrt", lying), Chunk("Xlrt", ColorationExtRecord(inks))}),
                   collection),
              0);
    ASSERT_EQ(collection.Size(), 1);
    NColoration* coloration = collection.GetAt(0);
    EXPECT_EQ(TextOf(coloration, "Password"), std::string(32, 'p'));
    const NInkSetting setting = coloration->InkSetting();
    EXPECT_EQ(TextOf(&setting, "Name"), std::string(64, 's'));
    EXPECT_EQ(coloration->GetAt(0)->InkLevels().Size(), 32u) << "40 inks are capped at 32";

    NColorations named32;
    ASSERT_EQ(walk(file({Chunk("XCL ", TBytes()), Chunk("Clrt", lying)}), named32), 0);
    EXPECT_EQ(TextOf(named32.GetAt(0), "Name"), std::string(32, 'n')) << "the name is clamped to its field";
}

TEST(ColorationsXCL, FilesAndTheOlderForm)
{
    qeltest::TempDir dir;
    const TBytes bytes = file({Chunk("XCL ", TBytes()), Chunk("Clrt", ColorationRecord(colorationWith(2)))});
    const std::string path = dir.write("old.xcl", bytes.str());
    NColorations collection;
    ASSERT_EQ(UColorationsXCL::LoadFromFile(NPath(qeltest::Utf8(path)), &collection, -1, nullptr, nullptr, 0),
              0);
    ASSERT_EQ(collection.Size(), 1);
    EXPECT_EQ(itemName(collection.GetAt(0), 1), "Ink 1");
    EXPECT_EQ(UColorationsXCL::LoadFromFile(NPath(qeltest::Utf8(dir / "missing.xcl")), &collection, -1,
                                            nullptr, nullptr, 0),
              -1);

    NColorations older;
    EXPECT_EQ(UColorationsCCL::LoadFromFile(NPath(qeltest::Utf8(path)), &older, -1), 0);
    size_t position = 0;
    EXPECT_EQ(UColorationsCCL::LoadFromStream(bytes.data(), bytes.size(), &older, &position, NPath(), -1), 0);
    EXPECT_EQ(older.Size(), 0);
}

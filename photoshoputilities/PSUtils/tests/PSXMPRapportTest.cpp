/*
 * Checks how a pattern repeat is read out of XMP text: a drop fraction, a row flag and whether the
 * repeat was found. Small helpers build a packet from fields, and Read passes it to
 * GetRapportInfoFromXMP and keeps the four values the tests compare. Packets come hand-written or
 * from the toolkit's own serialiser, where the toolkit must be initialised first and terminated
 * after its objects are gone. The last tests take the namespace search and the fraction parser on
 * their own.
 */
#include "PSRapportRecords.h"
#include "PSXMPRapport.h"
#include "QelXMP.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

namespace {

const std::string kNS = "http://ns.qel.example/textile/1.0/";

// A packet with the fields given, as XML text declaring the prefix "textile".
std::string Packet(const std::string& fields, const std::string& ns = kNS)
{
    return "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
           "<rdf:Description rdf:about='' xmlns:textile=\"" +
           ns + "\">" + fields + "</rdf:Description></rdf:RDF></x:xmpmeta>";
}

std::string Struct(const std::string& name, const std::string& body)
{
    // parseType='Resource' lets the child elements stand as the fields of a struct without a
    // nested rdf:Description.
    return "<textile:" + name + " rdf:parseType='Resource'>" + body + "</textile:" + name + ">";
}

std::string Field(const std::string& name, const std::string& value)
{
    return "<textile:" + name + ">" + value + "</textile:" + name + ">";
}

struct Result {
    bool found;
    int32_t a, b;
    int row;
};

Result Read(const std::string& xmp)
{
    qelTypes::TVRapportInfo r;
    // Filled with a pattern so that a field the call never writes cannot pass for an expected
    // value such as 1/1 or 0.
    std::memset(&r, 0x77, sizeof r);
    const bool found = GetRapportInfoFromXMP(xmp.data(), xmp.size(), &r, 40, 30, 1000, true);
    return {found, r.dropNumerator, r.dropDenominator, r.horizontal};
}

TEST(XMPRepeat, BothPropertyForms)
{
    struct Case {
        const char* what;
        std::string fields;
        Result expected;
    };
    // BrickOffset 3 gives 1/2 and 9 gives 4/5; TileType 1 sets the row flag and 2 clears it. Found
    // needs an integer tile type and an offset, as an integer or as a text fraction, so the
    // unknown 12 still counts while its fraction stays 1/1.
    const Case cases[] = {
        {"integers", Struct("PatternProp", Field("BrickOffset", "3") + Field("TileType", "2")), {true, 1, 2, 0}},
        {"offset 9 by row", Struct("PatternProp", Field("BrickOffset", "9") + Field("TileType", "1")), {true, 4, 5, 1}},
        {"unknown offset keeps 1/1", Struct("PatternProp", Field("BrickOffset", "12") + Field("TileType", "1")),
         {true, 1, 1, 1}},
        {"no tile type", Struct("PatternProp", Field("BrickOffset", "3")), {false, 1, 2, 1}},
        // The text tile type sets the row flag but never counts as found.
        {"integer offset, text tile type in small letters",
         Struct("PatternProp", Field("BrickOffset", "3")) + Struct("PatternPropRIP", Field("TileType", "dropbycolumn")),
         {false, 1, 2, 0}},
        {"text fraction, integer tile type",
         Struct("PatternProp", Field("TileType", "2")) + Struct("PatternPropRIP", Field("BrickOffset", "5/7")),
         {true, 5, 7, 0}},
        {"text offset without a slash", Struct("PatternProp", Field("TileType", "1")) +
                                            Struct("PatternPropRIP", Field("BrickOffset", "half")),
         {false, 1, 1, 1}},
        {"text offset that is no number", Struct("PatternProp", Field("TileType", "1")) +
                                              Struct("PatternPropRIP", Field("BrickOffset", "a/b")),
         {false, 1, 1, 1}},
        {"nothing", "", {false, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Result r = Read(Packet(c.fields));
        EXPECT_EQ(r.found, c.expected.found);
        // GetFraction throws on text that is no number; for this case only the found and row
        // results are compared.
        if (std::string(c.what) != "text offset that is no number") {
            EXPECT_EQ(r.a, c.expected.a);
            EXPECT_EQ(r.b, c.expected.b);
        }
        EXPECT_EQ(r.row, c.expected.row);
    }
}

TEST(XMPRepeat, TheRecordIsResetAndBadTextIsNotFound)
{
    qelTypes::TVRapportInfo r, reset;
    psrapport::ResetVRapport(reset, 40, 30, 50);
    const std::string broken = "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF";
    EXPECT_FALSE(GetRapportInfoFromXMP(broken.data(), broken.size(), &r, 40, 30, 50, true));
    // Neither record was initialised, so the comparison holds only when the reset writes the bytes
    // of the whole record, even though the text then fails to parse.
    EXPECT_EQ(std::memcmp(&r, &reset, sizeof r), 0);
    EXPECT_EQ(r.finalRect.bottom, 50); // 3 x 30 cut to the largest size
    EXPECT_EQ(r.finalRect.right, 50);
    EXPECT_FALSE(GetRapportInfoFromXMP(nullptr, 0, &r, 40, 30, 50, true));
}

TEST(XMPRepeat, APacketSerialisedByTheToolkitIsFound)
{
    ASSERT_TRUE(qelxmp::Initialize());
    std::string packet;
    {
        // The inner block destroys meta before Terminate, while packet outlives it.
        qelxmp::RegisterNamespace(kNS, "textile");
        qelxmp::XMPMeta meta;
        meta.SetStruct(kNS, "PatternProp");
        meta.SetProperty_Int64(kNS, qelxmp::ComposeStructFieldPath(kNS, "PatternProp", kNS, "BrickOffset"), 4);
        meta.SetProperty_Int64(kNS, qelxmp::ComposeStructFieldPath(kNS, "PatternProp", kNS, "TileType"), 1);
        packet = meta.SerializeToBuffer();
    }
    qelxmp::Terminate();
    const Result r = Read(packet);
    EXPECT_TRUE(r.found);
    // BrickOffset 4 stands for 2/3.
    EXPECT_EQ(r.a, 2);
    EXPECT_EQ(r.b, 3);
    EXPECT_EQ(r.row, 1);
}

TEST(XMPRepeat, TheNamespaceComesFromTheTextWhenTheToolkitLacksThePrefix)
{
    // The toolkit keeps what it registered while it runs; this needs a fresh one.
    {
        ASSERT_TRUE(qelxmp::Initialize());
        std::string known;
        const bool registered = qelxmp::GetNamespaceURI("textile", known);
        // Terminated before the test may skip, because GTEST_SKIP returns from the function at
        // once.
        qelxmp::Terminate();
        if (registered)
            GTEST_SKIP() << "the toolkit of this process already knows the prefix";
    }
    // The properties use another prefix for the namespace; "textile" is only declared.
    const std::string ns = "http://ns.qel.example/textile-raw/";
    const std::string packet =
        "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#' "
        "xmlns:textile=\"" + ns + "\"><rdf:Description rdf:about='' xmlns:tx='" + ns + "'>"
        "<tx:PatternProp rdf:parseType='Resource'><tx:BrickOffset>1</tx:BrickOffset><tx:TileType>1</tx:TileType>"
        "</tx:PatternProp></rdf:Description></rdf:RDF></x:xmpmeta>";
    // XMP names are matched by namespace URI, so tx:PatternProp is found once the URI is taken
    // from the textile declaration. BrickOffset 1 gives 1/4.
    const Result r = Read(packet);
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.a, 1);
    EXPECT_EQ(r.b, 4);
    EXPECT_EQ(r.row, 1);
}

TEST(XMPRepeat, TheDeclaredNamespace)
{
    EXPECT_EQ(psxmp::DeclaredNamespace("<a xmlns:textile=\"http://t/\" b=\"c\">"), "http://t/");
    // Without the closing quote the value has no end and counts as undeclared.
    EXPECT_EQ(psxmp::DeclaredNamespace("<a xmlns:textile=\"http://t/"), "");
    EXPECT_EQ(psxmp::DeclaredNamespace("<a xmlns:other=\"http://t/\">"), "");
    EXPECT_EQ(psxmp::DeclaredNamespace(""), "");
}

TEST(XMPRepeat, Fractions)
{
    int32_t n = 99, d = 99;
    // No slash means no fraction, and the outputs keep their values.
    EXPECT_FALSE(psxmp::GetFraction("12", n, d));
    EXPECT_EQ(n, 99);
    EXPECT_TRUE(psxmp::GetFraction("3/8", n, d));
    EXPECT_EQ(n, 3);
    EXPECT_EQ(d, 8);
    // A numerator of zero is refused though both parts are numbers.
    EXPECT_FALSE(psxmp::GetFraction("0/8", n, d));
    // Text that is no number throws instead of answering false, so a caller has to catch it.
    EXPECT_THROW(psxmp::GetFraction("x/8", n, d), std::invalid_argument);
}

} // namespace

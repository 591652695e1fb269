/*
 * Checks NProofing, which keeps its settings as text attributes of an XML element and offers typed
 * getters and setters over them. The first tests work from both sides: what a setter wrote is read
 * as raw attribute text, and what a getter answers is checked against raw text planted with
 * SetAttributeForKey. The later ones load a whole element, carry it through copying, assignment
 * and a change of parent, and compare the results with == and by checksum. Each test makes its own
 * objects, so the order in which they run does not matter.
 */
#include "ColourTestSupport.h"
#include "NChecksum.h"
#include "NProofing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

using colourtest::AttributesOf;
using colourtest::TAttributes;
using colourtest::TParent;
using colourtest::XmlOf;

namespace {

// A missing attribute comes back as a marker text, so a failed expectation shows whether the
// attribute was empty or not there at all.
std::string Attribute(const NColorBaseXML& object, const char* name)
{
    NString text;
    return object.AttributeForKey(name, text) ? text.Data() : "<absent>";
}

// Starts from a fresh NChecksum each time, so two results can be compared without anything left
// over from an earlier object.
uint32_t ChecksumOf(NProofing& proofing)
{
    NChecksum checksum;
    proofing.UpdateChecksum(&checksum);
    return checksum.Checksum();
}

} // namespace

TEST(Proofing, ANewProofingReadsItsDefaults)
{
    TParent parent;
    NProofing proofing(&parent);
    EXPECT_EQ(proofing.MainKey(), "ProofingInfo");
    EXPECT_EQ(proofing.Parent(), &parent);
    EXPECT_FALSE(proofing.Active());
    EXPECT_EQ(proofing.BlackInk(), 1);
    EXPECT_EQ(proofing.WhitePaper(), 1);
    EXPECT_FALSE(proofing.ShowGammut());
    // The buffer and the space start at values the defaults do not produce, so a getter that wrote
    // nothing would be noticed. RGB fills three bytes; the fourth must still be 9.
    std::array<unsigned char, 4> color = {9, 9, 9, 9};
    int space = -5;
    EXPECT_TRUE(proofing.GammutColor(color.data(), &space));
    EXPECT_EQ(color, (std::array<unsigned char, 4>{255, 0, 0, 9}));
    EXPECT_EQ(space, NProofing::kGammutRGB);
    // The profile setting's own defaults are there too.
    EXPECT_EQ(proofing.Intent(), NProfile::kIntentDefault);

    NXML saved = proofing.Data();
    EXPECT_EQ(colourtest::RootName(saved), "ProofingInfo");
    // Each expected pair is searched for by itself: neither the order of the attributes nor the
    // presence of further ones matters here.
    const TAttributes attributes = AttributesOf(saved);
    for (const auto& expected : TAttributes{{"Active", "N"},
                                            {"BlackInk", "Y"},
                                            {"WhitePaper", "Y"},
                                            {"ShowGammut", "N"},
                                            {"GammutColor", "255,0,0"},
                                            {"GammutSpace", "RGB"}})
        EXPECT_NE(std::find(attributes.begin(), attributes.end(), expected), attributes.end())
            << expected.first;
}

TEST(Proofing, SettersWriteTheirTexts)
{
    NProofing proofing;
    proofing.SetActive(true);
    proofing.SetShowGammut(true);
    // The ink setting has a third choice beside on and off: -1 is stored as "D" and must read back
    // as -1, not as a plain truth value.
    proofing.SetBlackInk(-1);
    proofing.SetWhitePaper(0);
    EXPECT_TRUE(proofing.Active());
    EXPECT_TRUE(proofing.ShowGammut());
    EXPECT_EQ(Attribute(proofing, "BlackInk"), "D");
    EXPECT_EQ(proofing.BlackInk(), -1);
    EXPECT_EQ(proofing.WhitePaper(), 0);

    proofing.SetBlackInk(7); // not a choice: nothing written
    EXPECT_EQ(Attribute(proofing, "BlackInk"), "D");

    proofing.SetActive(false);
    EXPECT_FALSE(proofing.Active());
}

TEST(Proofing, GammutColorBySpace)
{
    const unsigned char cmyk[4] = {10, 20, 30, 40};
    NProofing proofing;
    proofing.SetGammutColor(cmyk, NProofing::kGammutCMYK);
    EXPECT_EQ(Attribute(proofing, "GammutColor"), "10,20,30,40");
    EXPECT_EQ(Attribute(proofing, "GammutSpace"), "CMYK");
    std::array<unsigned char, 4> read = {};
    int space = -1;
    EXPECT_TRUE(proofing.GammutColor(read.data(), &space));
    EXPECT_EQ(read, (std::array<unsigned char, 4>{10, 20, 30, 40}));
    EXPECT_EQ(space, NProofing::kGammutCMYK);

    proofing.SetGammutColor(cmyk, 1); // no such space: nothing written
    EXPECT_EQ(Attribute(proofing, "GammutSpace"), "CMYK");

    // The same four bytes are passed again, but LAB has three components, so 40 is dropped and the
    // text becomes "10,20,30".
    proofing.SetGammutColor(cmyk, NProofing::kGammutLAB);
    EXPECT_EQ(Attribute(proofing, "GammutColor"), "10,20,30");
    EXPECT_EQ(Attribute(proofing, "GammutSpace"), "LAB");
}

TEST(Proofing, GammutColorReadsNoMoreThanItsSpaceHolds)
{
    // Here result is the return value and code the space afterwards, where -9 means that the call
    // left it alone.
    struct Case {
        const char* color;
        const char* space;
        bool result;
        int code;
        std::array<unsigned char, 6> bytes; // 7 marks a byte left alone
    };
    // The space decides how many numbers are used: of "1,2,3,4,5,6", RGB and LAB take three and
    // CMYK four, with the space name read in any case. A short "1,2" is filled up with 0. An
    // unknown space such as HSB still gets three bytes written, yet answers false and leaves the
    // code alone, whereas the "x" in "1,x,3" stops the call before even the 1 is stored.
    const Case cases[] = {
        {"1,2,3,4,5,6", "RGB", true, 0, {1, 2, 3, 7, 7, 7}},
        {"1,2,3,4,5,6", "cmyk", true, 2, {1, 2, 3, 4, 7, 7}},
        {"1,2,3,4,5,6", "lab", true, 3, {1, 2, 3, 7, 7, 7}},
        {"1,2", "RGB", true, 0, {1, 2, 0, 7, 7, 7}},
        {"1,2,3,4,5,6", "HSB", false, -9, {1, 2, 3, 7, 7, 7}},
        {"1,x,3", "RGB", false, -9, {7, 7, 7, 7, 7, 7}},
    };
    for (const Case& c : cases) {
        NProofing proofing;
        proofing.SetAttributeForKey("GammutColor", c.color);
        proofing.SetAttributeForKey("GammutSpace", c.space);
        // Six bytes are two more than the widest space writes, so writing too far shows up as a
        // changed 7 inside the array.
        std::array<unsigned char, 6> bytes;
        bytes.fill(7);
        int space = -9;
        EXPECT_EQ(proofing.GammutColor(bytes.data(), &space), c.result) << c.color << " " << c.space;
        EXPECT_EQ(space, c.code) << c.space;
        EXPECT_EQ(bytes, c.bytes) << c.color << " " << c.space;
    }
}

TEST(Proofing, LoadsKeepsAndComparesItsElement)
{
    NXML element = XmlOf("<ProofingInfo Space=\"CMYK\" Intent=\"Relative\" Active=\"y\" BlackInk=\"n\" "
                         "GammutSpace=\"lab\" GammutColor=\"50,128,128\" Extra=\"kept\"/>");
    NProofing proofing(element, 0, nullptr);
    EXPECT_TRUE(proofing.Active());
    EXPECT_EQ(proofing.BlackInk(), 0);
    EXPECT_EQ(proofing.Intent(), NProfile::kIntentRelative);
    unsigned char color[3] = {};
    int space = -1;
    EXPECT_TRUE(proofing.GammutColor(color, &space));
    EXPECT_EQ(space, NProofing::kGammutLAB);
    EXPECT_EQ(Attribute(proofing, "Extra"), "kept");

    NProofing copy(proofing);
    EXPECT_TRUE(copy == proofing);
    EXPECT_EQ(ChecksumOf(copy), ChecksumOf(proofing));
    // Declared before the object that points to it, so it is destroyed after that object. Having a
    // parent does not affect equality.
    TParent parent;
    NProofing adopted(proofing, &parent);
    EXPECT_EQ(adopted.Parent(), &parent);
    EXPECT_TRUE(adopted == proofing);

    // "Active" compares as a truth value, "BlackInk" without regard to case,
    // the marking colour exactly.
    copy.SetAttributeForKey("Active", "yes");
    copy.SetAttributeForKey("BlackInk", "N");
    EXPECT_TRUE(copy == proofing);
    // LAB reads only three numbers, so both texts give the colour 50,128,128. They still differ,
    // because the text is compared and not the colour read from it.
    copy.SetAttributeForKey("GammutColor", "50,128,128,0");
    EXPECT_TRUE(copy != proofing);
    EXPECT_NE(ChecksumOf(copy), ChecksumOf(proofing));

    NProofing other;
    other = proofing;
    EXPECT_TRUE(other == proofing);
}

TEST(Proofing, ItsRecordNamesTheProfileAsBase)
{
    // The object is made through the class record and belongs to the caller, hence the delete at
    // the end. The null check must be an ASSERT, since the next lines dereference the pointer.
    NBaseObject* made = NProofing::GetThisClass()->CreateObject();
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->GetRuntimeClass()->_className, "NProofing");
    EXPECT_TRUE(made->GetRuntimeClass()->IsDerivedFrom(NProfile::GetThisClass()));
    EXPECT_EQ(static_cast<NProofing*>(made)->Parent(), nullptr);
    delete made;
}

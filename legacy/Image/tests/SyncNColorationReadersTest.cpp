// The colour and gradient readers of a colour library record's container.
#include "CDataContainer.h"
#include "CNewDataController.h"
#include "NColor.h"
#include "NException.h"
#include "NGradient.h"
#include "NXML.h"
#include "QelFolders.h"
#include "UFlavorObjects.h"
#include "USyncNColoration.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using qelfolders::FourCC;

// Elements with the two XML tags carry the object as text, and those with the two PTR tags below
// carry a 64-bit token from UFlavorObjects::Register.
const uint32_t kColorXML = FourCC('c', 'X', 'M', 'L');
const uint32_t kGradientXML = FourCC('g', 'X', 'M', 'L');
const uint32_t kColorPtr = FourCC('c', 'P', 'T', 'R');
const uint32_t kGradientPtr = FourCC('g', 'P', 'T', 'R');

std::string textOf(NXML xml)
{
    std::ostringstream out;
    xml.SaveToStream(out, 0);
    return out.str();
}

NColor rgb(float r, float g, float b)
{
    const float v[3] = {r, g, b};
    return NColor(NColor::kSpaceRGB, 3, v);
}

class SyncNColorationReaders : public ::testing::Test {
protected:
    // The flag decides whether the terminating zero counts as part of the element: "abc" is stored
    // as four bytes with it and as three without.
    void add(uint32_t tag, const std::string& text, bool zero = true)
    {
        // The name literal is split because C is a hexadecimal digit: written in one piece, the
        // escape would read on into the word and change the length byte.
        ASSERT_EQ(data.AddItem(tag, 0,
                               "\x05"
                               "Color",
                               text.c_str(), int32_t(text.size() + (zero ? 1 : 0)), nullptr),
                  0);
    }
    void addBytes(uint32_t tag, const void* bytes, int32_t size)
    {
        ASSERT_EQ(data.AddItem(tag, 0, "Color", bytes, size, nullptr), 0);
    }

    // Declared before the container, which is given its address, so the container is destroyed
    // first.
    CNewDataController heap;
    CDataContainer data{&heap};
};

TEST_F(SyncNColorationReaders, ColoursAndGradientsReadByIndexWhateverTheFieldType)
{
    add(kColorXML, textOf(rgb(1, 0, 0).Data()));
    add(kColorXML, textOf(rgb(0, 0, 1).Data()));
    NGradient ramp(256, rgb(0, 1, 0), false, nullptr);
    add(kGradientXML, textOf(ramp.Data()));

    // The same colour has to come back for each of these field types, so the type does not
    // influence the choice of element.
    for (unsigned char type : {0, 100, 255}) {
        NColor colour;
        // Indices count from 1 and separately for each tag: colour 2 is the blue one, and the
        // gradient is number 1 although it is the third element added.
        ASSERT_TRUE(USyncNColoration::GetColorByField(type, &data, 2, &colour));
        EXPECT_EQ(colour.Space(), NColor::kSpaceRGB);
        EXPECT_NEAR(colour[0], 0, 1e-6);
        EXPECT_NEAR(colour[2], 1, 1e-6);
    }
    NColor first;
    ASSERT_TRUE(USyncNColoration::GetColorByField(0, &data, 1, &first));
    EXPECT_NEAR(first[0], 1, 1e-6);

    NGradient gradient;
    ASSERT_TRUE(USyncNColoration::GetGradientByField(0, &data, 1, &gradient));
    EXPECT_EQ(gradient.Space(), NColor::kSpaceRGB);
    EXPECT_NEAR(gradient[0][1], 1, 1e-6);
    EXPECT_NEAR(gradient[0][0], 0, 1e-6);
    NGradient untouched(gradient);
    // There is no second gradient, so the reader returns false, and the container must be unlocked
    // on this path too.
    EXPECT_FALSE(USyncNColoration::GetGradientByField(0, &data, 2, &gradient));
    EXPECT_FALSE(data.IsLocked());

    CDataContainer gradientsOnly(&heap);
    const std::string text = textOf(ramp.Data());
    ASSERT_EQ(gradientsOnly.AddItem(kGradientXML, 0, "G", text.c_str(), int32_t(text.size() + 1), nullptr),
              0);
    NColor kept = rgb(0.25f, 0.5f, 0.75f);
    // A gradient does not stand in for a colour. The result is false and the caller's colour is
    // not written, so its middle component stays 0.5.
    EXPECT_FALSE(USyncNColoration::GetColorByField(0, &gradientsOnly, 1, &kept));
    EXPECT_NEAR(kept[1], 0.5, 1e-6);
    EXPECT_FALSE(gradientsOnly.IsLocked());
}

TEST_F(SyncNColorationReaders, MalformedTextThrowsWithTheContainerUnlocked)
{
    // The element has no closing tag. Unlike a missing element, which returns false, text that
    // cannot be parsed throws, and the lock must be released before the exception leaves the
    // reader.
    add(kColorXML, "<Color Space=\"RGB\">1 0");
    add(kGradientXML, "not xml at all");
    NColor colour;
    EXPECT_THROW(USyncNColoration::GetColorByField(0, &data, 1, &colour), NException);
    EXPECT_FALSE(data.IsLocked());
    NGradient gradient;
    EXPECT_THROW(USyncNColoration::GetGradientByField(0, &data, 1, &gradient), NException);
    EXPECT_FALSE(data.IsLocked());
}

TEST_F(SyncNColorationReaders, TextEndsAtItsElementNotAtAZeroBeyondIt)
{
    // The colour's text without its zero, followed in the block by another
    // element: the reader sees only its own element's bytes.
    const std::string whole = textOf(rgb(0, 1, 0).Data());
    add(kColorXML, whole, false);
    add(kColorXML, textOf(rgb(1, 1, 1).Data()));
    NColor colour;
    ASSERT_TRUE(USyncNColoration::GetColorByField(0, &data, 1, &colour));
    EXPECT_NEAR(colour[1], 1, 1e-6);
    EXPECT_NEAR(colour[0], 0, 1e-6);

    // One text is split over two elements, so the bytes of both together would be valid XML.
    // Reading the first has to throw, because it may see only its own half.
    CDataContainer cut(&heap);
    const std::string half = whole.substr(0, whole.size() / 2);
    ASSERT_EQ(cut.AddItem(kColorXML, 0, "C", half.c_str(), int32_t(half.size()), nullptr), 0);
    ASSERT_EQ(cut.AddItem(kColorXML, 0, "C", whole.c_str() + half.size(),
                          int32_t(whole.size() - half.size() + 1), nullptr),
              0);
    EXPECT_THROW(USyncNColoration::GetColorByField(0, &cut, 1, &colour), NException);
}

TEST_F(SyncNColorationReaders, ObjectsComeOnlyFromRegisteredTokens)
{
    NColor live = rgb(0, 0, 1);
    NGradient liveRamp(256, rgb(1, 0, 1), false, nullptr);
    // Only the address of this variable matters: it is the key under which both tokens are
    // registered and later forgotten together.
    const int owner = 0;
    const uint64_t colourToken = UFlavorObjects::Register(UFlavorObjects::Kind::kColor, &live, &owner);
    const uint64_t rampToken = UFlavorObjects::Register(UFlavorObjects::Kind::kGradient, &liveRamp, &owner);

    // A registered token goes before the XML at the same index.
    addBytes(kColorPtr, &colourToken, sizeof colourToken);
    add(kColorXML, textOf(rgb(1, 0, 0).Data()));
    addBytes(kGradientPtr, &rampToken, sizeof rampToken);
    NColor colour;
    ASSERT_TRUE(USyncNColoration::GetColorByField(0, &data, 1, &colour));
    // The live object is blue and the XML at the same index is red, so a blue component of 1 shows
    // that the token was followed.
    EXPECT_NEAR(colour[2], 1, 1e-6);
    NGradient gradient;
    ASSERT_TRUE(USyncNColoration::GetGradientByField(0, &data, 1, &gradient));
    EXPECT_NEAR(gradient[0][0], 1, 1e-6);
    EXPECT_NEAR(gradient[0][1], 0, 1e-6);

    // An address, a token of another kind, a short element and a forgotten
    // token name nothing: the XML at the index is read, or nothing.
    CDataContainer refused(&heap);
    const void* address = &live;
    const uint64_t shortToken = colourToken;
    ASSERT_EQ(refused.AddItem(kColorPtr, 0, "C", &address, sizeof address, nullptr), 0);
    ASSERT_EQ(refused.AddItem(kColorPtr, 0, "C", &rampToken, sizeof rampToken, nullptr), 0);
    ASSERT_EQ(refused.AddItem(kColorPtr, 0, "C", &shortToken, 4, nullptr), 0);
    ASSERT_EQ(refused.AddItem(kGradientPtr, 0, "G", &rampToken, sizeof rampToken, nullptr), 0);
    const std::string red = textOf(rgb(1, 0, 0).Data());
    ASSERT_EQ(refused.AddItem(kColorXML, 0, "C", red.c_str(), int32_t(red.size() + 1), nullptr), 0);
    UFlavorObjects::Forget(&owner);
    for (int index = 1; index <= 3; ++index) {
        NColor got = rgb(0, 1, 0);
        // The container has three pointer elements but a single XML colour. Index 1 falls back to
        // that red XML; at 2 and 3 there is nothing to fall back to, so the call returns false and
        // the green start value stays.
        EXPECT_EQ(USyncNColoration::GetColorByField(0, &refused, index, &got), index == 1) << index;
        EXPECT_NEAR(got[0], index == 1 ? 1 : 0, 1e-6) << index;
    }
    NGradient untouched(256, rgb(0, 1, 0), false, nullptr);
    // No gradient XML exists here, so once the token is forgotten nothing is read and the caller's
    // gradient stays green.
    EXPECT_FALSE(USyncNColoration::GetGradientByField(0, &refused, 1, &untouched));
    EXPECT_NEAR(untouched[0][1], 1, 1e-6);
    EXPECT_FALSE(refused.IsLocked());
}

} // namespace

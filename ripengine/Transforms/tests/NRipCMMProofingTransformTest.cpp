// The proofing transform: its parameters and flags as the proofing operation
// receives them, and the RGB picture of a multichannel image's inks.

#include "ColorTransformTestSupport.h"

#include "NRipCMMProofingTransform.h"
#include "NRipImageTags.h"
#include "QelProofingSpy.h"
#include "WPSRsrcController.h"

#include <vips/vips.h>

#include <arpa/inet.h>

using colourtest::TColorJob;
using transformtest::Bytes;
using transformtest::Rgb;
using transformtest::TCapturedErrors;

namespace {

// A one-pixel image of `bands` bands, band `full` at full ink (0), the others
// without ink (255).
QelVImage OneInk(int bands, int full, VipsInterpretation interpretation)
{
    auto* pixels = static_cast<uint8_t*>(std::malloc(size_t(bands)));
    for (int b = 0; b < bands; ++b)
        pixels[b] = b == full ? 0 : 255;
    QelVImage image(pixels, 1, 1, bands, vips::VImage::FMTUCHAR, 1);
    // The interpretation is set on the underlying image after construction, so the same bytes can
    // be tagged multiband or CMYK, independently of the band count.
    image.image()->Type = interpretation;
    return image;
}

// A job's object with a proofing transform made as a page makes it: from
// its element, outside the ticket's list, in the object's manager.
struct TProofingJob {
    // The ticket's own transform list stays empty here: the element is parsed and loaded by hand
    // below, and `outputBody` goes into the job's output, for example to give it an ink space such
    // as NCHA5.
    explicit TProofingJob(const std::string& element, const std::string& outputBody = "")
        : job("", "ResolutionX=\"72\" ResolutionY=\"72\"", outputBody)
    {
        auto xml = transformtest::Xml(element);
        auto made = std::make_unique<NRipCMMProofingTransform>();
        // The return codes are stored, not asserted, because gtest's ASSERT macros cannot be used
        // in a constructor. A test checks `loaded` and `refactored` itself before it links, and a
        // test of refused attributes expects -1 in `loaded`. Refactor runs even after a failed
        // load.
        loaded = made->SetData(xml.get());
        made->SetParent(job.manager.get());
        refactored = made->Refactor(0, nullptr);
        // The plain pointer has to be read before release() empties the unique_ptr; tests then
        // reach the transform through it for as long as the job lives.
        transform = made.get();
        job.manager->AddTransform(made.release(), -1);
    }
    TColorJob job;
    NRipCMMProofingTransform* transform = nullptr;
    int32_t loaded = -1;
    int32_t refactored = -1;
};

class ProofingTransform : public colourtest::THandleBalance {
protected:
    // The conversions keep converters made on first use; they are made
    // before any balance is taken.
    static void SetUpTestSuite()
    {
        // Two routes are warmed up: a plain RGB link here, and the composite of a five-channel
        // image below. Reading the bytes matters in both, because libvips builds its pipelines
        // lazily and may convert nothing until pixels are asked for.
        TProofingJob fixture("<ProofingProfile Filename=\"@EuroscaleCoated\"/>");
        QelVImage output;
        if (fixture.transform->Link(Rgb(1, 1), output) == 0)
            Bytes(output);
        TProofingJob inks("<ProofingProfile Filename=\"@EuroscaleCoated\"/>", "<Space>NCHA5</Space>");
        QelVImage composite =
            inks.transform->_toSpace(OneInk(5, 0, VIPS_INTERPRETATION_MULTIBAND), 6, "@sRGB", 2, 0, 0);
        if (composite.isValid())
            Bytes(composite);
    }
};

// Matches a part of a message, so a test need not know what surrounds it. With no captured
// messages the answer is false.
bool Contains(const std::vector<std::string>& texts, const std::string& part)
{
    for (const std::string& text : texts)
        if (text.find(part) != std::string::npos)
            return true;
    return false;
}

// Adds display-information records (resource 1007, big-endian): one CMYK
// record per entry, stored as 65535 minus the ink.
void AddCmykChannelColours(QelVImage& image, const std::vector<std::array<uint16_t, 4>>& inks)
{
    std::vector<uint8_t> data;
    for (const auto& ink : inks) {
        // The subtraction turns full ink, 65535, into a stored 0 and no ink into 65535. Pure cyan
        // {65535, 0, 0, 0} therefore becomes 2, 0, 65535, 65535, 65535, 100.
        uint16_t words[7] = {2,
                             uint16_t(65535 - ink[0]),
                             uint16_t(65535 - ink[1]),
                             uint16_t(65535 - ink[2]),
                             uint16_t(65535 - ink[3]),
                             100,
                             0};
        // Six words make 12 bytes, and the two single bytes pushed after the loop complete a
        // record of 14 bytes. Two inks thus give a resource of 28 bytes, with no header in front.
        for (int w = 0; w < 6; ++w) {
            // htons puts the high byte first in memory on either kind of host, so the two bytes
            // can be copied in address order.
            const uint16_t big = htons(words[w]);
            data.insert(data.end(), reinterpret_cast<const uint8_t*>(&big),
                        reinterpret_cast<const uint8_t*>(&big) + 2);
        }
        data.push_back(2); // kind
        data.push_back(0); // pad
    }
    void* handle = qel_RsrcCtrl_Init(image.image());
    // A failed ASSERT returns from this helper only; the calling test goes on and would then fail
    // on its colours.
    ASSERT_NE(handle, nullptr);
    ASSERT_EQ(qel_RsrcCtrl_AddResource(handle, 0x3842494DL, 1007, (unsigned long)data.size(), data.data()),
              0);
    qel_RsrcCtrl_Dispose(handle);
}

} // namespace

TEST_F(ProofingTransform, TheOperationGetsTheProfilesIntentAndFlagsOfTheElement)
{
    struct Case {
        const char* attributes;
        const char* destination;
        int intent;
        unsigned long flags;
        unsigned long proofFlags;
    };
    // An absent and an empty OutputProfile both give "@sRGB". The default intent is 3, and intent
    // names match in mixed case. In the last column whiteProof adds 0x02 and blackProof 0x04, so
    // the row with both expects 0x06. The flags stay 0x41 with blackPoint="no" and become 0x40 in
    // the row that has "N" and another output profile.
    const Case cases[] = {
        {"", "@sRGB", 3, 0x41, 0},
        {"OutputProfile=\"\" blackPoint=\"no\"", "@sRGB", 3, 0x41, 0},
        {"OutputProfile=\"@AdobeRGB\" blackPoint=\"N\"", "@AdobeRGB", 3, 0x40, 0},
        {"intent=\"Perceptual\" whiteProof=\"yes\"", "@sRGB", 0, 0x41, 0x02},
        {"intent=\"relative\" blackProof=\"1\" whiteProof=\"on\"", "@sRGB", 2, 0x41, 0x06},
        {"intent=\"MATCH\" blackProof=\"Y\" whiteProof=\"no\" CMM=\"lcms\"", "@sRGB", 4, 0x41, 0x04},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        TProofingJob fixture(std::string("<ProofingProfile Filename=\"@EuroscaleCoated\" ") + c.attributes +
                             "/>");
        ASSERT_EQ(fixture.loaded, 0);
        ASSERT_EQ(fixture.refactored, 0);
        // Earlier links, such as those of the suite's set-up, also pass through the operation;
        // without this reset the count of exactly one call below would include them.
        qel_proofingcmmTest_Reset();
        QelVImage output;
        // The return value is left unchecked, because this test is about the arguments the spy
        // recorded and not about the picture.
        fixture.transform->Link(Rgb(2, 2), output);
        const QelProofingCall call = qel_proofingcmmTest_LastCall();
        ASSERT_EQ(call.calls, 1);
        EXPECT_EQ(call.proof, "@EuroscaleCoated");
        EXPECT_EQ(call.destination, c.destination);
        EXPECT_EQ(call.intent, c.intent);
        EXPECT_EQ(call.flags, c.flags);
        EXPECT_EQ(call.proofFlags, c.proofFlags);
        // libvips appends its messages to one buffer, so it is emptied before the next case
        // starts.
        vips_error_clear();
    }
}

TEST_F(ProofingTransform, AnAssignIntentOrAMissingProfileFailsTheLink)
{
    // The intent "assign" gets through both loading and refactoring and is refused when the link
    // runs, which is why both earlier codes are expected to be 0.
    TProofingJob fixture("<ProofingProfile Filename=\"@EuroscaleCoated\" intent=\"assign\"/>");
    ASSERT_EQ(fixture.loaded, 0);
    ASSERT_EQ(fixture.refactored, 0);
    TCapturedErrors errors;
    QelVImage output;
    EXPECT_EQ(fixture.transform->Link(Rgb(2, 2), output), 1);
    EXPECT_TRUE(Contains(
        errors.texts, "CMM proofing transformation error: Invalid Intent assign in proffing transformation"));
    EXPECT_TRUE(Contains(errors.texts, "CMM proofing transformation error: Invalid params"));

    // A profile path that does not exist is likewise no error until the link needs the profile.
    TProofingJob missing("<ProofingProfile Filename=\"/no/such/profile.icc\"/>");
    ASSERT_EQ(missing.loaded, 0);
    ASSERT_EQ(missing.refactored, 0);
    // The messages of the first half are dropped, or the check that something was reported would
    // pass on them alone.
    errors.texts.clear();
    EXPECT_EQ(missing.transform->Link(Rgb(2, 2), output), 1);
    EXPECT_FALSE(errors.texts.empty());
    vips_error_clear();

    // The validators refuse an unknown intent or CMM at load.
    for (const char* bad : {"intent=\"best\"", "CMM=\"other\"", "Space=\"XYZ\""}) {
        SCOPED_TRACE(bad);
        TProofingJob refused(std::string("<ProofingProfile ") + bad + "/>");
        EXPECT_EQ(refused.loaded, -1);
    }
}

TEST_F(ProofingTransform, ColourImagesAreProofedAsTheyAre)
{
    for (auto [name, input] : {std::pair<const char*, QelVImage>{"RGB", Rgb(2, 2)},
                               {"CMYK", NRipImageTags::Retagged(OneInk(4, 0, VIPS_INTERPRETATION_CMYK),
                                                                VIPS_INTERPRETATION_CMYK)}}) {
        SCOPED_TRACE(name);
        TProofingJob fixture("<ProofingProfile Filename=\"@EuroscaleCoated\"/>");
        ASSERT_EQ(fixture.loaded, 0);
        ASSERT_EQ(fixture.refactored, 0);
        QelVImage output;
        ASSERT_EQ(fixture.transform->Link(input, output), 0);
        // These are the defaults from the first row of the argument table: intent 3, flags 0x41,
        // no proof flags. Equal bytes for both inputs show that no conversion is put in front of
        // the proofing.
        QelVImage expected = input.qelProofingCMM("@EuroscaleCoated", "@sRGB", 3, 0x41, 0, 0.0);
        EXPECT_EQ(Bytes(output), Bytes(expected));
    }
}

TEST_F(ProofingTransform, AMultichannelImageIsCompositedFromItsInks)
{
    // Without channel colours: cyan, magenta, yellow, black, then red.
    struct Case {
        int band;
        uint8_t r, g, b;
    };
    // Each ink removes its complement from white: band 0, cyan, leaves 0, 255, 255, and the fifth
    // ink, red, leaves 255, 0, 0.
    const Case cases[] = {{0, 0, 255, 255}, {1, 255, 0, 255}, {2, 255, 255, 0}, {3, 0, 0, 0}, {4, 255, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.band);
        TProofingJob fixture("<ProofingProfile Filename=\"@EuroscaleCoated\"/>", "<Space>NCHA5</Space>");
        ASSERT_EQ(fixture.loaded, 0);
        ASSERT_EQ(fixture.refactored, 0);
        TCapturedErrors errors;
        QelVImage composite = fixture.transform->_toSpace(OneInk(5, c.band, VIPS_INTERPRETATION_MULTIBAND), 6,
                                                          "@sRGB", 2, 0, 0);
        ASSERT_TRUE(composite.isValid()) << (errors.texts.empty() ? "" : errors.texts[0]);
        // The check must stop the test on failure, since the one pixel is read below as exactly
        // three bytes.
        ASSERT_EQ(composite.Bands(), 3);
        const std::vector<uint8_t> rgb = Bytes(composite);
        // The composite's conversion lifts full black a little (about 45).
        EXPECT_NEAR(rgb[0], c.r, 50);
        EXPECT_NEAR(rgb[1], c.g, 50);
        EXPECT_NEAR(rgb[2], c.b, 50);
    }
}

TEST_F(ProofingTransform, ACyanChannelRecordProofsCyanNotRedBlack)
{
    TProofingJob fixture("<ProofingProfile Filename=\"@EuroscaleCoated\"/>", "<Space>NCHA5</Space>");
    ASSERT_EQ(fixture.loaded, 0);
    ASSERT_EQ(fixture.refactored, 0);
    QelVImage image = OneInk(5, 0, VIPS_INTERPRETATION_MULTIBAND);
    // Two records are given for five channels, cyan for band 0 and magenta for band 1. If the
    // stored values were read without undoing the inversion, band 0 would have no cyan but full
    // magenta, yellow and black, a reddish black that misses the green and blue limits below.
    AddCmykChannelColours(image, {{65535, 0, 0, 0}, {0, 65535, 0, 0}});
    QelVImage composite = fixture.transform->_toSpace(image, 6, "@sRGB", 2, 0, 0);
    ASSERT_TRUE(composite.isValid());
    const std::vector<uint8_t> rgb = Bytes(composite);
    EXPECT_LT(rgb[0], 100) << "cyan has little red";
    EXPECT_GT(rgb[1], 120);
    EXPECT_GT(rgb[2], 180);

    // An output with more channels than records gets no ink for the rest:
    // their full ink shows nothing.
    QelVImage third = OneInk(5, 2, VIPS_INTERPRETATION_MULTIBAND);
    // Band 2 has no record here and must come out white, although the same band is yellow when the
    // image has no records at all. Having some records switches off the default inks for the
    // remaining channels too.
    AddCmykChannelColours(third, {{65535, 0, 0, 0}, {0, 65535, 0, 0}});
    QelVImage blank = fixture.transform->_toSpace(third, 6, "@sRGB", 2, 0, 0);
    ASSERT_TRUE(blank.isValid());
    const std::vector<uint8_t> white = Bytes(blank);
    EXPECT_GT(white[0], 240);
    EXPECT_GT(white[1], 240);
    EXPECT_GT(white[2], 240);
}

TEST_F(ProofingTransform, TheLinkProofsTheCompositeOfAMultichannelImage)
{
    TProofingJob fixture("<ProofingProfile Filename=\"@EuroscaleCoated\"/>", "<Space>NCHA6</Space>");
    ASSERT_EQ(fixture.loaded, 0);
    ASSERT_EQ(fixture.refactored, 0);
    // Six bands take the composite route under either tag, so a CMYK interpretation alone does not
    // send the image straight to the proofing.
    for (VipsInterpretation space : {VIPS_INTERPRETATION_MULTIBAND, VIPS_INTERPRETATION_CMYK}) {
        SCOPED_TRACE(space);
        QelVImage input = OneInk(6, 0, space);
        QelVImage output;
        ASSERT_EQ(fixture.transform->Link(input, output), 0);
        EXPECT_EQ(output.Bands(), 3);
        // The expected picture repeats the link's two steps by hand: first the RGB composite of
        // the inks, then the proofing operation with the default arguments on that composite.
        QelVImage rgb = fixture.transform->_toSpace(input, 6, "@sRGB", 2, 0, 0);
        QelVImage expected = rgb.qelProofingCMM("@EuroscaleCoated", "@sRGB", 3, 0x41, 0, 0.0);
        EXPECT_EQ(Bytes(output), Bytes(expected));
    }
}

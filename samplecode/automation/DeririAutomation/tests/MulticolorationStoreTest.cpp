// The multicoloration page setup's settings on the host stand-in: read from
// the preferences and the document's 'mccf' resource when the dialog opens,
// written to both on OK.
#include "MulticolorationPagSetupStore.h"

#include "CStPrefFileXML.h"
#include "HostFixture.h"
#include "MulticolorationPagSetupStream.h"
#include "PSStandardResources.h"

#include <memory>
#include <string>

namespace qelhost::testing {
namespace {

namespace Store = UMulticolorationPagSetupStore;
namespace Stream = UMulticolorationPagSetupStream;

// Fixture with a 600 by 300 pixel design at 300 pixels per inch and a preference file inside the
// fixture's own directory. The numbers are picked so that both printed sides come to one inch: 600
// / 300 * 0.5 across and 300 / 300 * 1 down, each 25.4 mm.
class MulticolorationStore : public HostFixture {
protected:
    void SetUp() override
    {
        // Must come first: the document and the directory used on the next lines are reached
        // through the base fixture.
        HostFixture::SetUp();
        doc = &rgbDocument(600, 300, 300, "Design.psd");
        prefs = std::make_unique<CStPrefFileXML>(NPath((dir().path() / "prefs.xprf").string()));
        setup.width = 0.5; // half the design across: 25.4 mm
        setup.height = 1;  // the whole design down: 25.4 mm
    }
    void TearDown() override
    {
        // Released before the base tears down, because the file it stands for lies in the
        // fixture's directory.
        prefs.reset();
        HostFixture::TearDown();
    }
    std::string stream(const TMulticolorationPagSetupSettings& s)
    {
        // SaveToStream gets a bare pointer and no length, so the string must already have the full
        // stream size.
        std::string bytes(Stream::kStreamSize, '\0');
        Stream::SaveToStream(s, bytes.data());
        return bytes;
    }
    void put(const std::string& bytes)
    {
        // ASSERT inside a helper leaves only the helper: the test is marked failed, but the
        // calling body runs on.
        ASSERT_EQ(WriteStandardResource(nullptr, bytes.data(), int32(bytes.size()), Stream::kResourceType, true), 0);
    }
    Document* doc = nullptr;
    std::unique_ptr<CStPrefFileXML> prefs;
    TSheetDocument document{600, 300, 300};
    TExportColorationConfig setup;
};

TEST_F(MulticolorationStore, TheDocumentsResourceOverridesThePreferences)
{
    ASSERT_TRUE(CStPrefFileXML::SetInt32("Multicoloration.ColorationsConfig.samplesH", 4));
    ASSERT_TRUE(CStPrefFileXML::SetInt32("Multicoloration.ColorationsConfig.samplesV", 5));
    // Starts as the opposite of the expected answer, so the check proves that Open wrote the flag.
    bool fromDocument = true;
    auto s = Store::Open(nullptr, document, setup, &fromDocument);
    EXPECT_FALSE(fromDocument);
    EXPECT_EQ(s.samplesH, 4);
    EXPECT_EQ(s.samplesV, 5);
    EXPECT_NEAR(s.widthSize, 25.4, 1e-9);

    TMulticolorationPagSetupSettings stored = s;
    // The preference still says 4, so a 2 read back can only come from the resource. samplesV is 5
    // in both places and tells nothing about the source.
    stored.samplesH = 2;
    stored.reserved[3] = 9;
    stored.saveToDisk = true;
    stored.resolution = 72; // replaced by the document's
    put(stream(stored));
    s = Store::Open(nullptr, document, setup, &fromDocument);
    EXPECT_TRUE(fromDocument);
    EXPECT_EQ(s.samplesH, 2);
    EXPECT_EQ(s.samplesV, 5);
    EXPECT_EQ(s.reserved[3], 9);
    EXPECT_TRUE(s.saveToDisk);
    EXPECT_EQ(s.resolution, 300);
}

TEST_F(MulticolorationStore, TheSheetFollowsTheExportSetupUnlessTheUserSetIt)
{
    TMulticolorationPagSetupSettings stored = Store::Open(nullptr, document, setup);
    stored.widthSize = 100;
    stored.heightSize = 150;
    stored.horizontal = false;
    // Both sides of the setup measure 25.4 mm, so the width check below holds whichever side is
    // taken; the turn shows in horizontal alone.
    setup.rotated = 1;
    put(stream(stored));
    auto s = Store::Open(nullptr, document, setup);
    EXPECT_NEAR(s.widthSize, 25.4, 1e-9);
    EXPECT_TRUE(s.horizontal);
    // The same sizes are stored again with only this flag changed. It alone makes Open keep 100 by
    // 150 and the upright sheet, although the setup is still rotated.
    stored.adjustMode = true;
    put(stream(stored));
    s = Store::Open(nullptr, document, setup);
    EXPECT_EQ(s.widthSize, 100);
    EXPECT_EQ(s.heightSize, 150);
    EXPECT_FALSE(s.horizontal);
}

TEST_F(MulticolorationStore, AResourceOfAnotherSizeOrVersionIsIgnored)
{
    TMulticolorationPagSetupSettings stored = Store::Open(nullptr, document, setup);
    // A marker: no preference is set here, so Open should give the default 1, and a 7 would mean
    // that a refused resource leaked through.
    stored.samplesH = 7;
    std::string bytes = stream(stored);
    const std::string variants[] = {bytes.substr(0, 1400), bytes + std::string(10, '\0'),
                                    std::string("\x00\x01\x00\x00", 4) + bytes.substr(4)};
    for (const std::string& variant : variants) {
        put(variant);
        bool fromDocument = true;
        const auto s = Store::Open(nullptr, document, setup, &fromDocument);
        EXPECT_FALSE(fromDocument) << variant.size();
        EXPECT_EQ(s.samplesH, 1) << variant.size();
    }
}

TEST_F(MulticolorationStore, AcceptWritesThePreferencesAndReplacesTheResource)
{
    auto s = Store::Open(nullptr, document, setup);
    s.samplesH = 3;
    s.position = 2;
    // Puts a resource of default settings in place first, so that the count of one after Accept
    // shows a replacement and not a second copy.
    put(stream(TMulticolorationPagSetupSettings{}));
    ASSERT_EQ(Store::Accept(nullptr, s), 0);
    ASSERT_EQ(resources(*doc, "mccf").size(), 1u);
    EXPECT_EQ(resources(*doc, "mccf")[0], stream(s));
    int32_t count = 0;
    ASSERT_TRUE(CStPrefFileXML::GetInt32("Multicoloration.ColorationsConfig.samplesH", &count));
    EXPECT_EQ(count, 3);
    int16_t position = 0;
    ASSERT_TRUE(CStPrefFileXML::GetInt16("Multicoloration.ColorSamplesConfig.position", &position));
    EXPECT_EQ(position, 2);
}

TEST_F(MulticolorationStore, AcceptWithoutAPreferenceFileStillWritesTheResourceAndSaysSo)
{
    prefs.reset();
    // Open copes without a preference object, and Accept goes on to the resource after the
    // preferences fail: -1 reports the failure, yet one resource is there.
    auto s = Store::Open(nullptr, document, setup);
    EXPECT_EQ(Store::Accept(nullptr, s), -1);
    EXPECT_EQ(resources(*doc, "mccf").size(), 1u);
}

} // namespace
} // namespace qelhost::testing

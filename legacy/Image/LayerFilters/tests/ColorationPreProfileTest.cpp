/*
 * Tests the coloration pre-profile filter at two levels. PreProfileTest places it between a stub
 * source and a counting follower, sends it coloration messages and checks its state, its
 * conversion record and the dirty marks. PreProfileChain puts it behind a real reader and compares
 * the filtered pixels with a direct call of the conversion filter. The colorations belong to the
 * tests and reach the filter as plain pointers. DoParameters has to run before the conversion
 * record is read, as that call fills it.
 */
#include "ColourFiltersTestSupport.h"

#include "CCMMConvertColor.h"
#include "CConvertColorProfileIF.h"
#include "CPILayerNColorationPreProfile.h"
#include "CStPrefColorSettings.h"
#include "CStProfileList.h"
#include "NColor.h"
#include "NColoration.h"
#include "NColorations.h"
#include "UColorationMessages.h"

#include <cstring>
#include <optional>

namespace layerfilterstest {
namespace {

using PreProfile = DirtyCounter<CPILayerNColorationPreProfile>;
using Msg = UColorationMessages;

constexpr int kWidth = 40, kHeight = 24;
constexpr VRect kWhole{0, 0, kHeight, kWidth};
// Names in the conversion record start with these three bytes, so they count towards the length of
// a name there.
const std::string kBOM = "\xEF\xBB\xBF";

// A coloration of the profile named, "CopySource" as given (none: absent).
std::unique_ptr<NColoration> coloration(const char* profile, const char* copySource = "Y")
{
    // The space is RGB whatever the profile. The cases with CMYK, Lab or grey profiles thus show
    // that the filter takes its destination space from the profile.
    auto c = std::make_unique<NColoration>(int(NColor::kSpaceRGB), NString(profile), 0, nullptr);
    if (copySource)
        c->SetAttributeForKey("CopySource", copySource);
    return c;
}

// A chain [source, pre-profile, follower]; the pre-profile is added
// disabled, as its owner adds it.
class PreProfileTest : public LayerFiltersTest {
protected:
    void SetUp() override
    {
        LayerFiltersTest::SetUp();
        build();
    }
    void TearDown() override
    {
        drop();
        LayerFiltersTest::TearDown();
    }
    // A fresh chain in place of the one before.
    void build()
    {
        // Tests with a table of cases call build again for each case, so that no coloration,
        // source space or mark carries over from the case before.
        drop();
        chain = std::make_unique<CPILayerFilterCTNR>(suite(), &controller, nullptr, nullptr);
        source = std::make_unique<SourceStub>(suite(), &controller, int16_t(2), "Generic CMYK Profile");
        pre = std::make_unique<PreProfile>(suite(), &controller);
        follower = std::make_unique<CountedFollower>(suite(), &controller);
        chain->AddFilter(source.get());
        chain->AddFilter(pre.get());
        chain->AddFilter(follower.get());
        // The arguments are the state and then the index: 0 switches off filter 1, the pre-profile
        // between source and follower.
        chain->EnableFilter(0, 1);
        // Marks made while the chain was put together do not count; the tests start from zero.
        pre->marks = follower->marks = 0;
    }
    void drop()
    {
        // The chain was given plain pointers to the three items, so it goes first, while they
        // still exist.
        chain.reset();
        follower.reset();
        pre.reset();
        source.reset();
    }

public:
    // Public because the step lambdas call it through a PreProfileTest reference, which a derived
    // test class may not do with a protected member.
    void send(int32_t message, void* parameter) { pre->ListenToMessage(message, parameter); }

    std::unique_ptr<CPILayerFilterCTNR> chain;
    std::unique_ptr<SourceStub> source;
    std::unique_ptr<PreProfile> pre;
    std::unique_ptr<CountedFollower> follower;
};

// The coloration is kept whether or not it is hybrid; what depends on "CopySource" is the enabled
// state. Because build leaves the filter off, a case that stays off expects no mark, and one that
// switches on expects a single mark on the filter and on its follower.
TEST_F(PreProfileTest, OnlyAHybridColorationSwitchesTheFilterOn)
{
    struct Case {
        const char* what;
        const char* copySource; // null: no attribute
        bool enabled;
    };
    // The letter is compared without regard to case, but it must be the whole value: "Yes" counts
    // as not hybrid.
    const Case cases[] = {
        {"Y", "Y", true},
        {"y in lower case", "y", true},
        {"N", "N", false},
        {"no attribute", nullptr, false},
        {"another word", "Yes", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build();
        auto col = coloration("ProPhoto RGB", c.copySource);
        send(Msg::kMsgColoration, col.get());
        EXPECT_EQ(pre->GetColoration(), col.get());
        EXPECT_EQ(pre->IsEnable(), c.enabled);
        EXPECT_EQ(pre->marks, c.enabled ? 1 : 0);
        EXPECT_EQ(follower->marks, c.enabled ? 1 : 0);
    }
}

// The steps run in order on one chain and each starts from the state the last one left, so moving
// or removing a step changes what the later ones should expect.
TEST_F(PreProfileTest, ChangesReachTheFilterAndWhatFollowsOnlyWhenSomethingChanged)
{
    auto hybrid = coloration("ProPhoto RGB");
    auto other = coloration("sRGB IEC61966-2.1", "N");
    struct Step {
        const char* what;
        std::function<void(PreProfileTest&)> act;
        bool enabled;
        // Switching off gives 0 and 1: the filter itself has nothing to redo, but its follower now
        // receives other input. Switching on, or a changed profile, gives 1 and 1.
        int marks, following; // new marks of the filter and of its follower
    };
    const std::vector<Step> steps = {
        {"a hybrid coloration switches it on",
         [&](PreProfileTest& t) { t.send(Msg::kMsgColoration, hybrid.get()); }, true, 1, 1},
        {"the same coloration again changes nothing",
         [&](PreProfileTest& t) { t.send(Msg::kMsgColoration, hybrid.get()); }, true, 0, 0},
        {"a change message with the profile unchanged changes nothing",
         [&](PreProfileTest& t) { t.send(Msg::kMsgColorationChanged, hybrid.get()); }, true, 0, 0},
        {"a changed profile is read again on any change message",
         [&](PreProfileTest& t) {
             // The pointer stays the same and the profile behind it changes, so the filter has to
             // compare the values it read earlier, not the address.
             hybrid->ProfileAddr()->SetAttributeForKey("Intent", "Saturation");
             t.send(Msg::kMsgColorationItemsChanged, hybrid.get());
         },
         true, 1, 1},
        {"the coloration stops being hybrid",
         [&](PreProfileTest& t) {
             hybrid->SetAttributeForKey("CopySource", "N");
             t.send(Msg::kMsgColorationListChanged, hybrid.get());
         },
         false, 0, 1},
        {"hybrid again",
         [&](PreProfileTest& t) {
             hybrid->SetAttributeForKey("CopySource", "Y");
             t.send(Msg::kMsgColorationListEdited, hybrid.get());
         },
         true, 1, 1},
        {"a coloration that is not hybrid switches it off",
         [&](PreProfileTest& t) { t.send(Msg::kMsgColoration, other.get()); }, false, 0, 1},
        {"hybrid once more", [&](PreProfileTest& t) { t.send(Msg::kMsgColoration, hybrid.get()); }, true, 1,
         1},
        {"no coloration switches it off", [&](PreProfileTest& t) { t.send(Msg::kMsgColoration, nullptr); },
         false, 0, 1},
        {"a change message without a coloration does nothing",
         [&](PreProfileTest& t) { t.send(Msg::kMsgColorationChanged, nullptr); }, false, 0, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // The counters keep running over all steps; the differences below isolate what one step
        // added.
        const int marks = pre->marks, following = follower->marks;
        s.act(*this);
        EXPECT_EQ(pre->IsEnable(), s.enabled);
        EXPECT_EQ(pre->marks - marks, s.marks);
        EXPECT_EQ(follower->marks - following, s.following);
    }
    // Messages of the chain still reach the item.
    unsigned char dirty = 1;
    // The four steps that expect a mark of the filter leave the count at 4, and this message makes
    // it 5.
    pre->ListenToMessage(CPILayerFilter::kMsgDirty, &dirty);
    EXPECT_EQ(pre->marks, 5);
}

TEST_F(PreProfileTest, ReadsIntentAndBlackPointWithoutRegardToCase)
{
    struct Case {
        const char* intent; // null: absent
        int32_t expectedIntent;
        const char* blackPoint;
        uint8_t expectedBlackPoint;
        // An undecided black point is 255 in the filter's unsigned byte and -1 in the record's
        // signed one: the same bits read two ways.
        int8_t recorded; // the conversion record's black point
    };
    const Case cases[] = {
        {"Perceptual", 0, "N", 0, 0}, {"saturation", 1, "Y", 1, 1},   {"relative", 2, "y", 1, 1},
        {"ABSOLUTE", 3, "n", 0, 0},   {"Matching", -1, "D", 255, -1}, {nullptr, -1, nullptr, 255, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.intent ? c.intent : "no intent");
        build();
        auto col = coloration("ProPhoto RGB");
        NProfile* profile = col->ProfileAddr();
        // Both attributes are removed first, so that a value the new profile may already carry
        // cannot stand in for an absent one.
        profile->RemoveAttributeForKey("Intent");
        profile->RemoveAttributeForKey("BlackPoint");
        if (c.intent)
            profile->SetAttributeForKey("Intent", c.intent);
        if (c.blackPoint)
            profile->SetAttributeForKey("BlackPoint", c.blackPoint);
        send(Msg::kMsgColoration, col.get());
        EXPECT_EQ(pre->GetIntent(), c.expectedIntent);
        EXPECT_EQ(pre->GetBlackPoint(), c.expectedBlackPoint);
        // The getters above answer straight after the message, but the record takes over the
        // values here.
        ASSERT_EQ(pre->DoParameters(nullptr, 0), 0);
        EXPECT_EQ(pre->GetConvertFilter().Data().intent, c.expectedIntent);
        EXPECT_EQ(pre->GetConvertFilter().Data().blackPointComp, c.recorded);
    }
}

TEST_F(PreProfileTest, ConvertsFromTheFilterBeforeIntoTheColorationProfile)
{
    auto col = coloration("ProPhoto RGB");
    send(Msg::kMsgColoration, col.get());
    EXPECT_EQ(pre->GetColorSpace(), 0);
    NString name;
    EXPECT_TRUE(pre->GetColorProfileName(name));
    EXPECT_EQ(name.Data(), "ProPhoto RGB");
    ASSERT_NE(pre->GetColorProfileHndl(), nullptr);
    char description[64] = {};
    ASSERT_EQ(qelCMM_GetProfileInformation(static_cast<qelCMM_Profile>(pre->GetColorProfileHndl()),
                                           qelCMM_InfoDescription, description, sizeof description),
              0);
    EXPECT_STREQ(description, "ProPhoto RGB");
    // The source: the filter before, CMYK into RGB.
    EXPECT_EQ(pre->GetSrcColorSpace(), 2);
    EXPECT_EQ(pre->GetSrcProfileName().Data(), "Generic CMYK Profile");
    // Three RGB components less four of CMYK.
    EXPECT_EQ(pre->GetChannelOffset(), -1);

    // Set before DoParameters, which carries it into the record checked below.
    pre->SetInvert(1);
    ASSERT_EQ(pre->DoParameters(nullptr, 0), 0);
    const TConvertProfileData& data = pre->GetConvertFilter().Data();
    EXPECT_EQ(data.srcSpace, 2);
    EXPECT_EQ(data.dstSpace, 0);
    EXPECT_EQ(std::string(data.srcProfile), kBOM + "Generic CMYK Profile");
    EXPECT_EQ(std::string(data.dstProfile), kBOM + "ProPhoto RGB");
    EXPECT_TRUE(data.invert);

    // Taken once: a later change of the filter before is not followed.
    source->space = 3;
    col->ProfileAddr()->SetAttributeForKey("Intent", "Relative");
    send(Msg::kMsgColorationChanged, col.get());
    ASSERT_EQ(pre->DoParameters(nullptr, 0), 0);
    EXPECT_EQ(pre->GetSrcColorSpace(), 2);
}

TEST_F(PreProfileTest, ChannelOffsetIsTheDifferenceOfTheComponentCounts)
{
    struct Case {
        int16_t source;
        const char* destination;
        int32_t offset;
    };
    // Destination count less source count: grey into RGB is 3 - 1 = 2, RGB into CMYK is 4 - 3 = 1,
    // and Lab into Lab is 3 - 3 = 0.
    const Case cases[] = {
        {2, "ProPhoto RGB", -1},        {0, "ProPhoto RGB", 0},        {4, "ProPhoto RGB", 2},
        {0, "Generic CMYK Profile", 1}, {3, "Generic Lab Profile", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.destination + std::string(" from ") + std::to_string(c.source));
        build();
        // Set before the coloration is sent, because the filter keeps the first source space it
        // reads.
        source->space = c.source;
        auto col = coloration(c.destination);
        send(Msg::kMsgColoration, col.get());
        EXPECT_EQ(pre->GetChannelOffset(), c.offset);
    }
}

// An unknown source is not an error at this stage: the filter switches on, DoParameters returns 0
// and the record carries -1 as its source space.
TEST_F(PreProfileTest, WithoutAFilterBeforeTheSourceStaysUnknown)
{
    CPILayerNColorationPreProfile alone(suite(), &controller);
    auto col = coloration("ProPhoto RGB");
    alone.ListenToMessage(Msg::kMsgColoration, col.get());
    EXPECT_TRUE(alone.IsEnable());
    EXPECT_EQ(alone.GetSrcColorSpace(), -1);
    EXPECT_EQ(alone.DoParameters(nullptr, 0), 0);
    EXPECT_EQ(alone.GetConvertFilter().Data().srcSpace, -1);
    // The first of a chain has no filter before it either.
    CPILayerFilterCTNR own(suite(), &controller, nullptr, nullptr);
    // The container is declared after the item, so it is destroyed before it.
    own.AddFilter(&alone);
    EXPECT_EQ(alone.DoParameters(nullptr, 0), 0);
    EXPECT_EQ(alone.GetSrcColorSpace(), -1);
}

TEST_F(PreProfileTest, ProfileNameIsCopiedOnlyWhenItFits)
{
    auto col = coloration("ProPhoto RGB");
    send(Msg::kMsgColoration, col.get());
    const std::string full = kBOM + "ProPhoto RGB";
    char buffer[64];
    std::memset(buffer, 'x', sizeof buffer);
    // The text takes 3 + 12 = 15 bytes. A length of 15 leaves no room for the terminating zero and
    // is refused; 16 is accepted below.
    EXPECT_FALSE(pre->GetColorProfileName(buffer, int(full.size())));
    // A refused call must leave the buffer as it was, not start a cut-off name.
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_FALSE(pre->GetColorProfileName(nullptr, 64));
    EXPECT_TRUE(pre->GetColorProfileName(buffer, int(full.size() + 1)));
    EXPECT_EQ(std::string(buffer), full);
}

TEST_F(PreProfileTest, ANameThatDoesNotFitTheRecordFailsTheParameters)
{
    const std::string longName(300, 'p');
    struct Case {
        const char* what;
        std::string sourceName, destinationName;
        int16_t expected;
    };
    // The limit counts bytes with the mark included: 252 letters and 3 mark bytes make 255, which
    // fits, and 253 letters make 256, which gives -50. Source and destination names are each tried
    // at 300 letters too.
    const Case cases[] = {
        {"both fit", "Generic CMYK Profile", "Unknown Profile", 0},
        {"the longest destination that fits", "Generic CMYK Profile", std::string(255 - kBOM.size(), 'q'), 0},
        {"one byte more", "Generic CMYK Profile", std::string(256 - kBOM.size(), 'q'), -50},
        {"a long source name", longName, "Unknown Profile", -50},
        {"a long destination name", "Generic CMYK Profile", longName, -50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build();
        source->name = c.sourceName;
        auto col = coloration("ProPhoto RGB");
        // Replaces the name alone, with an empty path. "Unknown Profile" shows that a name without
        // a known profile still passes DoParameters.
        col->ProfileAddr()->SetProfile(NString(c.destinationName.c_str()), NPath());
        send(Msg::kMsgColoration, col.get());
        // A name that is too long does not keep the filter off; the error first shows in
        // DoParameters.
        ASSERT_TRUE(pre->IsEnable());
        EXPECT_EQ(pre->DoParameters(nullptr, 0), c.expected);
    }
}

TEST_F(PreProfileTest, SourceMapReadsTheMergedChannelsAndTheAlphaChannels)
{
    struct Case {
        const char* what;
        uint64_t merged, alpha; // of the layer map
        uint64_t wantMerged, wantAlpha;
    };
    // The layer's words are passed on as they are, except when both are zero: then alpha becomes
    // 1, so that the map still names a channel.
    const Case cases[] = {
        {"merged and alpha", 7, 2, 7, 2},
        {"merged only", 7, 0, 7, 0},
        {"alpha only", 0, 6, 0, 6},
        {"neither: the first alpha channel", 0, 0, 0, 1},
    };
    NColorations document;
    // The coloration needs a document as its parent, because "UseCompositeChannels" is looked up
    // there.
    document.PushBack(coloration("ProPhoto RGB").release(), false);
    NColoration* col = document.GetAt(0);
    send(Msg::kMsgColoration, col);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TChannelMap layer = RGBMap(7);
        // The composite word 7 and this transparency must not reach the source map, which is
        // expected to hold zero for both.
        layer.transparency = 1;
        layer.groups[1] = c.merged;
        layer.extra = c.alpha;
        for (const char* composite : {"Y", "N"}) {
            document.SetAttributeForKey("UseCompositeChannels", composite);
            VRect srcRect{};
            // Starts filled, so that a field the call failed to clear would show up in the checks.
            TChannelMap srcMap = RGBMap();
            int mode = 0;
            double rate = 0, cost = 0;
            const VRect dst{4, 8, 20, 24};
            ASSERT_EQ(pre->CalculateSrcInfo(&srcRect, &srcMap, &mode, &rate, &cost, &dst, nullptr, 3, 0.5,
                                            &layer, 0),
                      0);
            EXPECT_EQ(edges(srcRect), edges(dst));
            EXPECT_EQ(srcMap.mode, -1);
            EXPECT_EQ(srcMap.composite, 0u);
            EXPECT_EQ(srcMap.transparency, 0u);
            EXPECT_EQ(srcMap.groups[1], c.wantMerged);
            EXPECT_EQ(srcMap.extra, c.wantAlpha);
            // The map's own mode stays -1 in both rounds; it is the separate mode answer that
            // follows the document's setting.
            EXPECT_EQ(mode, composite[0] == 'Y' ? 3 : -1);
            EXPECT_EQ(rate, 0.5);
            // Rows 4 to 20 and columns 8 to 24, so 16 by 16 pixels; the rate of 0.5 does not scale
            // the cost.
            EXPECT_EQ(cost, 16.0 * 16.0);
        }
    }
    // A coloration outside a document, and none at all.
    auto loose = coloration("ProPhoto RGB");
    // Without a document the filter still reads the whole rectangle, but in mode -1. Null is
    // passed for rate and cost, which the call has to accept.
    pre->SetColoration(loose.get());
    VRect srcRect{};
    TChannelMap srcMap{}, layer = RGBMap();
    int mode = 0;
    ASSERT_EQ(
        pre->CalculateSrcInfo(&srcRect, &srcMap, &mode, nullptr, nullptr, &kWhole, nullptr, 3, 1, &layer, 0),
        0);
    EXPECT_EQ(edges(srcRect), edges(kWhole));
    EXPECT_EQ(mode, -1);
    // The variables still hold the answer of the call before, so the checks below show that the
    // rectangle and the map are really emptied.
    pre->SetColoration(nullptr);
    ASSERT_EQ(
        pre->CalculateSrcInfo(&srcRect, &srcMap, &mode, nullptr, nullptr, &kWhole, nullptr, 3, 1, &layer, 0),
        0);
    EXPECT_TRUE(CPILayerFilter::EmptyRect(srcRect));
    EXPECT_EQ(mode, -1);
    EXPECT_FALSE(CPILayerFilter::NamesChannel(&srcMap));
}

TEST_F(PreProfileTest, OutputMapFollowsTheDestinationSpace)
{
    struct Case {
        const char* profile;
        int mode;
        uint64_t composite;
    };
    // The composite word has one bit for each component: 7 for the three of RGB or Lab, 15 for the
    // four of CMYK. Grey expects mode -1 and an empty map.
    const Case cases[] = {
        {"ProPhoto RGB", 3, 7},
        {"Generic CMYK Profile", 4, 15},
        {"Generic Lab Profile", 9, 7},
        {"Generic Gray Profile", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        build();
        const int view = pre->CreateView(nullptr, CPILayerViewCTNR::kAutomaticID);
        auto col = coloration(c.profile);
        send(Msg::kMsgColoration, col.get());
        for (bool transparency : {false, true}) {
            TChannelMap dst = RGBMap();
            // Several transparency bits go in, and the view's map is expected to hold just the
            // first: 3 becomes 1.
            dst.transparency = transparency ? 3 : 0;
            TChannelMap layer = RGBMap();
            // These alpha bits come from the layer's map, not from the destination's, and should
            // reach the view unchanged unless the mode is -1.
            layer.extra = 0x30;
            unsigned char changed = 0;
            ASSERT_EQ(pre->DoPrepare(kWhole, kWhole, &dst, 3, 1.0, &layer, 8, &changed, view), 0);
            const CPILayerView* v = pre->GetLayerViewCTNR()->GetView(view);
            EXPECT_EQ(v->GetViewMode(), c.mode);
            const TChannelMap map = v->GetViewMap();
            EXPECT_EQ(map.mode, c.mode);
            EXPECT_EQ(map.composite, c.composite);
            EXPECT_EQ(map.transparency, c.mode != -1 && transparency ? 1u : 0u);
            EXPECT_EQ(map.extra, c.mode != -1 ? 0x30u : 0u);
        }
    }
}

// The document read through the reader, converted from sRGB into the
// coloration's ProPhoto RGB by the colour-management framework.
class PreProfileChain : public LayerFiltersTest {
protected:
    void SetUp() override
    {
        LayerFiltersTest::SetUp();
        // Held in an optional so that it can be made after the base set-up and destroyed before
        // the base tear-down.
        converter.emplace();
        rapport = document(kWidth, kHeight);
        docMap = RGBMap();
        docMap.groups[1] = 7; // the merged composite channels
        chain = std::make_unique<CPILayerFilterCTNR>(suite(), &controller, &docMap, nullptr);
        reader = std::make_unique<CPILayerReader>(suite(), &controller);
        reader->SetRapportInfo(&rapport);
        reader->SetColorInfo(0, "sRGB IEC61966-2.1");
        pre = std::make_unique<CPILayerNColorationPreProfile>(suite(), &controller);
        chain->EnableFilter(1, chain->AddFilter(reader.get()));
        // Added switched off, as in the other fixture; the message at the end of the set-up
        // switches it on.
        chain->EnableFilter(0, chain->AddFilter(pre.get()));
        view = chain->CreateView(nullptr, CPILayerViewCTNR::kAutomaticID);
        // The area of 40 by 24 is not a multiple of 16: it needs three columns and two rows of
        // tiles, the last column and the last row 8 pixels deep, so partial tiles are covered too.
        chain->SetTileSize(VPoint{16, 16});
        col = coloration("ProPhoto RGB");
        // Sent last, when the reader already stands before the filter and can supply the source
        // space and profile.
        pre->ListenToMessage(UColorationMessages::kMsgColoration, col.get());
    }
    void TearDown() override
    {
        // Users go before what they use: the chain before its items, and the filter before the
        // coloration it points to.
        chain.reset();
        pre.reset();
        reader.reset();
        col.reset();
        converter.reset();
        LayerFiltersTest::TearDown();
    }
    int16_t run() { return PrepareAndFilter(*chain, kWhole, docMap, view); }
    // The conversion filter called directly on the document's pixels.
    std::vector<uint32_t> direct(int channel)
    {
        Block in(kWidth, kHeight, 3), out(kWidth, kHeight, 3);
        FillWithDocument(in);
        CConvertColorProfileIF filter;
        // A copy of the chain filter's own record, so both conversions get the same settings. It
        // is filled during a run, and the comparison calls this after one.
        TConvertProfileData data = pre->GetConvertFilter().Data();
        filter.SetFilterData(reinterpret_cast<char*>(&data));
        VRect r = kWhole;
        EXPECT_EQ(filter.Filter(&in.rect, &out.rect, &r, &r), 0);
        std::vector<uint32_t> samples;
        // Collected row by row, the order in which the samples of the chain's port are compared.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                samples.push_back(out.at(x, y, channel));
        return samples;
    }

    CStProfileList list;
    CStPrefColorSettings prefs;
    std::optional<CCMMConvertColor> converter;
    qelTypes::TVRapportInfo rapport{};
    TChannelMap docMap{};
    std::unique_ptr<CPILayerFilterCTNR> chain;
    std::unique_ptr<CPILayerReader> reader;
    std::unique_ptr<CPILayerNColorationPreProfile> pre;
    std::unique_ptr<NColoration> col;
    int view = -1;
};

TEST_F(PreProfileChain, EqualsTheConversionFilterOnTheSamePixelsOnOneAndEightBands)
{
    ASSERT_TRUE(pre->IsEnable());
    ASSERT_EQ(pre->GetSrcColorSpace(), 0);
    // Each run starts with the chain marked dirty, so the eight-band result is filtered afresh and
    // not left over from the single band.
    const auto first = ExpectOnOneAndEightBands(
        *chain, [this] { return run(); },
        [this](int c) { return samples(chain->GetLayerPort(view), c, kWhole); },
        [this](int c) { return direct(c); });
    // sRGB into ProPhoto RGB changes the colours.
    EXPECT_NE(first[0], expected(0, kWhole));
}

TEST_F(PreProfileChain, ALongDestinationNameStopsTheRunWithTheCode)
{
    // The set-up has already sent this coloration, so the new name takes effect through the change
    // message below.
    col->ProfileAddr()->SetProfile(NString(std::string(300, 'p').c_str()), NPath());
    pre->ListenToMessage(UColorationMessages::kMsgColorationChanged, col.get());
    EXPECT_EQ(run(), -50);
    // A run that stops early must still release the chain, or it would stay busy for the next one.
    EXPECT_FALSE(chain->IsBusy());
}

} // namespace
} // namespace layerfilterstest

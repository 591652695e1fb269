/*
 * Checks the proofing colour conversion at two levels: the image filter alone on small pixel
 * blocks, then two layer filters that wrap it, each between a reader and a follower in a chain
 * over a host document. The path under test runs from a coloration sent by message, through the
 * parameters copied into the image filter's data, to a conversion into Lab. A recording converter
 * shows which profiles and options reach that conversion, and the pixels are compared with
 * CStConvertColor run on the same input. The typed tests hold for both layer filters; the later
 * fixtures cover what differs between their coloration models.
 */
#include "ColourFiltersTestSupport.h"

#include "CCMMConvertColor.h"
#include "CColoration.h"
#include "CPILayerNProofing.h"
#include "CPILayerProofing.h"
#include "CProofingIF.h"
#include "CProofingInfo.h"
#include "CStPrefColorSettings.h"
#include "CStProfileList.h"
#include "NColor.h"
#include "NColoration.h"
#include "UColorationMessages.h"
#include "UCopyBits.h"

#include <cstring>
#include <optional>

namespace layerfilterstest {
namespace {

using Msg = UColorationMessages;

// With the 16-pixel tiles set in SetUp, 40 columns make two whole tiles and 8 left over, and 24
// rows make one and 8 left over, so part tiles occur in both directions.
constexpr int kWidth = 40, kHeight = 24;
// VRect takes top, left, bottom, right, hence the height before the width.
constexpr VRect kWhole{0, 0, kHeight, kWidth};
// The UTF-8 byte-order mark takes three bytes of the profile name field wherever the newer model
// stores a name.
const std::string kBOM = "\xEF\xBB\xBF";

std::unique_ptr<NColoration> coloration(const char* profile)
{
    return std::make_unique<NColoration>(int(NColor::kSpaceRGB), NString(profile), 0, nullptr);
}

// --- The image filter alone ------------------------------------------------------------------

class ProofingImageFilter : public ::testing::Test {
protected:
    // The data is a local copied by SetFilterData, but the proofing record goes in by pointer and
    // must live as long as the filter uses it. The name must fit its field with the terminator, as
    // strcpy checks no length.
    void record(int16_t space, const char* name, CProofingInfo* info)
    {
        TProofingData data;
        data.srcSpace = space;
        std::strcpy(data.srcProfile, name);
        data.proofing = info;
        filter.SetFilterData(reinterpret_cast<char*>(&data));
    }
    // Members go in reverse order of declaration, so the filter is destroyed before the record its
    // data may point to.
    RecordingConverter converter;
    CProofingInfo info{nullptr};
    CProofingIF filter;
};

TEST_F(ProofingImageFilter, CopiesThePlanesOfTheSourceSpaceAndWritesLab)
{
    struct Case {
        int16_t space;
        uint8_t first[4]; // the first pixel of the work block as converted
    };
    // The source planes hold 10, 20, 30, 40 and 50. Space 4 takes one plane and the rest of the
    // pixel is 0; space 2 takes four; the others take three, leaving a 0 where the source has 40.
    const Case cases[] = {
        {0, {10, 20, 30, 0}}, {1, {10, 20, 30, 0}}, {2, {10, 20, 30, 40}},
        {3, {10, 20, 30, 0}}, {4, {10, 0, 0, 0}},   {5, {10, 20, 30, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.space);
        Block src(6, 4, 5), dst(6, 4, 4, 0x77);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                for (int k = 0; k < 5; ++k)
                    src.at(x, y, k) = uint8_t(10 * (k + 1));
        record(c.space, "Source Profile", &info);
        VRect from{0, 0, 4, 6}, to{0, 0, 4, 6};
        // Dropping the earlier calls lets the count below show that this case converts exactly
        // once.
        converter.calls.clear();
        ASSERT_EQ(filter.Filter(&src.rect, &dst.rect, &from, &to), 0);
        ASSERT_EQ(converter.calls.size(), 1u);
        const RecordingConverter::Call call = converter.last();
        EXPECT_EQ(call.from, c.space);
        EXPECT_EQ(call.to, 3);
        EXPECT_EQ(call.destination, "Generic Lab Profile");
        EXPECT_EQ(call.source, "Source Profile");
        // The highest plane stays 3 even for space 4, where only one source plane is copied.
        EXPECT_EQ(call.hiPlane, 3);
        EXPECT_EQ(std::vector<uint8_t>(call.first, call.first + 4),
                  std::vector<uint8_t>(c.first, c.first + 4));
        // The converted L, a, b; the destination's fourth plane untouched.
        unsigned char lab[4] = {c.first[0], c.first[1], c.first[2], c.first[3]};
        // Should the single-colour conversion report false, the expected values are the
        // unconverted bytes; the copy puts them back in case the call wrote to the array.
        if (!CStConvertColor::ConvertColor(lab, c.space, 3, nullptr, nullptr, 0, 0, nullptr, 0, 0, false, 0,
                                           nullptr))
            std::copy(c.first, c.first + 4, lab);
        // Pixel (5, 3) is the last of the 6 x 4 block, so a conversion that stopped short of the
        // final row or column would show here.
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(dst.at(5, 3, k), lab[k]) << "plane " << k;
        EXPECT_EQ(dst.at(5, 3, 3), 0x77);
    }
}

TEST_F(ProofingImageFilter, HandsTheRecordsOptionsToTheConversion)
{
    info.SetProfileName("Press Profile");
    info.SetRenderingIntent(2);
    info.SetBlackPointCompensation(1);
    info.SetWhitePaper(0);
    info.SetBlackInk(1);
    info.SetShowGammut(1);
    const uint8_t green[3] = {0, 255, 0};
    info.SetColorGammut(green);
    info.Show(1);
    record(2, "", &info);
    Block src(3, 3, 4), dst(3, 3, 3);
    VRect r{0, 0, 3, 3};
    ASSERT_EQ(filter.Filter(&src.rect, &dst.rect, &r, &r), 0);
    // Black point and black ink are 1 while paper white is 0, so an exchange of paper white with
    // either of them changes the text.
    EXPECT_EQ(
        converter.last().options(),
        "proof Press Profile, intent 2, black point 1, paper white 0, black ink 1, shown, gamut warning 1 "
        "in 0,255,0");
}

TEST_F(ProofingImageFilter, Failures)
{
    // The fill of 0x5A lets the loop below tell that a failed run left the destination as it was.
    Block src(4, 4, 3), dst(4, 4, 3, 0x5A), deep(4, 4, 3, 0, 16);
    VRect r{0, 0, 4, 4};
    struct Case {
        const char* what;
        int16_t space;
        bool withRecord, failing, sixteenBits;
        int16_t expected;
    };
    // The accepted spaces are 0 to 5, so 6 and -1 are the nearest values outside at either end.
    // The missing record has its own code, -109, while a bad space and a failed conversion share
    // -108.
    const Case cases[] = {
        {"no proofing record", 0, false, false, false, -109},
        {"a source space past HSL", 6, true, false, false, -108},
        {"a negative source space", -1, true, false, false, -108},
        {"the conversion fails", 0, true, true, false, -108},
        {"a 16-bit source", 0, true, false, true, UCopyBits::kMismatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        record(c.space, "", c.withRecord ? &info : nullptr);
        // Set anew for each row, so the 16-bit row runs with a working converter and its code
        // comes from the mismatch of depths.
        converter.fail = c.failing;
        EXPECT_EQ(filter.Filter(c.sixteenBits ? &deep.rect : &src.rect, &dst.rect, &r, &r), c.expected);
        for (uint8_t b : dst.bytes)
            ASSERT_EQ(b, 0x5A);
    }
    // The lock came free after the failed conversion.
    converter.fail = false;
    record(0, "", &info);
    EXPECT_EQ(filter.Filter(&src.rect, &dst.rect, &r, &r), 0);
    // An empty rectangle does nothing.
    VRect empty{2, 2, 2, 4};
    // Top and bottom are both 2, so the rectangle has no rows although it is two columns wide;
    // success is expected without a conversion.
    converter.calls.clear();
    EXPECT_EQ(filter.Filter(&src.rect, &dst.rect, &empty, &empty), 0);
    EXPECT_TRUE(converter.calls.empty());
}

TEST_F(ProofingImageFilter, TheRecordIsCopiedWholeAndItsNameEndsInsideItsField)
{
    // The address handed out is that of the filter's own data; the const_cast serves only to
    // compare the two pointers.
    EXPECT_EQ(filter.GetFilterDataAddr(),
              reinterpret_cast<char*>(const_cast<TProofingData*>(&filter.Data())));
    EXPECT_TRUE(filter.IsParallelFilter());
    TProofingData data;
    data.srcSpace = 2;
    // Fills the whole field and leaves no terminator, so the filter has to end the name itself.
    std::memset(data.srcProfile, 'n', sizeof data.srcProfile);
    data.proofing = &info;
    filter.SetFilterData(reinterpret_cast<char*>(&data));
    // Changing the local after the call shows that the filter holds a copy: its space is still 2.
    data.srcSpace = 0;
    EXPECT_EQ(filter.Data().srcSpace, 2);
    EXPECT_EQ(filter.Data().proofing, &info);
    // 257 characters remain because the last byte of the field gives way to the terminator.
    EXPECT_EQ(std::strlen(filter.Data().srcProfile), 257u);
}

// --- The filters in a chain -------------------------------------------------------------------

// A chain [reader, proofing, follower] over the host document, for either
// proofing filter.
template <typename Filter> class ProofingChain : public LayerFiltersTest {
protected:
    // The base set-up comes first because the filters are built from its suite and controller. The
    // reader needs its document information before it joins the chain, and the view is created
    // once all three filters are in place.
    void SetUp() override
    {
        LayerFiltersTest::SetUp();
        rapport = document(kWidth, kHeight);
        docMap = RGBMap();
        chain = std::make_unique<CPILayerFilterCTNR>(suite(), &controller, &docMap, nullptr);
        reader = std::make_unique<CPILayerReader>(suite(), &controller);
        reader->SetRapportInfo(&rapport);
        proof = std::make_unique<DirtyCounter<Filter>>(suite(), &controller);
        follower = std::make_unique<CountedFollower>(suite(), &controller);
        // AddFilter's result tells EnableFilter which filter to switch on. The follower gets no
        // such call; it is there to count the marks that reach it.
        chain->EnableFilter(1, chain->AddFilter(reader.get()));
        chain->EnableFilter(1, chain->AddFilter(proof.get()));
        chain->AddFilter(follower.get());
        view = chain->CreateView(nullptr, CPILayerViewCTNR::kAutomaticID);
        chain->SetTileSize(VPoint{16, 16});
        // Marks made while the chain was being built are dropped, so each test starts counting
        // from zero.
        proof->marks = follower->marks = 0;
    }
    // The chain was given plain pointers to the filters, so it goes before them, and all of them
    // go before the base releases what they were built from.
    void TearDown() override
    {
        chain.reset();
        follower.reset();
        proof.reset();
        reader.reset();
        LayerFiltersTest::TearDown();
    }
    int16_t run() { return PrepareAndFilter(*chain, kWhole, docMap, view); }
    // The document's pixels converted as the image filter converts them.
    std::vector<uint32_t> convertedDocument(int channel, const char* source, const CProofingInfo& info)
    {
        // The whole document is converted in place as one block, without tiles, and one channel of
        // the result is returned. Asking for three channels therefore repeats the conversion three
        // times.
        Block work(kWidth, kHeight, 4);
        FillWithDocument(work);
        // Red stands as the warning colour unless the record writes its own over it.
        uint8_t gamut[4] = {255, 0, 0, 0};
        info.GetColorGammut(gamut);
        NString proofName;
        info.GetProfileName(proofName);
        EXPECT_TRUE(CStConvertColor::ConvertImage(
            &work.rect, 0, 3, source, "Generic Lab Profile", short(info.GetRenderingIntent()),
            char(info.GetBlackPointCompensation()), proofName.DataBOM(NString::kEncodingUTF8).c_str(),
            char(info.GetWhitePaper()), char(info.GetBlackInk()), info.GetShow() != 0,
            char(info.GetShowGammut()), gamut));
        std::vector<uint32_t> out;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                out.push_back(work.at(x, y, channel));
        return out;
    }

public:
    void send(int32_t message, void* parameter) { proof->ListenToMessage(message, parameter); }

    // The reader and the chain receive the addresses of these two, so they are members declared
    // ahead of both and outlive them.
    qelTypes::TVRapportInfo rapport{};
    TChannelMap docMap{};
    std::unique_ptr<CPILayerFilterCTNR> chain;
    std::unique_ptr<CPILayerReader> reader;
    std::unique_ptr<DirtyCounter<Filter>> proof;
    std::unique_ptr<CountedFollower> follower;
    int view = -1;
};

using ProofingFilters = ::testing::Types<CPILayerNProofing, CPILayerProofing>;
// The typed suite needs a template over the filter type; each TYPED_TEST below then runs once for
// each of the two layer filters.
template <typename Filter> using BothProofingChains = ProofingChain<Filter>;
TYPED_TEST_SUITE(BothProofingChains, ProofingFilters);

TYPED_TEST(BothProofingChains, AnswerLabAndTheLabProfileName)
{
    auto& proof = *this->proof;
    EXPECT_EQ(proof.GetColorSpace(), 3);
    struct Case {
        int length;
        const char* expected;
    };
    // The name has 19 characters and needs 20 bytes with its terminator. A length of 19 therefore
    // gives an empty string, not a shortened name, and the call still answers true.
    const Case cases[] = {{19, ""}, {20, "Generic Lab Profile"}, {64, "Generic Lab Profile"}, {1, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        char buffer[64];
        // The fill of 'x' leaves no terminator in the buffer, so the string compared below ends
        // only where the call ended it.
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_TRUE(proof.GetColorProfileName(buffer, c.length));
        EXPECT_STREQ(buffer, c.expected);
    }
    EXPECT_TRUE(proof.GetColorProfileName(nullptr, 64));
    // The chain answers the last filter's.
    char name[32] = {};
    EXPECT_TRUE(this->chain->GetColorProfileName(name, int(sizeof name)));
    EXPECT_STREQ(name, "Generic Lab Profile");
    EXPECT_EQ(this->chain->GetColorSpace(), 3);
}

TYPED_TEST(BothProofingChains, MessagesSwitchAndDirtyTheFilterAndWhatFollows)
{
    auto& proof = *this->proof;
    // Two ints supply distinct addresses to pass as colorations. They are not coloration objects,
    // so no pass may run while they are set, and none does here.
    int a = 0, b = 0;
    unsigned char off = 0, on = 1, other = 2;
    struct Step {
        const char* what;
        int32_t message;
        void* parameter;
        bool enabled;
        int marks, following;
    };
    // The steps depend on their order, each starting from the state the one before left. Sending
    // the address of a twice marks nothing the second time. Switching off marks only the follower,
    // whereas the proofing-off message disables the filter and marks both.
    const Step steps[] = {
        {"a coloration", Msg::kMsgColoration, &a, true, 1, 1},
        {"the same coloration", Msg::kMsgColoration, &a, true, 0, 0},
        {"another coloration", Msg::kMsgColoration, &b, true, 1, 1},
        {"changed", Msg::kMsgColorationChanged, &b, true, 1, 1},
        {"items changed", Msg::kMsgColorationItemsChanged, &b, true, 1, 1},
        {"list changed", Msg::kMsgColorationListChanged, nullptr, true, 1, 1},
        {"list edited", Msg::kMsgColorationListEdited, nullptr, true, 1, 1},
        {"switched on while on", Msg::kMsgEnableFilter, &on, true, 0, 0},
        {"a byte other than 0 and 1", Msg::kMsgEnableFilter, &other, true, 0, 0},
        {"switched off", Msg::kMsgEnableFilter, &off, false, 0, 1},
        {"switched off while off", Msg::kMsgEnableFilter, &off, false, 0, 0},
        {"switched on", Msg::kMsgEnableFilter, &on, true, 1, 1},
        {"proofing off", Msg::kMsgProofingOff, &b, false, 1, 1},
        {"proofing on", Msg::kMsgProofingOn, &b, true, 1, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Counts are taken before each message, so every row states what its own message added.
        const int marks = proof.marks, following = this->follower->marks;
        this->send(s.message, s.parameter);
        EXPECT_EQ(proof.IsEnable(), s.enabled);
        EXPECT_EQ(proof.marks - marks, s.marks);
        EXPECT_EQ(this->follower->marks - following, s.following);
    }
    EXPECT_EQ(proof.GetUserData(), &b);
}

TYPED_TEST(BothProofingChains, ReadAllCompositeChannelsAndWriteThreeLabChannels)
{
    auto& proof = *this->proof;
    VRect srcRect{};
    TChannelMap srcMap = RGBMap(), layer = RGBMap();
    // A non-zero extra field in the layer's map shows that the source map is built afresh and does
    // not take it over.
    layer.extra = 3;
    int mode = 0;
    double rate = 0, cost = 0;
    const VRect dst{0, 8, 16, 40};
    ASSERT_EQ(
        proof.CalculateSrcInfo(&srcRect, &srcMap, &mode, &rate, &cost, &dst, nullptr, 9, 0.25, &layer, 0), 0);
    EXPECT_EQ(edges(srcRect), edges(dst));
    EXPECT_EQ(srcMap.mode, -1);
    EXPECT_EQ(srcMap.composite, CPILayerFilter::kSourceChannels);
    EXPECT_EQ(srcMap.transparency | srcMap.groups[0] | srcMap.groups[1] | srcMap.groups[2] | srcMap.extra |
                  srcMap.further,
              0u);
    EXPECT_EQ(mode, -1);
    EXPECT_EQ(rate, 0.25);
    // The cost is the destination's pixel count, 16 rows by 32 columns or 512, and the rate of
    // 0.25 does not scale it.
    EXPECT_EQ(cost, 16.0 * 32.0);

    unsigned char changed = 0;
    // The request names mode 4 with transparency, yet the view must come out in mode 9 with
    // composite 7, the three low bits, and no transparency.
    TChannelMap asked = RGBMap(15);
    asked.mode = 4;
    asked.transparency = 1;
    ASSERT_EQ(proof.DoPrepare(kWhole, kWhole, &asked, 4, 1.0, &this->docMap, 8, &changed, this->view), 0);
    const CPILayerView* v = proof.GetLayerViewCTNR()->GetView(this->view);
    EXPECT_EQ(v->GetViewMode(), 9);
    EXPECT_EQ(v->GetViewMap().mode, 9);
    EXPECT_EQ(v->GetViewMap().composite, 7u);
    EXPECT_EQ(v->GetViewMap().transparency, 0u);
}

// The failure has to come before any conversion and leave the chain free again, with the filter's
// data still at space 0 and an empty name.
TYPED_TEST(BothProofingChains, WithoutAColorationARunFailsForWantOfAProofingRecord)
{
    RecordingConverter converter;
    EXPECT_EQ(this->run(), -109);
    EXPECT_TRUE(converter.calls.empty());
    EXPECT_FALSE(this->chain->IsBusy());
    EXPECT_EQ(this->proof->GetProofingFilter().Data().srcSpace, 0);
    EXPECT_STREQ(this->proof->GetProofingFilter().Data().srcProfile, "");
}

// --- The current model ---------------------------------------------------------------------------

using NProofingChain = ProofingChain<CPILayerNProofing>;

TEST_F(NProofingChain, ProofsFromTheColorationThroughItsProofing)
{
    RecordingConverter converter;
    auto col = coloration("ProPhoto RGB");
    // The proofing is changed through the coloration's own object. The texts reach the converter
    // as numbers: "Relative" as intent 2, "Y" as 1 and "N" as 0, and being active as "shown".
    NProofing* proofing = col->ProofingAddr();
    proofing->SetProfile(NString("Generic CMYK Profile"), NPath());
    proofing->SetAttributeForKey("Intent", "Relative");
    proofing->SetAttributeForKey("BlackPoint", "Y");
    proofing->SetAttributeForKey("WhitePaper", "N");
    proofing->SetAttributeForKey("BlackInk", "Y");
    proofing->SetAttributeForKey("ShowGammut", "Y");
    proofing->SetAttributeForKey("GammutColor", "0,255,0");
    proofing->SetAttributeForKey("GammutSpace", "RGB");
    proofing->SetActive(true);
    send(Msg::kMsgColoration, col.get());
    EXPECT_EQ(proof->GetColoration(), col.get());
    for (int32_t bands : {1, 8}) {
        SCOPED_TRACE(bands);
        UPSLayerProcs::sAsyncFilterCount = bands;
        // Dirtying the chain and dropping the recorded calls ensures that the calls found after
        // the run belong to this number of bands.
        chain->Dirty(1, nullptr);
        converter.calls.clear();
        ASSERT_EQ(run(), 0);
        ASSERT_FALSE(converter.calls.empty());
        const RecordingConverter::Call call = converter.last();
        EXPECT_EQ(call.from, 0);
        EXPECT_EQ(call.to, 3);
        EXPECT_EQ(call.source, "ProPhoto RGB");
        EXPECT_EQ(call.destination, "Generic Lab Profile");
        // The generic name stands for the built-in profile's own.
        EXPECT_EQ(call.options(),
                  "proof Euroscale Coated v2, intent 2, black point 1, paper white 0, black ink 1, "
                  "shown, gamut warning 1 in 0,255,0");
        // Only the last call's options were checked above; comparing all pixels of the three
        // channels covers the other tiles too.
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(samples(proof->GetLayerPort(view), c, kWhole),
                      convertedDocument(c, "ProPhoto RGB", proof->GetProofingInfo()))
                << "channel " << c;
    }
    // The stored name carries the byte-order mark, while the converter was seen to receive the
    // name without it.
    EXPECT_EQ(std::string(proof->GetProofingFilter().Data().srcProfile), kBOM + "ProPhoto RGB");
    // In this model the image filter points to the layer filter's own record, filled from the
    // coloration's proofing.
    EXPECT_EQ(proof->GetProofingFilter().Data().proofing, &proof->GetProofingInfo());
}

TEST_F(NProofingChain, EachRunReadsTheProofingAfresh)
{
    RecordingConverter converter;
    auto col = coloration("ProPhoto RGB");
    col->ProofingAddr()->SetAttributeForKey("Intent", "Saturation");
    send(Msg::kMsgColoration, col.get());
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(converter.last().intent, 1);
    // An intent no longer stated is no longer used.
    col->ProofingAddr()->RemoveAttributeForKey("Intent");
    // The changed message marks the filter dirty, so the second run prepares again. An intent of
    // -1 means that none is stated; keeping the earlier 1 would be the error this test looks for.
    send(Msg::kMsgColorationChanged, col.get());
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(converter.last().intent, -1);
}

TEST_F(NProofingChain, AProfileNameThatDoesNotFitItsFieldFailsTheParameters)
{
    RecordingConverter converter;
    struct Case {
        size_t length; // of the name, without the byte-order mark
        int16_t expected;
    };
    // The mark's three bytes count towards the limit: 254 letters make 257 bytes and fit with the
    // terminator, while 255 letters make 258 and give -50.
    const Case cases[] = {{257 - kBOM.size(), 0}, {258 - kBOM.size(), -50}, {400, -50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        auto col = coloration("ProPhoto RGB");
        col->ProfileAddr()->SetAttributeForKey("ProfileName", std::string(c.length, 'p').c_str());
        proof->SetColoration(col.get());
        EXPECT_EQ(proof->DoParameters(&docMap, view), c.expected);
        chain->Dirty(1, nullptr);
        converter.calls.clear();
        EXPECT_EQ(run(), c.expected);
        if (c.expected != 0) {
            EXPECT_TRUE(converter.calls.empty());
        } else {
            ASSERT_FALSE(converter.calls.empty());
            EXPECT_EQ(converter.last().source, std::string(c.length, 'p'));
        }
        // The coloration dies at the end of this turn of the loop, so the filter must let go of
        // its pointer first.
        proof->SetColoration(nullptr);
    }
}

// The colour-management framework's own proof of the same pixels.
class NProofingThroughTheFramework : public NProofingChain {
protected:
    // The profile list and the settings are made before the converter and outlive it.
    CStProfileList list;
    CStPrefColorSettings prefs;
    CCMMConvertColor converter;
};

TEST_F(NProofingThroughTheFramework, EqualsTheConvertersBlockConversionOnOneAndEightBands)
{
    auto col = coloration("sRGB IEC61966-2.1");
    col->ProofingAddr()->SetProfile(NString("Generic CMYK Profile"), NPath());
    col->ProofingAddr()->SetActive(true);
    // The framework's stand-in proofs in two links only without paper white
    // and black ink.
    col->ProofingAddr()->SetWhitePaper(0);
    col->ProofingAddr()->SetBlackInk(0);
    send(Msg::kMsgColoration, col.get());
    // The three functions run the chain, read one channel of its result and give the expected
    // channel. As the expected one is converted in a single block, a fault at a tile or band edge
    // would show as a difference.
    ExpectOnOneAndEightBands(
        *chain, [this] { return run(); },
        [this](int c) { return samples(proof->GetLayerPort(view), c, kWhole); },
        [this](int c) { return convertedDocument(c, "sRGB IEC61966-2.1", proof->GetProofingInfo()); });
}

// --- The older model --------------------------------------------------------------------------------

using OldProofingChain = ProofingChain<CPILayerProofing>;

TEST_F(OldProofingChain, ProofsFromTheColorationsExtension)
{
    RecordingConverter converter;
    CColoration col(&controller, nullptr, 2, "Generic CMYK Profile", nullptr);
    // The record belongs to the coloration's extension, and the filter's data is expected to point
    // straight at it, unlike the newer model, which fills a record of its own.
    CProofingInfo* info = col.GetDataEXT()->GetProofingInfo();
    ASSERT_NE(info, nullptr);
    info->SetProfileName("Press Profile");
    info->SetRenderingIntent(3);
    send(Msg::kMsgColoration, &col);
    EXPECT_EQ(proof->GetColoration(), &col);
    // Only the parameters are worked out for this CMYK coloration; no pass runs, since the
    // document is RGB.
    ASSERT_EQ(proof->DoParameters(&docMap, view), 0);
    const TProofingData& data = proof->GetProofingFilter().Data();
    EXPECT_EQ(data.srcSpace, 2);
    EXPECT_STREQ(data.srcProfile, "Generic CMYK Profile");
    EXPECT_EQ(data.proofing, info);

    // An RGB coloration over the RGB document runs.
    CColoration rgb(&controller, nullptr, 0, "ProPhoto RGB", nullptr);
    rgb.GetDataEXT()->GetProofingInfo()->SetProfileName("Press Profile");
    send(Msg::kMsgColoration, &rgb);
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(converter.last().source, "ProPhoto RGB");
    EXPECT_EQ(converter.last().proof, "Press Profile");
    // No intent was set on this second coloration, so -1 is expected and not the 3 given to the
    // first.
    EXPECT_EQ(converter.last().intent, -1);
}

TEST_F(OldProofingChain, AProfileNameLongerThanItsFieldFailsTheParameters)
{
    struct Case {
        size_t length;
        int16_t expected;
    };
    // Names are stored here without a byte-order mark, and the limit is 256 characters: 256 passes
    // and 257 gives -50.
    const Case cases[] = {{255, 0}, {256, 0}, {257, -50}, {400, -50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string name(c.length, 'p');
        CColoration col(&controller, nullptr, 0, name.c_str(), nullptr);
        proof->SetColoration(&col);
        EXPECT_EQ(proof->DoParameters(&docMap, view), c.expected);
        if (c.expected == 0) {
            EXPECT_EQ(std::string(proof->GetProofingFilter().Data().srcProfile), name);
        }
        // Releases the pointer before the coloration, a local of this loop, is destroyed.
        proof->SetColoration(nullptr);
    }
}

} // namespace
} // namespace layerfilterstest

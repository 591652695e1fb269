// One run of the trapping plug-in on the host stand-in, its dialog and
// alerts answered here: the document checks and their alerts, a shifted
// repeat, the dialog's three answers, a play without the dialog on the
// stored settings, and settings that cannot be run leaving the channels.
#include "MarginisRun.h"
#include "CLayout.h"
#include "CNewDataController.h"
#include "CPILayerFilterCTNR.h"
#include "CPILayerNColoration.h"
#include "CPILayerReader.h"
#include "CPILayerRepeater.h"
#include "CPILayerTrapping.h"
#include "CPILayerViewCTNR.h"
#include "UPSLayerProcs.h"

#include <qelsdk/PIUSuites.h>
#include "CPSAutomationProperties.h"
#include "CStProperties.h"
#include "CTrapping.h"
#include "HostFixture.h"
#include "services/PassToBundle.h"
#include "NColoration.h"
#include "NColorationCommonMarked.h"
#include "NColorationItem.h"
#include "NColorations.h"
#include "PSFolders.h"
#include "PSRapportResources.h"
#include "PSXMLResources.h"
#include "SettingsResources.h"
#include "SettingsResourcesHostCaller.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace qelhost::testing {
namespace {

// Each test puts a small document in the host, plays a whole run on it through the fixture, and
// then reads the document's channels and resources back. Every run has its own run object, so what
// one run leaves for the next lives in the document and in the fixture's counters. Checks on the
// preview chain have to happen inside the dialog hook, because the stages are gone once Execute
// has returned. With the border at 15, channel 1 is solid in columns 0 to 14 and channel 2 in 15
// to 29; a spread of 2 adds columns 15 and 16 to channel 1.
constexpr int kWidth = 30, kHeight = 20, kBorder = 15;

class TrappingRun : public HostFixture {
protected:
    // Channel 1 solid left of the border, channel 2 solid right of it.
    Document& twoSpots(int channels = 2)
    {
        // Channel planes are counted from 1 here, while the trapping settings count channels from
        // 0. A third channel, when asked for, keeps the samples it was made with.
        Document& doc = multichannel(kWidth, kHeight, channels);
        // Sample 0 is solid ink and 255 is paper, so at each pixel exactly one of the first two
        // channels holds ink.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                doc.channelPlane(1)->setSample(x, y, x < kBorder ? 0 : 255);
                if (channels > 1)
                    doc.channelPlane(2)->setSample(x, y, x < kBorder ? 255 : 0);
            }
        return doc;
    }
    // Stores settings spreading channel 0 into channel 1 by the radius.
    void storeSpread(int radius)
    {
        // The settings object lives only for this call. What a later run sees is the resource
        // written at the end, so this must come after the document is made and before the run.
        CTrapping settings(&memory, nullptr);
        settings.SetTolerance(0);
        CTrappingItem* first = settings.NewItem(nullptr);
        // Channel 0 of the settings is the document's plane 1, the one that grows; the element's
        // channel 1 is plane 2, the one it grows into.
        first->SetChannelNo(0);
        first->SetChannelName("Alpha 1");
        CTrappingItemElement* e = first->NewElement(nullptr);
        e->SetChannelNo(1);
        e->SetChannelName("Alpha 2");
        e->SetRadix(radius);
        e->SetShape(2);
        // A failed ASSERT leaves only this helper, and it needs a function that returns void; the
        // calling test carries on with its own checks.
        ASSERT_EQ(WriteTrappingResource(&caller, &settings), 0);
    }
    // The answer matters only when the option shows the dialog. The prompt and progress hooks are
    // left empty, and calling an empty std::function throws, so the run has to test those hooks
    // before it calls them.
    int32_t run(int32_t option, int32_t answer = MarginisRun::kDialogCompute)
    {
        MarginisRun::THooks hooks;
        hooks.alert = [this](int32_t m) { alerts.push_back(m); };
        hooks.writeFailed = [this](int32_t code) { failures.push_back(code); };
        hooks.dialog = [this, answer](MarginisRun& r) {
            ++dialogs;
            // Counted before the answer is given, so a test can tell settings removed because of
            // the answer from settings that were already gone when the dialog opened.
            storedWhenShown = resources(*doc(), "Trap").size();
            // The settings the dialog edits are in step with the channels.
            items = r.Trapping()->CountItems();
            // The callback stays set for later runs of the same test until it is replaced. It must
            // not keep pointers into the run, which is destroyed when this helper returns.
            if (duringDialog)
                duringDialog(r);
            return answer;
        };
        hooks.text = [](int32_t id) { return id == 16070 ? std::string("Trapping") : std::string("Paper"); };
        MarginisRun r(&memory, hooks);
        return r.Execute(option);
    }
    Document* doc() { return host().target(); }
    uint32_t sample(int channel, int x, int y) { return doc()->channelPlane(channel)->sample(x, y); }

    // A run keeps only a plain pointer to this controller, so it has to outlive every run; as a
    // fixture member it does.
    CNewDataController memory;
    SettingsResourcesHostCaller caller;
    // These lists grow over all runs of one test, so a test that loops over cases clears the list
    // it compares.
    std::vector<int32_t> alerts, failures;
    int dialogs = 0;
    size_t storedWhenShown = 0;
    int items = 0;
    std::function<void(MarginisRun&)> duringDialog;
};

std::string attr(const NColorBaseXML& object, const char* key)
{
    NString value;
    object.AttributeForKey(key, value);
    return value.Data(NString::kEncodingUTF8);
}

// A refused document still answers 0, so the alert is what tells a refusal from a run that did its
// work.
TEST_F(TrappingRun, DocumentsThatCannotBeTrappedStopWithTheirAlertBeforeAnyDialog)
{
    struct Case {
        const char* what;
        bool rgb;
        int channels, depth;
        int32_t message;
    } cases[] = {
        {"an RGB document", true, 3, 8, MarginisRun::kMsgMode},
        {"one channel", false, 1, 8, MarginisRun::kMsgChannels},
        {"16 bits a channel", false, 2, 16, MarginisRun::kMsgDepth},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        alerts.clear();
        if (c.rgb) {
            rgbDocument(8, 8);
        } else {
            Document& made = multichannel(8, 8, c.channels);
            // The depth is set on the document and the planes are remade to match, so that the two
            // agree. For the 8-bit case this only replaces planes with others of the same depth.
            made.depth = c.depth;
            for (AlphaChannel& a : made.alphas)
                if (a.plane)
                    a.plane = std::make_shared<Plane>(8, 8, c.depth, 255);
        }
        // Option 1 asks for the dialog, so a dialog count of 0 shows that the checks come first.
        EXPECT_EQ(run(1), 0);
        EXPECT_EQ(alerts, std::vector<int32_t>{c.message});
        EXPECT_EQ(dialogs, 0);
    }
}

TEST_F(TrappingRun, AShiftedRepeatStopsTheRun)
{
    twoSpots();
    qelTypes::TVRapportInfo shifted{};
    bool found = false;
    // Reading first gives a filled record for the 30 x 20 document, so the offset set below is the
    // only thing that makes this repeat differ.
    ASSERT_EQ(ReadRapportResource(nullptr, &shifted, kWidth, kHeight, 300000, true, &found), 0);
    shifted.offsetHorizontal = 5;
    ASSERT_EQ(WriteRapportResource(nullptr, &shifted), 0);
    EXPECT_EQ(run(1), MarginisRun::kCancelled);
    EXPECT_EQ(alerts, std::vector<int32_t>{MarginisRun::kMsgShiftedRepeat});
    EXPECT_EQ(dialogs, 0);
}

TEST_F(TrappingRun, StoringFromTheDialogChangesNoPixel)
{
    twoSpots();
    EXPECT_EQ(run(1, MarginisRun::kDialogStore), 0);
    EXPECT_EQ(dialogs, 1);
    // Nothing was stored beforehand: the run itself made one item for each of the two channels.
    EXPECT_EQ(items, 2);
    ASSERT_EQ(resources(*doc(), "Trap").size(), 1u);
    // Column 15 is the first paper column of channel 1, the first one that a spread would turn to
    // ink.
    EXPECT_EQ(sample(1, kBorder, 0), 255u);
}

TEST_F(TrappingRun, ComputingFromTheDialogRemovesTheStoredSettingsAndTrapsTheChannels)
{
    twoSpots();
    storeSpread(2);
    EXPECT_EQ(run(1, MarginisRun::kDialogCompute), 0);
    // One resource when the dialog opened and none afterwards: the removal follows the answer.
    EXPECT_EQ(storedWhenShown, 1u);
    EXPECT_TRUE(resources(*doc(), "Trap").empty());
    // With radius 2 the limit is 15 + 2 = 17, so columns 0 to 16 are solid and 17 onwards stay
    // paper.
    for (int x = 0; x < kWidth; ++x)
        EXPECT_EQ(sample(1, x, 5), x < kBorder + 2 ? 0u : 255u) << x;
    // Column 14 of channel 2 was paper and stays paper: the spread goes one way, from the item's
    // channel into the element's.
    EXPECT_EQ(sample(2, kBorder - 1, 5), 255u) << "the element channel keeps its ink";
    EXPECT_TRUE(failures.empty());
}

TEST_F(TrappingRun, CancellingChangesNothing)
{
    twoSpots();
    storeSpread(2);
    EXPECT_EQ(run(1, MarginisRun::kDialogCancel), MarginisRun::kCancelled);
    EXPECT_EQ(resources(*doc(), "Trap").size(), 1u);
    EXPECT_EQ(sample(1, kBorder, 5), 255u);
}

TEST_F(TrappingRun, APlayWithoutTheDialogUsesTheStoredSettingsAndKeepsThem)
{
    twoSpots();
    storeSpread(3);
    // The contents are kept, not just their number, so settings rewritten in another form would
    // also fail the comparison.
    const std::vector<std::string> before = resources(*doc(), "Trap");
    EXPECT_EQ(run(2), 0);
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(resources(*doc(), "Trap"), before);
    // Radius 3 fills columns 15 to 17. Checking 17 and 18 catches a spread that is one pixel short
    // or one too wide.
    EXPECT_EQ(sample(1, kBorder + 2, 0), 0u);
    EXPECT_EQ(sample(1, kBorder + 3, 0), 255u);
}

TEST_F(TrappingRun, StoredRadiiTheFilterCannotRunLeaveTheChannelsWhole)
{
    twoSpots();
    // A window of 401 pixels a side is more than the search can hold.
    storeSpread(200);
    // The exact code is left open; what counts is that the hook receives the same code that the
    // run returns.
    const int32_t result = run(2);
    EXPECT_NE(result, 0);
    EXPECT_EQ(failures, std::vector<int32_t>{result}) << "the failure is reported once";
    for (int x = 0; x < kWidth; ++x)
        ASSERT_EQ(sample(1, x, 0), x < kBorder ? 0u : 255u) << x;
}

// The write lands on the channels: they are made the host's target
// channels again before it, whatever the user had selected, and a host that
// refuses the selection ends the step before anything is written.
TEST_F(TrappingRun, TheChannelsBecomeTheTargetChannelsBeforeTheWrite)
{
    constexpr const char* kService = "TvexRdWrChannelPixels_UniqueString";
    struct Case {
        const char* what;
        int32_t refusal; // of every selection; 0 none
    } cases[] = {{"the host selects", 0}, {"the host refuses to select", -25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Document& d = twoSpots(3);
        // Only channel 3 is left selected, so a run that kept the user's selection would be caught
        // by the targets recorded at the write.
        for (AlphaChannel& a : d.alphas)
            a.targeted = false;
        d.alphas[2].targeted = true;
        storeSpread(2);
        std::vector<std::vector<int32_t>> targetsAtWrite;
        // This handler takes the service's name, notes the selected channels at the moment of the
        // write, and passes the call on so that the real work still happens. It holds references
        // to this round's locals, so it must be unregistered before the round ends.
        host().registerService(kService, [&](Host& h, const Descriptor& desc, uint32_t option) {
            // Other commands pass through the same service, and the key may be absent, so the
            // value is tested before it is read.
            const auto cmd = desc.enumerated(FourCC("Cmd "));
            if (cmd && cmd->value == FourCC("Writ"))
                targetsAtWrite.push_back(h.requireTarget().targetedChannels());
            return passToBundle(h, h.strings().id(kService), desc, option);
        });
        // With a refusal of 0 no event is set to fail. The setting is cleared right after the run
        // so that it cannot disturb the next round.
        host().failEvent = {c.refusal ? FourCC("slct") : 0u, c.refusal};
        failures.clear();
        const int32_t result = run(2);
        host().failEvent = {};
        host().unregisterService(kService);
        if (c.refusal == 0) {
            EXPECT_EQ(result, 0);
            // The single entry also shows that all three channels are written back in one call.
            EXPECT_EQ(targetsAtWrite, (std::vector<std::vector<int32_t>>{{1, 2, 3}}));
            EXPECT_EQ(sample(1, kBorder + 1, 5), 0u) << "trapped";
        } else {
            EXPECT_EQ(result, c.refusal);
            EXPECT_EQ(failures, std::vector<int32_t>{c.refusal}) << "the failure is reported once";
            EXPECT_TRUE(targetsAtWrite.empty()) << "nothing is written";
            for (int x = 0; x < kWidth; ++x)
                ASSERT_EQ(sample(1, x, 5), x < kBorder ? 0u : 255u) << x;
        }
    }
}

// What the dialog finds: the four stages in their order, all on, the
// trapping stage in preview mode; the first coloration as the preview shows
// it (no paper item, every channel visible, none off or a texture, its
// proofing off); the rows' layout and every row checked; the document's
// properties and the RIP settings folder.
TEST_F(TrappingRun, TheDialogFindsThePreviewChainAndTheChannelRows)
{
    twoSpots(3);
    // The checks below sit in a callback and would pass unnoticed if the dialog never opened; this
    // flag shows that it did.
    bool checked = false;
    duringDialog = [&](MarginisRun& r) {
        checked = true;
        CPILayerFilterCTNR* chain = r.FilterContainer();
        ASSERT_NE(chain, nullptr);
        ASSERT_EQ(chain->CountFilters(), 4);
        EXPECT_NE(dynamic_cast<CPILayerReader*>(chain->GetFilter(0)), nullptr);
        EXPECT_EQ(chain->GetFilter(1), r.TrappingStage());
        EXPECT_EQ(chain->GetFilter(2), r.ColorationStage());
        EXPECT_EQ(chain->GetFilter(3), r.Repeater());
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(chain->IsEnableFilter(i)) << i;
        EXPECT_TRUE(r.TrappingStage()->IsPreviewMode());

        NColoration* first = r.Colorations()->GetAt(0);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(r.ColorationStage()->GetColoration(), first);
        ASSERT_EQ(first->Size(5), 3) << "one item a channel, the paper gone";
        for (auto it = first->Begin(); it != first->End(); ++it) {
            auto* item = dynamic_cast<NColorationItem*>(*it);
            ASSERT_NE(item, nullptr);
            int channel = 0;
            item->AttributeForKey("ChannelNo", &channel);
            EXPECT_NE(channel, -2);
        }
        // Item 0 is not looked at here; the next test compares the methods and visibility of all
        // three items.
        for (int i = 1; i < 3; ++i) {
            EXPECT_EQ(attr(*first->GetAt(unsigned(i)), "Visible"), "Y") << i;
            EXPECT_EQ(attr(*first->GetAt(unsigned(i)), "Method"), "Multiply") << i;
        }
        EXPECT_EQ(attr(*first->ProofingAddr(), "Active"), "N");

        ASSERT_NE(r.RowLayout(), nullptr);
        ASSERT_NE(r.MarkedColoration(), nullptr);
        ASSERT_NE(r.LayoutFiller(), nullptr);
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(r.MarkedColoration()->TestItemBit(i, 2)) << i;

        ASSERT_NE(r.Properties(), nullptr);
        EXPECT_EQ(CStProperties::GetProperties(), r.Properties());
        long count = 0;
        EXPECT_EQ(r.Properties()->GetNChanels(count), 0);
        EXPECT_EQ(count, 3);
    };
    EXPECT_EQ(run(1, MarginisRun::kDialogCancel), MarginisRun::kCancelled);
    EXPECT_TRUE(checked);
    // The run owns the properties object, so the global pointer has to be cleared with it or it
    // would dangle.
    EXPECT_EQ(CStProperties::GetProperties(), nullptr) << "the run's properties leave with it";
    EXPECT_TRUE(std::filesystem::is_directory(
        NString::RemoveBOMEncoding(GetRipSettingsFolderPath("Quorvex Software", "TvexRipSettings", false))));
}

// The preview's items of the first coloration: an item that is off or a
// texture (any letter case) is multiplied in, every one is shown, and the
// others keep their method.
TEST_F(TrappingRun, TheFirstColorationShowsEveryChannelMixed)
{
    // Two runs are needed: the first supplies colorations to edit and store, the second has to
    // read them back from the document and adjust them for the preview.
    twoSpots(3);
    // The colorations a first run makes, edited and kept in the document.
    duringDialog = [&](MarginisRun& r) {
        NColorations kept;
        kept.PushBack(r.Colorations()->GetAt(0), true);
        NColoration* first = kept.GetAt(0);
        first->GetAt(0)->SetAttributeForKey("Method", "dIsAbLe");
        first->GetAt(1)->SetAttributeForKey("Method", "tExTuRe");
        // Neither off nor a texture, so this method has to come through unchanged.
        first->GetAt(2)->SetAttributeForKey("Method", "Screen");
        for (int i = 0; i < 3; ++i)
            first->GetAt(unsigned(i))->SetAttributeForKey("Visible", "N");
        first->ProofingAddr()->SetAttributeForKey("Active", "Y");
        NXML xml = kept.Data();
        // Written while the first run is still open. Its cancel answer must leave this resource
        // alone, since the second run depends on it.
        ASSERT_EQ(WriteXMLResource(nullptr, xml, 0x58434D20), 0);
    };
    ASSERT_EQ(run(1, MarginisRun::kDialogCancel), MarginisRun::kCancelled);
    std::vector<std::string> methods, visible;
    std::string proofing;
    duringDialog = [&](MarginisRun& r) {
        NColoration* first = r.Colorations()->GetAt(0);
        for (int i = 0; i < first->Size(5); ++i) {
            methods.push_back(attr(*first->GetAt(unsigned(i)), "Method"));
            visible.push_back(attr(*first->GetAt(unsigned(i)), "Visible"));
        }
        proofing = attr(*first->ProofingAddr(), "Active");
    };
    ASSERT_EQ(run(1, MarginisRun::kDialogCancel), MarginisRun::kCancelled);
    // The paper item came first, so every channel's item is one after it.
    EXPECT_EQ(methods, (std::vector<std::string>{"Multiply", "Multiply", "Screen"}));
    EXPECT_EQ(visible, (std::vector<std::string>{"Y", "Y", "Y"}));
    EXPECT_EQ(proofing, "N");
}

// The write step computes without the preview's stages and gives them back.
TEST_F(TrappingRun, TheWriteStepGivesThePreviewStagesBack)
{
    twoSpots();
    storeSpread(2);
    bool checked = false;
    duringDialog = [&](MarginisRun& r) {
        // The write step is called directly and the dialog is then cancelled, so the pixels
        // checked at the end come from this call alone.
        EXPECT_EQ(r.ExecuteFilter(), 0);
        CPILayerFilterCTNR* chain = r.FilterContainer();
        EXPECT_TRUE(chain->IsEnableFilter(2));
        EXPECT_TRUE(chain->IsEnableFilter(3));
        EXPECT_TRUE(r.TrappingStage()->IsPreviewMode());
        checked = true;
    };
    EXPECT_EQ(run(1, MarginisRun::kDialogCancel), MarginisRun::kCancelled);
    EXPECT_TRUE(checked);
    EXPECT_EQ(sample(1, kBorder + 1, 5), 0u) << "the channels are the trapped ones, not the coloured preview";
    // Column 17 also shows that the channels were computed once: a second pass over the written
    // result would reach columns 17 and 18.
    EXPECT_EQ(sample(1, kBorder + 2, 5), 255u);
}

// The preview's chain draws the trapped channels in their colours, mixed
// over the paper: cyan and yellow strips; after the element's edit, told as
// the dialog tells it, cyan spreads two pixels into yellow, where both show
// green.
TEST_F(TrappingRun, ThePreviewChainDrawsTheTrappedChannelsInTheirColours)
{
    Document& d = twoSpots();
    const double colours[2][3] = {{0, 255, 255}, {255, 255, 0}};
    for (size_t i = 0; i < d.alphas.size(); ++i) {
        AlphaChannel& a = d.alphas[i];
        a.colorClass = 0x52474243; // 'RGBC'
        // Starting from an empty descriptor drops the keys of the colour the channel was made
        // with.
        a.color = Descriptor();
        a.color.put(0x52642020, Item::real(colours[i][0])); // 'Rd  '
        a.color.put(0x47726E20, Item::real(colours[i][1])); // 'Grn '
        a.color.put(0x426C2020, Item::real(colours[i][2])); // 'Bl  '
    }
    // Radius 0 spreads nothing but still stores an item with an element, which the edit in the
    // dialog needs.
    storeSpread(0);
    std::vector<uint32_t> before, row;
    int16_t space = -1;
    duringDialog = [&](MarginisRun& r) {
        CPILayerFilterCTNR* chain = r.FilterContainer();
        space = r.ColorationStage()->GetColorSpace();
        const int view = chain->CreateView(nullptr, CPILayerViewCTNR::kAutomaticID);
        ASSERT_GE(view, 0);
        const qelTypes::VRect whole{0, 0, kHeight, kWidth};
        qelTypes::TChannelMap map{};
        // The composite value is a bit mask with one bit a plane: 7 is 1 + 2 + 4, the three planes
        // that are read back one at a time below.
        map.mode = 3;
        map.composite = 7;
        // A copy, because the run hands out its map as const and the chain takes a pointer it may
        // write through.
        qelTypes::TChannelMap docMap = r.ChannelMap();
        // The view has to be prepared before it is filtered and read. A failed ASSERT leaves only
        // this lambda, and the size checks after the run then catch the row that was not filled.
        const auto render = [&](std::vector<uint32_t>& into) {
            unsigned char changed = 0;
            ASSERT_EQ(chain->DoPrepare(whole, whole, &map, 3, 1.0, &docMap, 8, &changed, view), 0);
            ASSERT_EQ(chain->DoFilter(nullptr, &whole, &docMap, &changed, nullptr, nullptr, view), 0);
            std::vector<uint8_t> planes[3];
            for (int c = 0; c < 3; ++c) {
                // The filler 0x11 appears in no expected colour, so a plane that was never written
                // shows up in the comparison.
                planes[c].assign(size_t(kWidth) * kHeight, 0x11);
                qelTypes::TImageRect block{};
                block.version = 2;
                block.bounds = whole;
                block.colBytes = 1;
                block.rowBytes = kWidth;
                block.planeBytes = size_t(kWidth) * kHeight;
                block.data = planes[c].data();
                qelTypes::TChannelMap one{};
                one.mode = 3;
                one.composite = uint64_t(1) << c;
                ASSERT_EQ(UPSLayerProcs::PSGetImageRect(const_cast<PSChannelPortsSuite1*>(sPSChannelPorts.get()),
                                                        &memory, chain->GetLayerPort(view), one, &block, whole, 0,
                                                        0),
                          0);
            }
            into.clear();
            for (int x = 0; x < kWidth; ++x) {
                // Row 5 starts at 5 * 30 = 150; the three planes are packed as 0xRRGGBB to compare
                // with one number.
                const size_t at = size_t(5 * kWidth + x);
                into.push_back(uint32_t(planes[0][at]) << 16 | uint32_t(planes[1][at]) << 8 | planes[2][at]);
            }
        };
        render(before);
        // The grid's edit of the element, told as the dialog tells it.
        CTrappingItem* item = r.Trapping()->ItemAt(0);
        item->ElementAt(0)->SetRadix(2);
        // Sent after the radius is set and before the second render, which reuses the same view
        // and must not show the earlier result.
        r.TrappingStage()->ListenToMessage(CPILayerTrapping::kMsgItemChanged, item);
        render(row);
        chain->DisposeView(view);
    };
    EXPECT_EQ(run(1, MarginisRun::kDialogCancel), MarginisRun::kCancelled);
    EXPECT_EQ(space, 0);
    ASSERT_EQ(row.size(), size_t(kWidth));
    ASSERT_EQ(before.size(), size_t(kWidth));
    for (int x = 0; x < kWidth; ++x)
        EXPECT_EQ(before[size_t(x)], x < kBorder ? 0x00FFFFu : 0xFFFF00u) << x;
    for (int x = 0; x < kWidth; ++x) {
        // Cyan 00FFFF multiplied by yellow FFFF00 leaves only green, 00FF00. Column 14 is cyan, 15
        // and 16 are green, and 17 is yellow.
        const uint32_t expected = x < kBorder ? 0x00FFFF : x < kBorder + 2 ? 0x00FF00 : 0xFFFF00;
        EXPECT_EQ(row[size_t(x)], expected) << x << ": " << std::hex << row[size_t(x)];
    }
}

} // namespace
} // namespace qelhost::testing

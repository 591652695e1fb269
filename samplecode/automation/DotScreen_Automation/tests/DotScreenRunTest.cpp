// The halftone channels run over the host stand-in: its command sequence for
// one- and many-channel documents, the channels it gives back, the dots of
// the screen, its messages and refusals.
#include "DotScreenRun.h"
#include "HostFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace qelhost;
using namespace qelhost::testing;

namespace {

// Records what a user would see and answers for them. ExecuteFilter is not replaced, so the base
// version calls Suspend directly, with no progress window.
class TestRun : public DotScreenRun {
public:
    std::vector<int32_t> messages;
    bool dialogAnswer = true;
    int dialogsShown = 0;
    double storedResolution = 254;

protected:
    void ShowMessage(int32_t id) override { messages.push_back(id); }
    // Ignores the document's resolution and gives a fixed one, so that a test can watch the run
    // raise it.
    void LoadPreferences(double) override { mSettings.bitmapResolution = storedResolution; }
    void StorePreferences() override {}
    bool RunDialog() override
    {
        ++dialogsShown;
        return dialogAnswer;
    }
};

class DotScreen : public HostFixture {
protected:
    // A multichannel design: channel k filled with ink share tones[k]
    // (0 = full ink), kinds and colours of their own.
    Document& design(const std::vector<double>& tones, double resolution = 300)
    {
        Document& doc = multichannel(120, 90, int32_t(tones.size()), "Design");
        doc.resolution = resolution;
        // The kinds repeat after four channels. They cover the special cases of the run: a spot
        // channel takes its own naming call, and 'MskA' or 'SlcA' decides about the inversion,
        // depending on the host version.
        const uint32_t kinds[] = {code("MskA"), code("Spot"), code("SlcA"), code("MskA")};
        for (size_t k = 0; k < tones.size(); ++k) {
            // Ink share turns into a gray value: 0.25 gives 255 * 0.75 = 191.25, stored as 191,
            // and 1 gives 0.
            fill(doc, int32_t(k + 1), uint32_t(std::lround(255 * (1 - tones[k]))));
            AlphaChannel& a = doc.alphas[k];
            a.name = "Ink " + std::to_string(k + 1);
            a.colorIndicates = kinds[k % 4];
            // Opacity, red and blue all vary with k, so channels merged in the wrong order would
            // fail the comparisons: opacity runs 40, 50, 60, while red runs 0, 20, 40.
            a.opacity = int32_t(40 + 10 * k);
            a.colorClass = code("RGBC");
            a.color = Descriptor();
            a.color.put(code("Rd  "), Item::real(double(20 * k)));
            a.color.put(code("Grn "), Item::real(100));
            a.color.put(code("Bl  "), Item::real(double(250 - 30 * k)));
        }
        return doc;
    }

    // The share of a channel's pixels that carry ink (value 0).
    static double inked(Document& doc, int32_t channel)
    {
        PlanePtr p = doc.channelPlane(channel);
        double ink = 0;
        // Averages over all pixels, so gray counts in part: a flat 191 gives 1 - 191 / 255, about
        // 0.25, the same as a quarter of the pixels in full ink.
        for (int32_t y = 0; y < p->height; ++y)
            for (int32_t x = 0; x < p->width; ++x)
                ink += 1 - p->sample(x, y) / 255.0;
        return ink / (double(p->width) * p->height);
    }

    // The events of the journal since the mark, in order.
    std::vector<std::string> events(size_t mark) const
    {
        std::vector<std::pair<size_t, std::string>> found;
        const std::string text = journalSince(mark);
        // Only the first place of each event is kept. Four channels play 'CnvM' eight times, to
        // bitmap and back, yet it is listed once, so the result gives the order of first use and
        // not the counts.
        for (const char* e : {"'Dplc'", "'Mk  '", "'setd'", "'SplC'", "'CnvM'", "'MrgC'", "'Invr'", "'Dlt '"})
            if (const size_t at = text.find(e); at != std::string::npos)
                found.emplace_back(at, e);
        std::sort(found.begin(), found.end());
        std::vector<std::string> out;
        for (const auto& f : found)
            out.push_back(f.second);
        return out;
    }
};

} // namespace

TEST_F(DotScreen, FourChannelsAreScreenedOneByOneAndMergedBackWithTheirOptions)
{
    const std::vector<double> tones = {0.25, 0.5, 0.1, 0.75};
    Document& source = design(tones);
    const uint32_t sourceId = source.id;
    const size_t before = host().documents().size();
    const size_t mark = host().journal().mark();
    TestRun run;
    // Any mode but 1 skips the preferences and the dialog, so the settings given here are the ones
    // used.
    run.mPlayMode = 2;
    run.mSettings.bitmapResolution = 300;
    run.mSettings.bitmapMethod = DotScreenSettings::kHalftoneScreen;
    ASSERT_EQ(run.Execute(), 0);
    EXPECT_TRUE(run.messages.empty());
    EXPECT_EQ(run.dialogsShown, 0);
    // The source stays; the split documents are gone into the merged one.
    ASSERT_EQ(host().documents().size(), before + 1);
    Document& made = *host().documents().back();
    EXPECT_NE(made.id, sourceId);
    EXPECT_EQ(made.mode, ImageMode::Multichannel);
    ASSERT_EQ(made.alphas.size(), 4u);
    // The source was the last document before the run, so it sits at before - 1, with the merged
    // one after it. Its unchanged name shows that the numbering touched only the duplicate.
    Document& kept = *host().documents()[before - 1];
    EXPECT_EQ(kept.alphas[0].name, "Ink 1");
    for (size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const AlphaChannel& a = made.alphas[k];
        EXPECT_EQ(a.name, "Ink " + std::to_string(k + 1));
        EXPECT_EQ(a.colorIndicates, kept.alphas[k].colorIndicates);
        EXPECT_EQ(a.opacity, kept.alphas[k].opacity);
        EXPECT_EQ(a.colorClass, code("RGBC"));
        EXPECT_DOUBLE_EQ(*a.color.real(code("Rd  ")), double(20 * k));
        EXPECT_DOUBLE_EQ(*a.color.real(code("Bl  ")), double(250 - 30 * k));
        // Dots, not a flat tone: pure ink and paper, inking as much as the tone.
        PlanePtr p = made.channelPlane(int32_t(k + 1));
        bool ink = false, paper = false;
        for (int32_t y = 0; y < p->height; ++y)
            for (int32_t x = 0; x < p->width; ++x) {
                ink |= p->sample(x, y) == 0;
                paper |= p->sample(x, y) == 255;
                ASSERT_TRUE(p->sample(x, y) == 0 || p->sample(x, y) == 255);
            }
        EXPECT_TRUE(ink && paper);
        // At 300 pixels and the default 53 lines per inch a dot cell is about 5.7 pixels wide,
        // some 32 pixels in area, so the share can only come near the tone.
        EXPECT_NEAR(inked(made, int32_t(k + 1)), tones[k], 0.07);
    }
    // 'Mk  ' and 'Dlt ' are absent because four channels need no companion. 'Invr' appears on
    // every host version here: the third channel calls for it, or the first and fourth on version
    // 17.
    EXPECT_EQ(events(mark), (std::vector<std::string>{"'Dplc'", "'setd'", "'SplC'", "'CnvM'", "'MrgC'", "'Invr'"}));
}

TEST_F(DotScreen, ALoneChannelGetsATemporaryExtraChannelThatIsDeletedAfterTheMerge)
{
    design({0.5});
    const size_t mark = host().journal().mark();
    TestRun run;
    run.mPlayMode = 2;
    // With the curve off by default too, the split documents are only selected and then merged, so
    // the pixels should come through unchanged.
    run.mSettings.applyBitmap = false;
    ASSERT_EQ(run.Execute(), 0);
    Document& made = *host().documents().back();
    ASSERT_EQ(made.alphas.size(), 1u);
    EXPECT_EQ(made.alphas[0].name, "Ink 1");
    // Without the bitmap conversion the channel keeps its tone.
    EXPECT_NEAR(inked(made, 1), 0.5, 0.01);
    const std::string text = journalSince(mark);
    EXPECT_NE(text.find("'Mk  '"), std::string::npos);
    EXPECT_NE(text.find("'Dlt '"), std::string::npos);
}

TEST_F(DotScreen, ASelectedAreasChannelLooksAsBeforeAndOtherMethodsInkTheTone)
{
    design({0.3, 0.6, 0.2});
    for (uint32_t method : {DotScreenSettings::kThreshold, DotScreenSettings::kPatternDither,
                            DotScreenSettings::kDiffusionDither}) {
        SCOPED_TRACE(method);
        // A run leaves its merged document behind as the newest one, so the source is selected
        // again before each method.
        host().select(host().documents().front()->id);
        TestRun run;
        run.mPlayMode = 2;
        run.mSettings.bitmapResolution = 300;
        run.mSettings.bitmapMethod = method;
        ASSERT_EQ(run.Execute(), 0);
        Document& made = *host().documents().back();
        ASSERT_EQ(made.alphas.size(), 3u);
        EXPECT_EQ(made.alphas[2].colorIndicates, code("SlcA"));
        // The dithers spread dots to match the tone. Threshold turns each flat channel wholly to
        // one side: share 0.2 is gray 204 and becomes paper, 0.6 is gray 102 and becomes solid
        // ink.
        if (method != DotScreenSettings::kThreshold) {
            EXPECT_NEAR(inked(made, 3), 0.2, 0.03);
            EXPECT_NEAR(inked(made, 2), 0.6, 0.03);
        } else {
            EXPECT_EQ(inked(made, 3), 0.0);
            EXPECT_EQ(inked(made, 2), 1.0);
        }
    }
}

TEST_F(DotScreen, WrongDocumentsOldHostsAndACancelledDialogChangeNothing)
{
    // Each case passes the checks before its own: the 16-bit document is multichannel, and the
    // version 5 one would be accepted on a newer host.
    struct Case {
        const char* what;
        std::function<void()> make;
        uint32_t version;
        int32_t message;
    } cases[] = {
        {"RGB", [&] { rgbDocument(10, 10); }, 0x150000, DotScreenRun::kMessageNotMultichannel},
        {"16 bits", [&] { multichannel(10, 10, 2).depth = 16; }, 0x150000, DotScreenRun::kMessageNotEightBits},
        {"version 5", [&] { design({0.5, 0.5}); }, 0x50200, DotScreenRun::kMessageOldHost},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        // Setting depth alone leaves 8-bit planes behind, so they are replaced to match. The
        // comparison goes through std::string to compare text and not pointers.
        if (c.what == std::string("16 bits"))
            for (AlphaChannel& a : host().documents().back()->alphas)
                a.plane = std::make_shared<Plane>(a.plane->width, a.plane->height, 16, 0);
        host().config().version = c.version;
        const size_t before = host().documents().size();
        TestRun run;
        run.mPlayMode = 2;
        EXPECT_EQ(run.Execute(), 0);
        // Exactly one message is expected, as the run returns at the first check that fails.
        EXPECT_EQ(run.messages, std::vector<int32_t>{c.message});
        EXPECT_EQ(host().documents().size(), before);
    }
    // The last case left version 5 set, which would end the next run before its dialog.
    host().config().version = 0x150000;
    design({0.5, 0.5}, 300);
    const size_t before = host().documents().size();
    // The play mode stays at its default 1, the one that loads the preferences and shows the
    // dialog.
    TestRun cancelled;
    cancelled.dialogAnswer = false;
    EXPECT_EQ(cancelled.Execute(), -128);
    EXPECT_EQ(cancelled.dialogsShown, 1);
    // The stored 254 per inch is raised to the document's 300.
    EXPECT_DOUBLE_EQ(cancelled.mSettings.bitmapResolution, 300);
    EXPECT_EQ(host().documents().size(), before);
}

/*
 * Plays document commands (canvas, image size, crop, mode and depth, split, merge, invert, curves,
 * open, save) and checks the documents they leave. A command acts on the target document, and a
 * document just made, merged or opened is the target. Samples are read through channelPlane(),
 * which counts channels from 1, and whole documents are compared as bytes from qhdBytes(). The
 * fixture loads the plug-ins because the first test sends a long sequence of steps to a probe
 * plug-in, which replies with a result and the number of steps done.
 */
#include "HostFixture.h"
#include "commands/PlaneOps.h"
#include "io/DocumentIO.h"

#include <filesystem>
#include <fstream>

namespace qelhost::testing {
namespace {

// The event name under which play() reaches the probe plug-in.
constexpr const char* kProbe = "QelProbeAutomation_UniqueString";

class DocumentCommands : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        host().loadPlugins();
    }

    // Packs one command, its event and its arguments, into an object that can stand in the probe's
    // list of steps.
    static Desc step(const std::string& event, const Desc& args = Desc())
    {
        return Desc().s("Evnt", event).obj("Args", "Prmt", args);
    }
    static Desc selectChannel(uint32_t i) { return step("slct", Desc().ref("null", Ref().index("Chnl", i))); }

    // The options of a channel record as the flow restores them.
    struct ChannelRecord {
        std::string name;
        std::string kind; // 'MskA', 'SlcA' or 'Spot'
        int32_t opacity;
        // The colour's components mean something only together with colourClass: 'Gry ' belongs to
        // 'Grsc', for instance. Both go into one 'Clr ' object when the options are restored.
        Desc colour;
        std::string colourClass;
    };

    // The halftone channels flow: duplicate, an extra channel for a single
    // channel, number the channels, split, threshold to bitmap and back,
    // merge, restore every channel's options, delete the extra channel.
    Desc halftoneSequence(const std::vector<ChannelRecord>& source, double resolution)
    {
        ListB steps;
        // All later steps work on this duplicate, which is why the source can be compared
        // unchanged at the end. Its name is also the stem of the split documents' names.
        steps.obj("Step", step("Dplc", Desc().ref("null", Ref().enumerated("Dcmn", "Ordn", "Frst")).s("Nm  ", "qelHC")));
        size_t n = source.size();
        const bool extra = n == 1;
        // Raising n to 2 makes the numbering, split and merge loops cover the extra channel as
        // well. The loop that restores options runs to source.size() and leaves it out.
        if (extra) {
            steps.obj("Step", step("Mk  ", Desc().obj("Nw  ", "Chnl", Desc().s("Nm  ", "Extra"))));
            n = 2;
        }
        // A split names each document after the title and the channel, so a channel called "1"
        // becomes the document qelHC_1. Without this numbering the later steps could not find the
        // documents by a known name.
        for (size_t i = 1; i <= n; ++i) {
            // The size check comes first because the extra channel has no record to look up.
            const bool spot = i <= source.size() && source[i - 1].kind == "Spot";
            steps.obj("Step", selectChannel(uint32_t(i)));
            steps.obj("Step", step("setd", Desc()
                                               .ref("null", Ref().target("Chnl"))
                                               .obj("T   ", spot ? "SCch" : "Chnl", Desc().s("Nm  ", std::to_string(i)))));
        }
        // The duplicate gives way to one document for each channel, and the next loop selects them
        // by name.
        steps.obj("Step", step("SplC"));
        for (size_t i = 1; i <= n; ++i) {
            const std::string name = "qelHC_" + std::to_string(i);
            steps.obj("Step", step("slct", Desc().ref("null", Ref().name("Dcmn", name))));
            // The resolution passed in equals that of the source, so going to bitmap keeps the
            // number of pixels. A different value would resample the pattern.
            steps.obj("Step", step("CnvM", Desc().obj("T   ", "BtmM",
                                                      Desc().u("Rslt", "#Rsl", resolution).e("Mthd", "Mthd", "Thrh"))));
            // A ratio of 1 turns each bitmap pixel into one gray pixel, again keeping the size.
            steps.obj("Step", step("CnvM", Desc().obj("T   ", "Grys", Desc().i("Rt  ", 1))));
        }
        // The order of this list becomes the order of the channels, so document i must stand at
        // place i for the options below to reach the right channel.
        ListB docs;
        for (size_t i = 1; i <= n; ++i)
            docs.ref(Ref().name("Dcmn", "qelHC_" + std::to_string(i)));
        steps.obj("Step", step("MrgC", Desc().list("null", docs).e("Md  ", "ClrS", "Mlth")));
        // The merged channels still carry their numbers as names. Here each gets back the name,
        // opacity, colour and kind from its record.
        for (size_t i = 1; i <= source.size(); ++i) {
            const ChannelRecord& c = source[i - 1];
            steps.obj("Step", selectChannel(uint32_t(i)));
            steps.obj("Step", step("setd", Desc()
                                               .ref("null", Ref().target("Chnl"))
                                               .obj("T   ", c.kind == "Spot" ? "SCch" : "Chnl",
                                                    Desc()
                                                        .s("Nm  ", c.name)
                                                        .i("Opct", c.opacity)
                                                        .obj("Clr ", c.colourClass, c.colour)
                                                        .e("ClrI", "MskI", c.kind))));
            // Invert acts on the targeted channels, so this step has to come while channel i is
            // still selected.
            if (c.kind == "SlcA")
                steps.obj("Step", step("Invr"));
        }
        // Deleted after the options are restored, when the extra channel is still at index 2,
        // right behind the single real one.
        if (extra)
            steps.obj("Step", step("Dlt ", Desc().ref("null", Ref().index("Chnl", 2))));
        // Leaves the first channel targeted, whichever channel was handled last. The test checks
        // this at its end.
        steps.obj("Step", selectChannel(1));
        // The sequence is a single command for the probe, with the steps in 'Stps' in the order
        // they are to be played.
        return Desc().e("Cmd ", "TCmd", "Seq ").list("Stps", steps);
    }
};

TEST_F(DocumentCommands, TheHalftoneChannelsSequenceEndsWithOneDocumentKeepingTheChannels)
{
    const std::vector<std::vector<ChannelRecord>> cases = {
        // One channel: a temporary extra channel comes and goes.
        {{"PANTONE 485 C", "Spot", 100, Desc().f("Cyn ", 0).f("Mgnt", 95).f("Ylw ", 100).f("Blck", 0), "CMYC"}},
        // A spot channel and one whose colour indicates selected areas.
        {{"Ink A", "Spot", 80, Desc().f("Rd  ", 10).f("Grn ", 20).f("Bl  ", 30), "RGBC"},
         {"Selected", "SlcA", 50, Desc().f("Gry ", 40), "Grsc"}},
    };
    for (const auto& records : cases) {
        SCOPED_TRACE(records.size());
        // The second case needs an empty host: documents left over from the first would upset the
        // count of two and the reference to document 1.
        while (!host().documents().empty())
            host().close(host().documents().front()->id);
        Document& source = multichannel(6, 4, int32_t(records.size()), "Screens");
        source.resolution = 254;
        for (size_t i = 0; i < records.size(); ++i) {
            AlphaChannel& a = source.alphas[i];
            a.name = records[i].name;
            a.colorIndicates = code(records[i].kind);
            a.opacity = records[i].opacity;
            a.colorClass = code(records[i].colourClass);
            a.color = records[i].colour.get();
            // A chequered pattern of 0 and 255, which a threshold cannot alter. The channel number
            // is part of the sum, so the second channel is the negative of the first and a swap of
            // the two would show.
            for (int32_t x = 0; x < 6; ++x)
                for (int32_t y = 0; y < 4; ++y)
                    a.plane->setSample(x, y, (x + y + int32_t(i)) % 2 ? 255 : 0);
        }
        // The bytes of the whole document, kept to prove afterwards that the sequence touched
        // nothing but its duplicate.
        const std::string before = qhdBytes(source);
        const uint32_t sourceId = source.id;

        std::optional<Descriptor> reply;
        // A result of 0 says that the probe ran. Whether its steps succeeded stands in the reply,
        // where 'Rply' is the error and 'Done' tells how far it got.
        ASSERT_EQ(play(kProbe, halftoneSequence(records, 254), 2, &reply), 0);
        ASSERT_TRUE(reply);
        EXPECT_EQ(*reply->integer(code("Rply")), 0) << "after " << *reply->integer(code("Done")) << " steps";

        // The source as it was, and one merged multichannel document, the target.
        ASSERT_EQ(host().documents().size(), 2u);
        EXPECT_EQ(qhdBytes(*host().documentById(sourceId)), before);
        Document& merged = host().requireTarget();
        ASSERT_NE(merged.id, sourceId);
        EXPECT_EQ(merged.mode, ImageMode::Multichannel);
        ASSERT_EQ(merged.alphas.size(), records.size());
        const Document& src = *host().documentById(sourceId);
        for (size_t i = 0; i < records.size(); ++i) {
            SCOPED_TRACE(records[i].name);
            const Descriptor got = get(Ref().index("Chnl", uint32_t(i + 1)));
            // The source is still the first document, so its channel can be read without making it
            // the target. The line above names no document and reads the target, which is the
            // merged one.
            const Descriptor want = get(Ref().index("Chnl", uint32_t(i + 1)).index("Dcmn", 1));
            EXPECT_EQ(*got.text(code("ChnN")), records[i].name);
            EXPECT_EQ(toText(*got.object(code("AChn"))->descriptor), toText(*want.object(code("AChn"))->descriptor));
            // A thresholded pattern of black and white comes back as it was.
            EXPECT_EQ(merged.alphas[i].plane->bytes, src.alphas[i].plane->bytes);
        }
        EXPECT_TRUE(merged.alphas[0].targeted);
    }
}

TEST_F(DocumentCommands, CanvasImageSizeAndCrop)
{
    Document& doc = rgbDocument(4, 2, 72);
    fill(doc, 1, 10);
    // Canvas grows from the top-left anchor: new canvas is white on the background.
    ASSERT_EQ(play("CnvS", Desc()
                               .u("Wdth", "#Pxl", 6)
                               .u("Hght", "#Pxl", 3)
                               .e("Hrzn", "HrzL", "Left")
                               .e("Vrtc", "VrtL", "Top ")),
              0);
    EXPECT_EQ(doc.width, 6);
    EXPECT_EQ(doc.height, 3);
    // The old pixels keep their place at the top left. Column 5 of row 2 lies outside the former 4
    // x 2 canvas and is white.
    EXPECT_EQ(doc.channelPlane(1)->sample(0, 0), 10u);
    EXPECT_EQ(doc.channelPlane(1)->sample(5, 2), 255u);
    // Centred shrinking loses what leaves the canvas.
    ASSERT_EQ(play("CnvS", Desc().u("Wdth", "#Pxl", 2).u("Hght", "#Pxl", 3).e("Hrzn", "HrzL", "Rght").e("Vrtc", "VrtL", "Cntr")), 0);
    EXPECT_EQ(doc.width, 2);
    // Anchored on the right, going from 6 to 2 columns keeps columns 4 and 5. Those were the white
    // columns added before, so the 10 is gone.
    EXPECT_EQ(doc.channelPlane(1)->sample(0, 0), 255u);
    // Image size resamples; a resolution alone keeps the pixels.
    ASSERT_EQ(play("ImgS", Desc().u("Wdth", "#Pxl", 4).u("Hght", "#Pxl", 6).u("Rslt", "#Rsl", 144).e("Intr", "Intp", "Bcbc")), 0);
    EXPECT_EQ(doc.width, 4);
    EXPECT_EQ(doc.height, 6);
    EXPECT_EQ(doc.resolution, 144);
    ASSERT_EQ(play("ImgS", Desc().u("Rslt", "#Rsl", 300)), 0);
    EXPECT_EQ(doc.width, 4);
    // Without 'Intr' the resolution is just a number on the document: 144 becomes 300 and the
    // width stays 4.
    EXPECT_EQ(doc.resolution, 300);
    // With 'Intr' the same key resamples. Halving 300 to 150 halves the pixels from 4 x 6 to 2 x
    // 3.
    ASSERT_EQ(play("ImgS", Desc().u("Rslt", "#Rsl", 150).e("Intr", "Intp", "Bcbc")), 0);
    EXPECT_EQ(doc.width, 2);
    EXPECT_EQ(doc.height, 3);
    // Crop needs a selection and takes its box.
    EXPECT_EQ(play("Crop", Desc()), int16_t(kErrNotAvailable));
    doc.selection = std::make_shared<Plane>(doc.width, doc.height, 8, 0);
    // Two selected pixels, one above the other in column 1. Their box is 1 wide and 2 high, which
    // is the size expected after the crop.
    doc.selection->setSample(1, 1, 255);
    doc.selection->setSample(1, 2, 255);
    ASSERT_EQ(play("Crop", Desc()), 0);
    EXPECT_EQ(doc.width, 1);
    EXPECT_EQ(doc.height, 2);

    // Bad sizes and anchors change nothing.
    struct Bad {
        const char* what;
        Desc d;
    };
    // A width without a height, a width of zero, a width in a unit other than pixels, and a
    // horizontal anchor with an unknown value.
    const Bad bad[] = {
        {"no height", Desc().u("Wdth", "#Pxl", 5)},
        {"zero width", Desc().u("Wdth", "#Pxl", 0).u("Hght", "#Pxl", 5)},
        {"points", Desc().u("Wdth", "#Rlt", 5).u("Hght", "#Pxl", 5)},
        {"anchor", Desc().u("Wdth", "#Pxl", 5).u("Hght", "#Pxl", 5).e("Hrzn", "HrzL", "Up  ")},
    };
    for (const Bad& b : bad) {
        // The exact code is left open here; what counts is the refusal and the width still being
        // 1.
        EXPECT_NE(play("CnvS", b.d), 0) << b.what;
        EXPECT_EQ(doc.width, 1) << b.what;
    }
}

TEST_F(DocumentCommands, ACanvasOrCropThatChangesNothingKeepsEveryPlaneAndTheMergedImage)
{
    Document& doc = rgbDocument(5, 3, 72);
    addLayer(doc, "Top");
    // Transparency and, further down, a selection give the document planes beyond its colour
    // channels, so that forEachPlane has more than those to visit.
    doc.layers.back().transparency = std::make_shared<Plane>(5, 3, 8, 128);
    for (int32_t c = 1; c <= 3; ++c)
        fill(doc, c, uint32_t(40 * c));
    doc.selection = std::make_shared<Plane>(5, 3, 8, 255);
    // Pointers are collected, not samples. Equal lists then mean that the document holds the very
    // same plane objects, which comparing contents would not prove.
    std::vector<PlanePtr> before;
    forEachPlane(doc, [&](PlanePtr& p) { before.push_back(p); });
    // Asked for before the commands run, so that an equal list afterwards means the merged image
    // was kept and not built again.
    const std::vector<PlanePtr> merged = doc.merged();
    // This shared pointer keeps the old plane alive after the document has replaced it, which the
    // last checks rely on.
    const PlanePtr target = doc.channelPlane(1);

    // The same size at any anchor, and a crop to a selection of the whole canvas.
    ASSERT_EQ(play("CnvS", Desc().u("Wdth", "#Pxl", 5).u("Hght", "#Pxl", 3).e("Hrzn", "HrzL", "Rght")), 0);
    ASSERT_EQ(play("Crop", Desc()), 0);
    std::vector<PlanePtr> after;
    forEachPlane(doc, [&](PlanePtr& p) { after.push_back(p); });
    EXPECT_EQ(after, before);
    EXPECT_EQ(doc.merged(), merged);

    // A canvas that moves the planes gives each its own copy: the old planes
    // keep their samples.
    ASSERT_EQ(play("CnvS", Desc().u("Wdth", "#Pxl", 6).u("Hght", "#Pxl", 3).e("Hrzn", "HrzL", "Rght")), 0);
    ASSERT_EQ(doc.width, 6);
    // Going from 5 to 6 columns with the right edge fixed puts the new white column at x 0 and
    // moves the old column 0 to x 1.
    EXPECT_EQ(doc.channelPlane(1)->sample(0, 0), 255u);
    EXPECT_EQ(doc.channelPlane(1)->sample(1, 0), 40u);
    // The plane held from before is still 5 wide with its 40 in the first column: the move wrote
    // to a new plane, not to this one.
    EXPECT_EQ(target->width, 5);
    EXPECT_EQ(target->sample(0, 0), 40u);
    EXPECT_NE(doc.merged(), merged);
}

TEST_F(DocumentCommands, ModeAndDepthConversions)
{
    Document& doc = rgbDocument(2, 1);
    // Pixel 0 becomes pure red and pixel 1 keeps the white of a new document. The checks below
    // follow these two pixels through the modes.
    doc.channelPlane(1)->setSample(0, 0, 255);
    doc.channelPlane(2)->setSample(0, 0, 0);
    doc.channelPlane(3)->setSample(0, 0, 0);
    ASSERT_EQ(play("CnvM", Desc().cls("T   ", "CMYM")), 0);
    EXPECT_EQ(doc.mode, ImageMode::CMYK);
    ASSERT_EQ(doc.modeChannelCount(), 4);
    // Red is magenta and yellow ink (0 = full ink), no cyan; white stays no ink.
    EXPECT_EQ(doc.channelPlane(1)->sample(0, 0), 255u);
    EXPECT_EQ(doc.channelPlane(2)->sample(0, 0), 0u);
    EXPECT_EQ(doc.channelPlane(3)->sample(0, 0), 0u);
    EXPECT_EQ(doc.channelPlane(1)->sample(1, 0), 255u);
    // The profile follows the mode: a conversion to CMYK takes the working CMYK profile from the
    // host's settings.
    EXPECT_EQ(doc.profileName, host().config().workingCMYK);
    ASSERT_EQ(play("CnvM", Desc().cls("T   ", "RGBM")), 0);
    EXPECT_EQ(doc.channelPlane(1)->sample(0, 0), 255u);
    EXPECT_EQ(doc.channelPlane(2)->sample(0, 0), 0u);
    // HSB and HSL (the class the plug-ins send for it) and back: red stays
    // red within the rounding of eight-bit lightness.
    for (const char* cls : {"HSBM", "HSLC"}) {
        ASSERT_EQ(play("CnvM", Desc().cls("T   ", cls)), 0) << cls;
        EXPECT_EQ(doc.modeChannelCount(), 3) << cls;
        ASSERT_EQ(play("CnvM", Desc().cls("T   ", "RGBM")), 0) << cls;
        EXPECT_NEAR(doc.channelPlane(1)->sample(0, 0), 255, 1) << cls;
        EXPECT_NEAR(doc.channelPlane(2)->sample(0, 0), 0, 1) << cls;
        EXPECT_NEAR(doc.channelPlane(3)->sample(1, 0), 255, 1) << cls;
        // A trip through HSB or HSL may be off by one, so exact white and red are written again.
        // The second pass and the exact checks after the loop need a clean start.
        fill(doc, 1, 255), fill(doc, 2, 255), fill(doc, 3, 255);
        doc.channelPlane(2)->setSample(0, 0, 0), doc.channelPlane(3)->setSample(0, 0, 0);
    }
    ASSERT_EQ(play("CnvM", Desc().cls("T   ", "Grys")), 0);
    EXPECT_EQ(doc.modeChannelCount(), 1);
    EXPECT_EQ(doc.channelPlane(1)->sample(1, 0), 255u);
    // Depth: 16 bits scale 255 to 65535.
    ASSERT_EQ(play("CnvM", Desc().i("Dpth", 16)), 0);
    EXPECT_EQ(doc.depth, 16);
    // 255 times 257 is 65535, so full white stays full white.
    EXPECT_EQ(doc.channelPlane(1)->sample(1, 0), 65535u);
    // A bitmap needs 8-bit gray; a bitmap goes back to gray only.
    EXPECT_EQ(play("CnvM", Desc().obj("T   ", "BtmM", Desc().e("Mthd", "Mthd", "Thrh"))), int16_t(kErrNotAvailable));
    // The refusal above came from the depth, which was still 16 bits. Going back to 8 bits makes
    // the bitmap possible.
    ASSERT_EQ(play("CnvM", Desc().i("Dpth", 8)), 0);
    ASSERT_EQ(play("CnvM", Desc().obj("T   ", "BtmM", Desc().u("Rslt", "#Rsl", 144).e("Mthd", "Mthd", "DfnD"))), 0);
    EXPECT_EQ(doc.mode, ImageMode::Bitmap);
    // Going from 72 to 144 doubles the pixels along each side, 2 to 4.
    EXPECT_EQ(doc.width, 4);
    EXPECT_EQ(play("CnvM", Desc().cls("T   ", "RGBM")), int16_t(kErrNotAvailable));
    ASSERT_EQ(play("CnvM", Desc().obj("T   ", "Grys", Desc().i("Rt  ", 2))), 0);
    EXPECT_EQ(doc.mode, ImageMode::Gray);
    // A ratio of 2 gathers two bitmap pixels along each side into one gray pixel: the width goes
    // from 4 back to 2 and the resolution from 144 to 72.
    EXPECT_EQ(doc.width, 2);
    EXPECT_EQ(doc.resolution, 72);
    // Multichannel: the channels become spot channels.
    ASSERT_EQ(play("CnvM", Desc().cls("T   ", "MltC")), 0);
    EXPECT_EQ(doc.mode, ImageMode::Multichannel);
    ASSERT_EQ(doc.alphas.size(), 1u);
    EXPECT_TRUE(doc.alphas[0].spot());
    // From multichannel there is no way to indexed colour.
    EXPECT_EQ(play("CnvM", Desc().cls("T   ", "IndC")), int16_t(kErrNotAvailable));
}

TEST_F(DocumentCommands, CmykAndLabDocumentsTakeEveryModeConversion)
{
    // White and black as each mode holds them, in 8-bit samples.
    struct Mode {
        const char* cls;
        ImageMode mode;
        std::vector<uint32_t> white, black;
    };
    // The order of this table matters, because the loops below pick CMYK and Lab as entries 4 and
    // 5. In CMYK 255 is no ink, and black is held in the black plate alone. In Lab 128 is the
    // neutral value of the two colour axes.
    const std::vector<Mode> modes = {{"RGBM", ImageMode::RGB, {255, 255, 255}, {0, 0, 0}},
                                     {"Grys", ImageMode::Gray, {255}, {0}},
                                     {"HSBM", ImageMode::HSB, {0, 0, 255}, {0, 0, 0}},
                                     {"HSLC", ImageMode::HSL, {0, 0, 255}, {0, 0, 0}},
                                     {"CMYM", ImageMode::CMYK, {255, 255, 255, 255}, {255, 255, 255, 0}},
                                     {"LbCM", ImageMode::Lab, {255, 128, 128}, {0, 128, 128}}};
    // Compares one pixel across all channels on the 8-bit scale. Dividing by 257 brings 16-bit
    // samples back: 65535 becomes 255 and 32896 becomes 128. The size check comes first so that
    // the loop does not ask for channels that do not exist; a failed assertion here leaves the
    // lambda, not the test.
    auto expectPixel = [](Document& doc, int32_t x, const std::vector<uint32_t>& want, const char* what) {
        ASSERT_EQ(size_t(doc.channelCount()), want.size()) << what;
        const double scale = doc.depth == 16 ? 257.0 : 1.0;
        for (size_t c = 0; c < want.size(); ++c)
            EXPECT_NEAR(doc.channelPlane(int32_t(c) + 1)->sample(x, 0) / scale, double(want[c]), 1.0)
                << what << " channel " << c + 1;
    };
    // Two source modes, two depths and six targets make 24 runs, among them the conversion of a
    // mode to itself.
    for (const Mode& source : {modes[4], modes[5]})
        for (const int32_t depth : {8, 16})
            for (const Mode& target : modes) {
                SCOPED_TRACE(std::string(source.cls) + " " + std::to_string(depth) + " to " + target.cls);
                // Each run gets a fresh document, and play() then acts on it. Pixel 0 is set to
                // black below, while pixel 1 keeps the white it was made with.
                Document& doc = host().newDocument("Src", source.mode, depth, 2, 1, 72);
                for (size_t c = 0; c < source.black.size(); ++c)
                    doc.channelPlane(int32_t(c) + 1)->setSample(0, 0, source.black[c] * (depth == 16 ? 257 : 1));
                ASSERT_EQ(play("CnvM", Desc().cls("T   ", target.cls)), 0);
                EXPECT_EQ(doc.mode, target.mode);
                EXPECT_EQ(doc.depth, depth);
                expectPixel(doc, 0, target.black, "black");
                expectPixel(doc, 1, target.white, "white");
                // Back to the source mode, where black and white must have their first values
                // again within the tolerance of one step.
                ASSERT_EQ(play("CnvM", Desc().cls("T   ", source.cls)), 0);
                expectPixel(doc, 0, source.black, "black back");
                expectPixel(doc, 1, source.white, "white back");
                // The depth changes both ways.
                ASSERT_EQ(play("CnvM", Desc().i("Dpth", depth == 8 ? 16 : 8)), 0);
                expectPixel(doc, 0, source.black, "black in the other depth");
                expectPixel(doc, 1, source.white, "white in the other depth");
            }
    // Multichannel: the mode channels become spot channels with their values and names.
    for (const Mode& source : {modes[4], modes[5]}) {
        SCOPED_TRACE(source.cls);
        Document& doc = host().newDocument("Src", source.mode, 8, 2, 1, 72);
        for (size_t c = 0; c < source.black.size(); ++c)
            doc.channelPlane(int32_t(c) + 1)->setSample(0, 0, source.black[c]);
        // The names are read before the conversion, because a multichannel document has no mode
        // channels left to ask.
        std::vector<std::string> names;
        for (int32_t c = 0; c < doc.modeChannelCount(); ++c)
            names.push_back(doc.modeChannelName(c));
        ASSERT_EQ(play("CnvM", Desc().cls("T   ", "MltC")), 0);
        EXPECT_EQ(doc.mode, ImageMode::Multichannel);
        expectPixel(doc, 0, source.black, "black");
        expectPixel(doc, 1, source.white, "white");
        for (size_t c = 0; c < names.size(); ++c) {
            EXPECT_TRUE(doc.alphas[c].spot());
            EXPECT_EQ(doc.alphas[c].name, names[c]);
        }
    }
}

TEST_F(DocumentCommands, SplitAndMergeChannels)
{
    Document& doc = rgbDocument(3, 2, 72, "Art");
    // Only green gets a value of its own, a 7 that can be followed through the split and the
    // merge.
    fill(doc, 2, 7);
    ASSERT_EQ(play("SplC", Desc()), 0);
    // Three documents in total means that the split one is gone, so doc must not be used from here
    // on.
    ASSERT_EQ(host().documents().size(), 3u);
    EXPECT_EQ(host().documents()[0]->title, "Art_Red");
    EXPECT_EQ(host().documents()[1]->title, "Art_Green");
    EXPECT_EQ(host().documents()[2]->title, "Art_Blue");
    EXPECT_EQ(host().documents()[1]->channelPlane(1)->sample(2, 1), 7u);
    // Merging back as RGB, in the listed order.
    ListB docs;
    // Blue is listed first and red last, so they change places in the merged document. Green stays
    // in the middle and the 7 is expected in channel 2 again.
    docs.ref(Ref().name("Dcmn", "Art_Blue")).ref(Ref().name("Dcmn", "Art_Green")).ref(Ref().name("Dcmn", "Art_Red"));
    ASSERT_EQ(play("MrgC", Desc().list("null", docs).e("Md  ", "ClrS", "RGBC")), 0);
    // The merge closes the three documents it was made from.
    ASSERT_EQ(host().documents().size(), 1u);
    Document& merged = host().requireTarget();
    EXPECT_EQ(merged.mode, ImageMode::RGB);
    EXPECT_EQ(merged.channelPlane(2)->sample(0, 0), 7u);
    // Refusals: a missing document, a colour document, the wrong count, a document listed twice.
    ListB missing;
    missing.ref(Ref().name("Dcmn", "Nope"));
    EXPECT_EQ(play("MrgC", Desc().list("null", missing).e("Md  ", "ClrS", "Mlth")), int16_t(kErrNoSuchObject));
    ListB colour;
    colour.ref(Ref().name("Dcmn", merged.title));
    EXPECT_EQ(play("MrgC", Desc().list("null", colour).e("Md  ", "ClrS", "Mlth")), int16_t(kErrNotAvailable));
    // The colour document is split once more to get single-channel documents for the remaining
    // refusals.
    ASSERT_EQ(play("SplC", Desc()), 0);
    const std::string red = host().documents()[0]->title;
    ListB twice;
    twice.ref(Ref().name("Dcmn", red)).ref(Ref().name("Dcmn", red));
    EXPECT_EQ(play("MrgC", Desc().list("null", twice).e("Md  ", "ClrS", "Mlth")), int16_t(kErrParam));
    ListB two;
    two.ref(Ref().name("Dcmn", red)).ref(Ref().name("Dcmn", host().documents()[1]->title));
    // RGB takes three documents, and two are listed.
    EXPECT_EQ(play("MrgC", Desc().list("null", two).e("Md  ", "ClrS", "RGBC")), int16_t(kErrParam));
    // None of the refused merges closed a document.
    EXPECT_EQ(host().documents().size(), 3u);
}

TEST_F(DocumentCommands, InvertAndCurvesActOnTheTargetedChannels)
{
    Document& doc = multichannel(2, 1, 2);
    fill(doc, 1, 100);
    fill(doc, 2, 100);
    // Selecting channel 2 alone takes the target away from channel 1, which must keep its 100
    // throughout.
    ASSERT_EQ(play("slct", Desc().ref("null", Ref().index("Chnl", 2))), 0);
    ASSERT_EQ(play("Invr", Desc()), 0);
    EXPECT_EQ(doc.channelPlane(1)->sample(0, 0), 100u);
    // Inverted: 255 - 100 = 155.
    EXPECT_EQ(doc.channelPlane(2)->sample(0, 0), 155u);

    // A curves file: version 4, one curve through (0,0), (128,255), (255,255).
    auto acv = [](std::vector<int16_t> words) {
        std::string b;
        // Each word is written with its high byte first, so 255 becomes the bytes 00 FF.
        for (int16_t w : words)
            b += char(uint16_t(w) >> 8), b += char(w & 0xFF);
        return b;
    };
    const std::string path = dir().path() / "lift.acv";
    // Every point is written as output, then input, so 255, 128 in the list is the point
    // (128,255). The temporary stream closes at the end of the statement, and the file is complete
    // before it is played.
    std::ofstream(path, std::ios::binary) << acv({4, 1, 3, 0, 0, 255, 128, 255, 255});
    const auto curves = [&](const std::string& p) {
        return play("Crvs", Desc().alias("Usng", p));
    };
    ASSERT_EQ(curves(path), 0);
    // The untargeted channel is left alone. In channel 2 the 155 lies between the points (128,255)
    // and (255,255), where the curve gives 255.
    EXPECT_EQ(doc.channelPlane(1)->sample(0, 0), 100u);
    EXPECT_EQ(doc.channelPlane(2)->sample(0, 0), 255u);

    EXPECT_EQ(curves((dir().path() / "none.acv").string()), int16_t(kErrFileNotFound));
    // Cut short, no curve at all, nothing.
    const std::string bad[] = {acv({4, 3, 2, 0, 0}), acv({4, 1, 3, 0, 0, 255}), acv({4, 0}), acv({4}), ""};
    for (const std::string& b : bad) {
        // The same path is used each time, and truncating it keeps bytes of the previous file from
        // filling up a file that is meant to be short.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << b;
        EXPECT_EQ(curves(path), int16_t(kErrParam));
    }
    // None of the refused files altered a sample.
    EXPECT_EQ(doc.channelPlane(2)->sample(0, 0), 255u);
}

TEST_F(DocumentCommands, ArbitraryMapsOfTheCompositeOrOfEachChannelAreApplied)
{
    Document& doc = rgbDocument(2, 2, 72, "Maps");
    for (int32_t channel = 1; channel <= 3; ++channel)
        fill(doc, channel, 100);
    const auto curves = [&](const std::string& p) { return play("Crvs", Desc().alias("Usng", p)); };
    // The stream is a temporary, so the file is closed when write() returns and can be read by the
    // next command.
    const auto write = [](const std::string& p, const std::string& bytes) {
        std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
    };
    // The composite's table: the negative.
    std::string negative(256, '\0');
    // Entry i holds the new value for sample i. The 100 in the document looks up entry 100 and
    // becomes 155.
    for (int i = 0; i < 256; ++i)
        negative[size_t(i)] = char(255 - i);
    const std::string composite = (dir().path() / "negative.amp").string();
    write(composite, negative);
    // A file of 256 bytes is one table, and all three colour channels go through it.
    ASSERT_EQ(curves(composite), 0);
    EXPECT_EQ(doc.channelPlane(1)->sample(0, 0), 155u);
    EXPECT_EQ(doc.channelPlane(3)->sample(1, 1), 155u);
    // One table a channel: red to 0, green kept, blue to 255.
    std::string channels(768, '\0');
    // Bytes 0 to 255 stay zero for red, 256 to 511 map green to itself, and 512 to 767 send blue
    // to 255.
    for (int i = 0; i < 256; ++i) {
        channels[size_t(256 + i)] = char(i);
        channels[size_t(512 + i)] = char(255);
    }
    // The capitals check that the ending is recognised in upper case too.
    const std::string each = (dir().path() / "EACH.AMP").string();
    write(each, channels);
    ASSERT_EQ(curves(each), 0);
    EXPECT_EQ(doc.channelPlane(1)->sample(0, 0), 0u);
    // Green still has the 155 left by the first map, as its own table changes nothing.
    EXPECT_EQ(doc.channelPlane(2)->sample(0, 0), 155u);
    EXPECT_EQ(doc.channelPlane(3)->sample(0, 0), 255u);
    // Any other size is not a map this host applies; nothing changes.
    write(each, std::string(300, '\x7F'));
    EXPECT_EQ(curves(each), int16_t(kErrNotAvailable));
    EXPECT_EQ(doc.channelPlane(3)->sample(0, 0), 255u);
}

TEST_F(DocumentCommands, SavedAsAFormatWithTheFallbackTheDocumentReopensEqual)
{
    Document& doc = rgbDocument(5, 3, 150, "Print");
    // The extra layer and the filled green channel give the saved file something to lose if the
    // round trip were incomplete.
    addLayer(doc, "Top");
    fill(doc, 2, 33);
    const std::string path = (dir().path() / "print.psd").string();
    const Desc save = Desc()
                          .obj("As  ", "Pht3", Desc().b("mxCm", true))
                          .alias("In  ", path)
                          .b("LwCs", true);
    // Without the fallback the host has no writer for the class.
    EXPECT_EQ(play("save", save), int16_t(kErrNotAvailable));
    // A refused save must not leave an empty or partial file behind.
    EXPECT_FALSE(std::filesystem::exists(path));
    // With this setting the host writes its own format under the requested name. The journal line
    // below records that it did so and for which class.
    host().config().formatFallbackQhd = true;
    const size_t mark = host().journal().mark();
    ASSERT_EQ(play("save", save), 0);
    EXPECT_NE(journalSince(mark).find("save fallback qhd Pht3 print.psd"), std::string::npos);
    EXPECT_EQ(doc.title, "print.psd");
    EXPECT_FALSE(doc.dirty);
    // Taken after the save, because saving has just given the document the file's name as its
    // title.
    const std::string saved = qhdBytes(doc);

    ASSERT_EQ(play("Opn ", Desc().alias("null", path)), 0);
    Document& reopened = host().requireTarget();
    // Opening the path makes a second document even though the first is still open, so the
    // comparison is between two separate objects.
    ASSERT_NE(reopened.id, doc.id);
    EXPECT_EQ(qhdBytes(reopened), saved);

    // The open dialog answers with the file, or cancels without a reply.
    host().responders().fileAnswers = {path, std::nullopt};
    std::optional<Descriptor> reply;
    // No file is named, so the option 1 brings up the dialog, and the prepared answers are used in
    // order: the path now, the cancel next time.
    ASSERT_EQ(play("Opn ", Desc(), 1, &reply), 0);
    ASSERT_TRUE(reply && reply->find(code("null")));
    ASSERT_EQ(play("Opn ", Desc(), 1, &reply), 0);
    // A cancel still returns 0. The missing reply is what tells the caller, and the reply from the
    // previous call must not linger.
    EXPECT_FALSE(reply);
    // Save in place, and a document never saved.
    ASSERT_EQ(play("save", Desc()), 0);
    // The new document becomes the target and has no file yet, so a save without a path has
    // nowhere to go.
    ASSERT_EQ(play("Mk  ", Desc().obj("Nw  ", "Dcmn", Desc().u("Wdth", "#Pxl", 72).u("Hght", "#Pxl", 72))), 0);
    EXPECT_EQ(play("save", Desc()), int16_t(kErrNotAvailable));
    EXPECT_EQ(play("Opn ", Desc().alias("null", (dir().path() / "gone.psd").string())), int16_t(kErrFileNotFound));
}

} // namespace
} // namespace qelhost::testing

// The layout-special transform: sources resolved into the refactored data,
// the colour-special filter prepared for the source's channel map and the
// job's RIP settings, the mask drawn from the layout (resolution defaults,
// header and body-direction words), the recolouring under it, and images
// that outlive the transform.
#include "ColorLayoutTestSupport.h"

#include "CColoration.h"
#include "CColorationItem.h"
#include "CColorations.h"
#include "CNewDataController.h"
#include "NRipLayoutServices.h"
#include "NRipLayoutspecialTransform.h"
#include "RipFileSwaps.h"
#include "UXcmColoration.h"
#include "Utf8Marked.h"

#include "../../../image/tests/RipSettingsTestSupport.h"

using colourtest::TColorJob;
using transformtest::TCapturedErrors;

namespace {

// A CMYK coloration of two spot items and a background on the print scheme
// "Press", saved as "spots.xcm"; the layout of the card tests; a 40 x 30
// CMYK design; the scheme in "rip".
struct TSpecialSources {
    // Each input ends up as a file under the temporary directory, since the job is given paths and
    // not the objects built here. The in-memory collection lives in the inner block alone; what
    // the tests use later is the saved "spots.xcm".
    TSpecialSources()
    {
        dir.write("rip/press.xml", riptest::Scheme("Press", riptest::InkSet(4)));
        colorationsFile = dir / "spots.xcm";
        {
            // Declared before the collection that points to it, so it is destroyed after it.
            CNewDataController heap;
            CColorations collection(&heap, nullptr);
            CColoration* coloration = collection.NewItem(0, "Generic sRGB Profile");
            // Channels 0 and 1 are the spot items and -2 is the background. Methods and opacities
            // differ between the two spots, so that the items are not interchangeable.
            const struct {
                int channel, method, opacity;
            } items[] = {{0, 2, 255}, {1, 4, 200}, {-2, 3, 255}};
            for (const auto& entry : items) {
                CColorationItem* item = coloration->NewItem(nullptr);
                item->SetChannelNo(int16_t(entry.channel));
                item->SetChannelMethod(int16_t(entry.method));
                item->SetOpacity(int16_t(entry.opacity));
                item->SetVisible(1);
                item->SetInkEnable(1);
                qelTypes::TRipInkLevels levels{};
                levels.count = 4;
                for (int k = 0; k < 4; ++k) {
                    levels.ids[k] = uint8_t(k);
                    // The levels differ by item and by ink and stay within a byte: channel 0 gives
                    // 60, 100, 140, 180, channel 1 gives 90 to 210, and the background gives 0,
                    // 40, 80, 120.
                    levels.levels[k] = uint8_t(40 * k + 30 * (entry.channel + 2));
                }
                item->SetInkLevels(&levels);
            }
            coloration->SetInkEnable(1);
            // The name has to be the one of the scheme written to "rip/press.xml" above. Success
            // is 1 for this call but 0 for the save that follows.
            EXPECT_EQ(coloration->SetInkSettingName("Press", nullptr), 1);
            EXPECT_EQ(UXcmColoration::SaveColorations(&collection, colorationsFile, ""), 0);
        }
        layoutFile = dir.write("card.lyt", colourtest::kCardLayout);
        documentFile = dir / "design.tif";
        QelVImage design = Cmyk(40, 30);
        EXPECT_EQ(vips_image_write_to_file(design.image(), documentFile.c_str(), nullptr), 0);
        document.SetFileName(NPath(documentFile, NString::kEncodingUTF8));
    }
    // Source IDs are fixed here: 1 is the coloration, 2 the layout, 5 the design. The job gets the
    // address of a member, so this object has to outlive the job's use of it; the tests declare it
    // before the fixture for that reason.
    void Register(colourtest::TSourceJob& job)
    {
        job.urls = {{"1", colorationsFile}, {"2", layoutFile}, {"5", documentFile}};
        job.objects = {{"5", &document}};
    }
    // The pixels run 0, 7, 14, 21, 28, 36 and so on modulo 256, so neighbouring bytes differ and a
    // recoloured result can be told from its input. The type is CMYK whatever the number of bands;
    // a caller that wants another one sets it afterwards.
    static QelVImage Cmyk(int width, int height, int bands = 4)
    {
        const size_t n = size_t(width) * height * bands;
        auto* pixels = static_cast<uint8_t*>(std::malloc(n));
        for (size_t i = 0; i < n; ++i)
            pixels[i] = uint8_t((i * 7 + i / 5) % 256);
        QelVImage image(pixels, width, height, bands, vips::VImage::FMTUCHAR, 1);
        image.image()->Type = VIPS_INTERPRETATION_CMYK;
        return image;
    }
    // A design of the mask's size (the filter reads both alike).
    QelVImage MaskSized() const
    {
        NRipLayoutServices::Ensure();
        // The probe merely gives the operation an image to be called on; its 2 x 2 size is not the
        // mask's. The arguments match the switches that a job with bodyDir "V" and resolution 72
        // arrives at: factor 1, header on, and zero for direction, compact and hidden back.
        QelVImage probe = Cmyk(2, 2);
        QelVImage mask = probe.qelMaskLayout(
            72, 1.0, 1, 0, 0, 0, "", qeltest::Utf8Marked(documentFile).c_str(), 0,
            qeltest::Utf8Marked(colorationsFile).c_str(), qeltest::Utf8Marked(layoutFile).c_str(), "", "");
        // The mask gives its width and height and nothing else; the pixels are the usual pattern.
        return Cmyk(mask.Xsize(), mask.Ysize());
    }
    // Goes into the output part of the job and leads the transform to the folder that holds the
    // "Press" scheme.
    std::string Settings() const { return "<RipSettings Foldername=\"" + (dir / "rip") + "\"/>"; }
    // Declared first and so destroyed last, after the document that names a file inside it.
    qeltest::TempDir dir;
    std::string colorationsFile, layoutFile, documentFile;
    NRImage document;
};

class LayoutSpecial : public colourtest::THandleBalance {
protected:
    void SetUp() override
    {
        // Runs before the base's set-up, so that what the layout caches keep for good is already
        // in place when the balance starts and is not charged to a test.
        colourtest::WarmLayoutCaches();
        THandleBalance::SetUp();
    }
};

std::string Attribute(NRipTransform& t, const char* name)
{
    NString value;
    return t.AttributeForKey(name, value, NRipBaseObject::kRefactored) ? value.Data(NString::kEncodingUTF8)
                                                                       : "<none>";
}

TColorJob Job(const std::string& element, const std::string& output = "")
{
    return TColorJob(element, "", output);
}

} // namespace

TEST_F(LayoutSpecial, RecoloursTheImageThroughTheLayoutsMask)
{
    TSpecialSources sources;
    // The settings folder is the job's output's.
    auto fixture =
        Job("<Layoutspecial coloID=\"1\" lytID=\"2\" index=\"0\" bodyDir=\"V\" resolution=\"72\"/>",
            sources.Settings());
    sources.Register(*fixture.job);
    ASSERT_EQ(fixture.Load(), 0);
    NRipTransform& t = *fixture.First();
    // The IDs of the element have become paths: coloID 1 and lytID 2 are looked up among the job's
    // sources, and Filename is that of the object's own source. No idatID was given, so its key is
    // absent and not empty.
    EXPECT_EQ(Attribute(t, "coloURL"), sources.colorationsFile);
    EXPECT_EQ(Attribute(t, "lytURL"), sources.layoutFile);
    EXPECT_EQ(Attribute(t, "Filename"), sources.documentFile);
    EXPECT_EQ(Attribute(t, "idatURL"), "<none>");

    // The filter reads input and mask alike, so the input is made in the size the mask will have.
    const QelVImage input = sources.MaskSized();
    QelVImage output;
    ASSERT_EQ(t.Link(input, output), 0);
    auto* special = dynamic_cast<NRipLayoutspecialTransform*>(&t);
    EXPECT_EQ(special->Mask().Xsize(), 100);
    EXPECT_EQ(special->Mask().Ysize(), input.Ysize());
    EXPECT_EQ(output.Bands(), 4);
    EXPECT_EQ(output.Xsize(), 100);
    const std::vector<uint8_t> recoloured = transformtest::Bytes(output);
    EXPECT_EQ(recoloured.size(), size_t(100) * input.Ysize() * 4);
    // Shows that the pixels were changed, without fixing the exact colours.
    EXPECT_NE(recoloured, transformtest::Bytes(input));
}

TEST_F(LayoutSpecial, TheSwitchesAndTheResolutionDefaults)
{
    // The rows show the order of precedence for the resolution: the attribute (150) wins over the
    // output's 300 dpi, and 72 is used when neither is given. The words matter too: "n" turns the
    // header off but "disable" does not, and "v" gives direction 0 while "vertical" leaves it at
    // 1. The factor is a percentage, so 50 becomes 0.5.
    const struct {
        const char* attributes;
        const char* output;
        double resolution;
        int header, direction, compact, hideBack;
        double factor;
    } rows[] = {
        {"", "", 72, 1, 1, 0, 0, 1.0},
        {"", "<ResolutionX>300</ResolutionX><ResolutionUnits>dpi</ResolutionUnits>", 300, 1, 1, 0, 0,
         1.0},
        {" resolution=\"150\"", "<ResolutionX>300</ResolutionX><ResolutionUnits>dpi</ResolutionUnits>",
         150, 1, 1, 0, 0, 1.0},
        {" header=\"disable\" bodyDir=\"vertical\"", "", 72, 1, 1, 0, 0, 1.0},
        {" header=\"n\" bodyDir=\"v\" bodyCompact=\"Y\" bodyHideBack=\"on\" factor=\"50\"", "", 72, 0, 0, 1,
         1, 0.5},
    };
    for (const auto& row : rows) {
        TSpecialSources sources;
        auto fixture =
            Job(std::string("<Layoutspecial coloID=\"1\" lytID=\"2\" index=\"0\"") + row.attributes + "/>",
                row.output + sources.Settings());
        sources.Register(*fixture.job);
        // The data is set without the fixture's Load, so that the parameters can be asked for
        // before the refactor and again after it.
        ASSERT_EQ(fixture.manager->SetData(fixture.objectXml.get()), 0) << row.attributes;
        auto* t = dynamic_cast<NRipLayoutspecialTransform*>(fixture.First());
        TRipLayoutspecialParams params;
        EXPECT_EQ(t->_params(params), -1); // not refactored yet
        ASSERT_EQ(t->Refactor(0, nullptr), 0);
        ASSERT_EQ(t->_params(params), 0);
        EXPECT_DOUBLE_EQ(params.switches.resolution, row.resolution) << row.attributes;
        EXPECT_EQ(params.switches.header, row.header) << row.attributes;
        EXPECT_EQ(params.switches.bodyDirection, row.direction) << row.attributes;
        EXPECT_EQ(params.switches.bodyCompact, row.compact) << row.attributes;
        EXPECT_EQ(params.switches.bodyHideBack, row.hideBack) << row.attributes;
        EXPECT_DOUBLE_EQ(params.switches.factor, row.factor) << row.attributes;
    }
}

TEST_F(LayoutSpecial, RefactoringReportsWhatItCannotFind)
{
    // Each row breaks one reference and keeps the others valid. A layout ID that is left out is
    // reported differently from one that is unknown. The idat and sys IDs may be left out, as the
    // first test does, but once named they have to be found.
    const struct {
        const char* element;
        const char* objectSource;
        const char* message;
    } rows[] = {
        {"<Layoutspecial coloID=\"1\" index=\"0\"/>", "5", "Invalid layout sourceID"},
        {"<Layoutspecial coloID=\"9\" lytID=\"2\" index=\"0\"/>", "5",
         "Can't find the coloration sourceID 9"},
        {"<Layoutspecial coloID=\"1\" lytID=\"7\" index=\"0\"/>", "5", "Can't find the layout sourceID 7"},
        {"<Layoutspecial coloID=\"1\" lytID=\"2\" idatID=\"6\" index=\"0\"/>", "5",
         "Can't find the idata sourceID 6"},
        {"<Layoutspecial coloID=\"1\" lytID=\"2\" sysID=\"8\" index=\"0\"/>", "5",
         "Can't find the system prarams sourceID 8"},
        {"<Layoutspecial coloID=\"1\" lytID=\"2\" index=\"0\"/>", "99",
         "Can't find the source object 99"},
    };
    for (const auto& row : rows) {
        TCapturedErrors errors;
        TSpecialSources sources;
        TColorJob fixture(row.element, "", sources.Settings(),
                          std::string("Id=\"1\" SourceID=\"") + row.objectSource + "\"");
        sources.Register(*fixture.job);
        EXPECT_EQ(fixture.Load(), -1) << row.element;
        // One report and no more: the refactor stops at the first source it cannot find.
        ASSERT_EQ(errors.texts.size(), 1u) << row.element;
        EXPECT_NE(errors.texts[0].find(row.message), std::string::npos) << errors.texts[0];
        // The link finds no refactored data and fails without a report.
        errors.texts.clear();
        QelVImage output;
        // The link's failure value is 1, unlike the refactor's -1.
        EXPECT_EQ(fixture.First()->Link(TSpecialSources::Cmyk(4, 4), output), 1);
        EXPECT_TRUE(errors.texts.empty());
    }
}

TEST_F(LayoutSpecial, TheChannelMapsExtraMaskCountsTheBandsBeyondTheColourChannels)
{
    auto typed = [](int bands, VipsInterpretation type) {
        QelVImage image = TSpecialSources::Cmyk(2, 2, bands);
        image.image()->Type = type;
        return image;
    };
    // The extra mask is counted from bit 0 and not from the band's position: six CMYK bands have
    // four colour channels (composite 15) and two extras (0x3). A multiband image has no colour
    // channels, so its three bands are all extras (0x7).
    const struct {
        QelVImage image;
        int16_t mode;
        uint64_t composite, extra;
    } rows[] = {
        {typed(4, VIPS_INTERPRETATION_CMYK), 4, 15, 0}, {typed(6, VIPS_INTERPRETATION_CMYK), 4, 15, 0x3},
        {typed(5, VIPS_INTERPRETATION_RGB), 3, 7, 0x3}, {typed(1, VIPS_INTERPRETATION_B_W), 1, 1, 0},
        {typed(3, VIPS_INTERPRETATION_LAB), 9, 7, 0},   {typed(3, VIPS_INTERPRETATION_MULTIBAND), 7, 0, 0x7},
    };
    for (const auto& row : rows) {
        const qelTypes::TChannelMap map = NRipLayoutspecialTransform::ChannelMapOf(row.image);
        EXPECT_EQ(map.mode, row.mode) << row.image.Bands();
        EXPECT_EQ(map.composite, row.composite) << row.image.Bands();
        EXPECT_EQ(map.extra, row.extra) << row.image.Bands() << " bands, type " << row.image.Type();
    }
    // A map the image carries is kept; only its mode follows the image.
    QelVImage carried = typed(4, VIPS_INTERPRETATION_CMYK);
    // These values differ from what four CMYK bands would give by themselves (mode 4, composite
    // 15, extra 0), so the checks can tell a kept field from a computed one.
    qelTypes::TChannelMap own{};
    own.mode = 7;
    own.composite = 0x5;
    own.extra = 0x30;
    // The blob is the raw structure, and libvips takes its own copy, so the local one need not
    // live on.
    vips_image_set_blob_copy(carried.image(), "photoshop-channel-map", &own, sizeof own);
    const qelTypes::TChannelMap map = NRipLayoutspecialTransform::ChannelMapOf(carried);
    EXPECT_EQ(map.mode, 4);
    EXPECT_EQ(map.composite, 0x5u);
    EXPECT_EQ(map.extra, 0x30u);
}

TEST_F(LayoutSpecial, AnImageStillRendersAfterItsTransformIsGone)
{
    // Declared outside the block, so that it outlives the transform, the job and the source files'
    // owner.
    QelVImage output;
    std::vector<uint8_t> first;
    {
        TSpecialSources sources;
        TColorJob fixture("<Layoutspecial coloID=\"1\" lytID=\"2\" index=\"0\" bodyDir=\"V\"/>", "",
                          sources.Settings());
        sources.Register(*fixture.job);
        ASSERT_EQ(fixture.Load(), 0);
        const QelVImage input = sources.MaskSized();
        QelVImage drawn;
        ASSERT_EQ(fixture.First()->Link(input, drawn), 0);
        first = transformtest::Bytes(drawn);
        // The second result is not read inside the block. Its pixels are asked for at the end,
        // when the transform is gone, and compared with those of the first link, which were read
        // while everything was alive.
        ASSERT_EQ(fixture.First()->Link(input, output), 0);
    }
    EXPECT_EQ(transformtest::Bytes(output), first);
}

// The sources' files were opened when the job prepared them; a dropper then
// puts a link to another layout, or a FIFO no one writes to, in the place of
// the layout or the colorations. The refactor and every link read the
// files as they were opened: the mask is the one of the layout opened, and
// nothing waits on the FIFO.
TEST_F(LayoutSpecial, ASourceSwappedAfterItWasOpenedIsReadAsItWasOpened)
{
    qeltest::TempDir other;
    const std::string tallLayout = other.write("other.lyt", colourtest::kOtherLayout);
    // The flags choose which file is replaced and by what; a row with fifo false puts a link to
    // the other layout in its place.
    const struct {
        const char* what;
        bool colorations;
        bool fifo;
    } swaps[] = {
        {"the layout by a link", false, false},
        {"the layout by a FIFO", false, true},
        {"the colorations by a FIFO", true, true},
    };
    for (const auto& row : swaps) {
        SCOPED_TRACE(row.what);
        TSpecialSources sources;
        // Measured before the swap, because this helper reads the layout and the colorations by
        // path. Afterwards it would measure the other layout or wait on the FIFO.
        const QelVImage input = sources.MaskSized();
        auto fixture =
            Job("<Layoutspecial coloID=\"1\" lytID=\"2\" index=\"0\" bodyDir=\"V\" resolution=\"72\"/>",
                sources.Settings());
        sources.Register(*fixture.job);
        NRColorations colorations;
        colorations.SetFileName(NPath(sources.colorationsFile, NString::kEncodingUTF8));
        NRUrl layout;
        layout.SetFileName(NPath(sources.layoutFile, NString::kEncodingUTF8));
        // Objects are added for sources 1 and 2, which Register leaves as bare paths, so that the
        // job can reach the files these objects hold open.
        fixture.job->objects["1"] = &colorations;
        fixture.job->objects["2"] = &layout;
        // Both files have to be open before the swap below; otherwise the test would not show that
        // the opened file is the one used.
        ASSERT_TRUE(colorations.OpenedFile());
        ASSERT_TRUE(layout.OpenedFile());
        const std::string& swapped = row.colorations ? sources.colorationsFile : sources.layoutFile;
        if (row.fifo)
            riptest::SwapForFifo(swapped);
        else
            riptest::SwapForLink(swapped, tallLayout);
        // Refactor and link both come after the swap, so a read by path in either would meet the
        // replacement.
        ASSERT_EQ(fixture.Load(), 0);
        QelVImage output;
        ASSERT_EQ(fixture.First()->Link(input, output), 0);
        auto* special = dynamic_cast<NRipLayoutspecialTransform*>(fixture.First());
        EXPECT_EQ(special->Mask().Xsize(), 100);
        EXPECT_EQ(special->Mask().Ysize(), input.Ysize());
        // Fetching the bytes makes the pixels be computed, so a late read of a swapped file would
        // show here as well.
        EXPECT_EQ(transformtest::Bytes(output).size(), size_t(100) * input.Ysize() * 4);
    }
}

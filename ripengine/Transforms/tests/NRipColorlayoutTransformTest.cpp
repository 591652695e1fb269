// The colour-layout transforms: the sheet of a coloration drawn from a
// layout file at the job's resolution and depth, through the prepared filter
// ("Colorlayout") and from files (the runtime-class form), their messages,
// and sheets that outlive the transform that drew them.
#include "ColorLayoutTestSupport.h"

#include "NRipColorlayoutExTransform.h"
#include "NRipColorlayoutTransform.h"

using colourtest::TColorJob;
using colourtest::TLayoutSources;
using transformtest::TCapturedErrors;

namespace {

// The fixture for both forms of the transform, the prepared one and the one that reads files at
// each link.
class ColorLayout : public colourtest::THandleBalance {
protected:
    void SetUp() override
    {
        // The caches are filled before the base's set-up runs, so what they keep for good is
        // already there when the test proper begins.
        colourtest::WarmLayoutCaches();
        THandleBalance::SetUp();
    }
};

// The body of an output at that resolution (pixels per inch) and depth.
std::string Output(int dpi, int bits = 8)
{
    // One value serves both axes, so the tests never draw at unequal resolutions.
    return "<ResolutionX>" + std::to_string(dpi) + "</ResolutionX><ResolutionY>" + std::to_string(dpi) +
           "</ResolutionY><ResolutionUnits>dpi</ResolutionUnits><BitsPerComponent>" +
           std::to_string(bits) + "</BitsPerComponent>";
}

// The default object has source 5, which TLayoutSources provides; one test passes another ID to
// get an object whose source is not found.
TColorJob Job(const std::string& list, const std::string& output,
              const std::string& object = "Id=\"1\" SourceID=\"5\"")
{
    return TColorJob(list, "", output, object);
}

NRipColorlayoutExTransform* Ex(TColorJob& fixture)
{
    // Gives null if the first transform is of another class. The first test asserts that it is
    // not; the others use the result directly.
    return dynamic_cast<NRipColorlayoutExTransform*>(fixture.First());
}

} // namespace

TEST_F(ColorLayout, TheSheetIsDrawnAtTheJobsResolutionWhateverTheInput)
{
    // The element asks for 150 and the job for 144; the checks below show that the job's value
    // wins. The small "v" stacks the rows just as the "V" of the other tests does.
    auto fixture =
        Job("<Colorlayout coloID=\"11\" lytID=\"12\" index=\"0\" bodyDir=\"v\" resolution=\"150\"/>",
            Output(144));
    // The sources are attached to the job before Load, because the prepared form looks its IDs up
    // while loading.
    TLayoutSources sources(*fixture.job);
    ASSERT_EQ(fixture.Load(), 0);
    NRipColorlayoutExTransform* layout = Ex(fixture);
    ASSERT_NE(layout, nullptr);
    EXPECT_DOUBLE_EQ(layout->Resolution(), 144.0);
    EXPECT_EQ(layout->Bits(), 8);
    EXPECT_EQ(layout->OutputType(), 3);
    // The layout is 100 wide, with a 20 high header and three rows of 30. At 144 dpi a unit of
    // 1/72 inch is two pixels, hence 200 by 220.
    EXPECT_EQ(layout->Width(), 200);
    EXPECT_EQ(layout->Height(), 2 * (20 + 3 * 30));
    // A tiny input and a wide, flat one must give the same sheet: the input's size plays no part.
    for (QelVImage input : {transformtest::Rgb(2, 2), transformtest::Rgb(500, 9)}) {
        QelVImage sheet;
        ASSERT_EQ(layout->Link(input, sheet), 0);
        EXPECT_EQ(sheet.Xsize(), 200);
        EXPECT_EQ(sheet.Ysize(), 220);
        EXPECT_EQ(sheet.Bands(), 3);
        EXPECT_EQ(transformtest::Bytes(sheet).size(), size_t(200) * 220 * 3);
    }
}

TEST_F(ColorLayout, SwitchesReachTheFilterAsTheTicketSays)
{
    // At 72 dpi one layout unit is one pixel, so the heights read straight from the layout: 110
    // with the header, 90 without. The factor is a percentage, and 50 gives 55.
    const struct {
        const char* attributes;
        int height;
    } rows[] = {
        {"", 20 + 3 * 30},
        {" header=\"N\"", 3 * 30},
        {" header=\"disable\"", 20 + 3 * 30}, // not a word that hides it
        {" factor=\"50\"", (20 + 3 * 30) / 2},
    };
    for (const auto& row : rows) {
        auto fixture = Job(std::string("<Colorlayout coloID=\"11\" lytID=\"12\" index=\"0\" bodyDir=\"V\"") +
                               row.attributes + "/>",
                           Output(72));
        // Built anew for each row, on that row's own job.
        TLayoutSources sources(*fixture.job);
        ASSERT_EQ(fixture.Load(), 0) << row.attributes;
        EXPECT_EQ(Ex(fixture)->Height(), row.height) << row.attributes;
    }
}

TEST_F(ColorLayout, An8BitLabSheetBecomesSignedLabAnd16BitsStayLab)
{
    for (int bits : {8, 16}) {
        auto fixture =
            Job("<Colorlayout coloID=\"11\" lytID=\"12\" index=\"0\" bodyDir=\"V\"/>", Output(72, bits));
        TLayoutSources sources(*fixture.job, colourtest::kLabProfile);
        ASSERT_EQ(fixture.Load(), 0);
        // The Lab profile turns the output type to 9, where the sources' default gave 3 in the
        // first test. It is the same at both depths, although the drawing takes a different path.
        EXPECT_EQ(Ex(fixture)->OutputType(), 9);
        QelVImage sheet;
        ASSERT_EQ(fixture.First()->Link(transformtest::Rgb(2, 2), sheet), 0);
        // Drawn at 8 bits the sheet is 8-bit Lab and is re-encoded; at 16
        // bits the operation's own signed Lab comes back as it is.
        EXPECT_EQ(sheet.Type(), VIPS_INTERPRETATION_LABS) << bits;
        EXPECT_EQ(sheet.BandFmt(), vips::VImage::FMTSHORT) << bits;
        // Three bands of two-byte samples, whichever depth the job asked for.
        EXPECT_EQ(transformtest::Bytes(sheet).size(), size_t(sheet.Xsize()) * sheet.Ysize() * 3 * 2);
    }
}

TEST_F(ColorLayout, TheObjectsGlobalMatrixPlacesTheSheet)
{
    auto fixture = Job("<Colorlayout coloID=\"11\" lytID=\"12\" index=\"0\" bodyDir=\"V\"/>", Output(72));
    TLayoutSources sources(*fixture.job);
    // Set before Load. The scale of 2 doubles the 100 by 110 sheet of 72 dpi to 200 by 220.
    fixture.object->SetGlobalMatrix(QelVTransform(2, 0, 0, 2, 0, 0));
    ASSERT_EQ(fixture.Load(), 0);
    QelVImage sheet;
    ASSERT_EQ(fixture.First()->Link(transformtest::Rgb(2, 2), sheet), 0);
    EXPECT_EQ(sheet.Xsize(), 200);
    EXPECT_EQ(sheet.Ysize(), 220);
}

TEST_F(ColorLayout, RefactoringReportsWhatIsMissing)
{
    // Each row has one ID wrong and the rest right, so the message can only come from that one. An
    // empty or absent ID has its own wording; an unknown one is quoted.
    const struct {
        const char* element;
        const char* message;
    } rows[] = {
        {"<Colorlayout coloID=\"11\" index=\"0\" bodyDir=\"V\"/>", "Layout ID not valid"},
        {"<Colorlayout coloID=\"\" lytID=\"12\" index=\"0\" bodyDir=\"V\"/>", "Empty coloration ID"},
        {"<Colorlayout coloID=\"7\" lytID=\"12\" index=\"0\" bodyDir=\"V\"/>", "Invalid ID 7"},
        {"<Colorlayout coloID=\"11\" lytID=\"12\" idatID=\"9\" index=\"0\" bodyDir=\"V\"/>", "Invalid ID 9"},
        {"<Colorlayout coloID=\"11\" lytID=\"22\" index=\"0\" bodyDir=\"V\"/>", "Invalid ID 22"},
        {"<Colorlayout coloID=\"11\" lytID=\"12\" sysID=\"24\" index=\"0\" bodyDir=\"V\"/>", "Invalid ID 24"},
    };
    for (const auto& row : rows) {
        // A new capture for each row: the comparison is exact, so a message left from the row
        // before would fail it.
        TCapturedErrors errors;
        auto fixture = Job(row.element, Output(72));
        TLayoutSources sources(*fixture.job);
        EXPECT_EQ(fixture.Load(), -1) << row.element;
        EXPECT_EQ(errors.texts,
                  std::vector<std::string>{std::string("ColorLayout transformation error: ") + row.message})
            << row.element;
        QelVImage sheet;
        // A transform whose load failed must refuse to link, not draw from half-prepared data.
        EXPECT_EQ(fixture.First()->Link(transformtest::Rgb(2, 2), sheet), 1);
    }
    // A colorations file that does not load.
    TCapturedErrors errors;
    auto fixture = Job("<Colorlayout coloID=\"11\" lytID=\"12\" index=\"0\" bodyDir=\"V\"/>", Output(72));
    TLayoutSources sources(*fixture.job);
    // Replaced after the sources were attached and before Load: the ID is still found, but its
    // file does not exist.
    sources.colorations.SetFileName(NPath(sources.dir / "none.xcm", NString::kEncodingUTF8));
    EXPECT_EQ(fixture.Load(), -1);
    // back() on an empty vector is undefined, so the test stops here if nothing was reported.
    ASSERT_FALSE(errors.texts.empty());
    // Only the last message is compared, which leaves room for others reported before it.
    EXPECT_EQ(errors.texts.back(), "ColorLayout transformation error: Can't load colorations sourceID 11");
    // An index beyond the collection fails without a message of its own.
    TCapturedErrors quiet;
    auto beyond = Job("<Colorlayout coloID=\"11\" lytID=\"12\" index=\"5\" bodyDir=\"V\"/>", Output(72));
    TLayoutSources more(*beyond.job);
    EXPECT_EQ(beyond.Load(), -1);
    EXPECT_TRUE(quiet.texts.empty());
}

TEST_F(ColorLayout, ASheetStillRendersAfterItsTransformIsGone)
{
    // Declared outside the block, so it outlives the job, the sources and the transform.
    QelVImage sheet;
    std::vector<uint8_t> first;
    {
        auto fixture = Job("<Colorlayout coloID=\"11\" lytID=\"12\" index=\"0\" bodyDir=\"V\"/>", Output(72));
        TLayoutSources sources(*fixture.job);
        ASSERT_EQ(fixture.Load(), 0);
        QelVImage drawn;
        ASSERT_EQ(fixture.First()->Link(transformtest::Rgb(2, 2), drawn), 0);
        // Reading the bytes here renders the first sheet while everything it was drawn from still
        // exists.
        first = transformtest::Bytes(drawn);
        // A second sheet from the same transform is only linked, and its pixels are not asked for
        // inside the block. As the image library computes on demand, they may be rendered only by
        // the comparison below.
        ASSERT_EQ(fixture.First()->Link(transformtest::Rgb(2, 2), sheet), 0);
    }
    EXPECT_EQ(transformtest::Bytes(sheet), first);
}

TEST_F(ColorLayout, TheFileFormDrawsFromTheSourcesFilesAtEachLink)
{
    // Made through the runtime class, as code that knows only the class object would do it; the
    // caller owns the result.
    std::unique_ptr<NBaseObject> made(NRipColorlayoutTransform::GetThisClass()->CreateObject());
    auto* layout = dynamic_cast<NRipColorlayoutTransform*>(made.get());
    ASSERT_NE(layout, nullptr);
    // The job's list is empty, and the transform is driven by hand in the order the manager's
    // transforms need: parent, data, refactor, link.
    auto fixture = Job("", Output(72));
    TLayoutSources sources(*fixture.job);
    auto xml = transformtest::Xml(
        "<Colorlayout coloID=\"11\" lytID=\"12\" sysID=\"14\" index=\"0\" bodyDir=\"V\" factor=\"50\"/>");
    layout->SetParent(fixture.manager.get());
    ASSERT_EQ(layout->SetData(xml.get()), 0);
    ASSERT_EQ(layout->Refactor(0, nullptr), 0);
    TRipColorlayoutParams params;
    // The IDs have become file names, the drawn object's own source among them, and the percentage
    // 50 has become the factor 0.5.
    ASSERT_EQ(layout->_params(params), 0);
    EXPECT_EQ(params.layoutFile.ToString(), sources.layoutFile);
    EXPECT_EQ(params.colorationFile.ToString(), sources.colorationsFile);
    EXPECT_EQ(params.systemFile.ToString(), sources.systemFile);
    EXPECT_EQ(params.sourceFile.ToString(), sources.documentFile);
    EXPECT_DOUBLE_EQ(params.switches.factor, 0.5);
    // The factor meets the matrix's horizontal scale; no matrix is applied.
    fixture.object->SetGlobalMatrix(QelVTransform(2, 0, 0, 2, 0, 0));
    QelVImage sheet;
    ASSERT_EQ(layout->Link(transformtest::Rgb(6, 4, 10), sheet), 0);
    EXPECT_EQ(sheet.Xsize(), 100);
    EXPECT_EQ(sheet.Ysize(), 20 + 3 * 30);
    EXPECT_EQ(transformtest::Bytes(sheet).size(), size_t(100) * 110 * 3);
    // Locals go in reverse order, which would destroy the job and its manager before this
    // transform. Resetting it here lets it go while its parent still exists.
    made.reset();
}

TEST_F(ColorLayout, TheFileFormReportsTheSourcesItCannotFind)
{
    // An unknown ID is reported with the kind of source it stands for. The absent lytID of the
    // last row is reported as an invalid ID with nothing after the blank.
    const struct {
        const char* element;
        const char* message;
    } rows[] = {
        {"<Colorlayout coloID=\"19\" lytID=\"12\" index=\"0\" bodyDir=\"V\"/>",
         "Can't find the coloration sourceID 19"},
        {"<Colorlayout coloID=\"11\" lytID=\"29\" index=\"0\" bodyDir=\"V\"/>",
         "Can't find the layout sourceID 29"},
        {"<Colorlayout coloID=\"11\" lytID=\"12\" idatID=\"39\" index=\"0\" bodyDir=\"V\"/>",
         "Can't find the idata sourceID 39"},
        {"<Colorlayout coloID=\"11\" index=\"0\" bodyDir=\"V\"/>", "Invalid ID "},
    };
    for (const auto& row : rows) {
        TCapturedErrors errors;
        NRipColorlayoutTransform layout;
        auto fixture = Job("", Output(72));
        TLayoutSources sources(*fixture.job);
        auto xml = transformtest::Xml(row.element);
        layout.SetParent(fixture.manager.get());
        ASSERT_EQ(layout.SetData(xml.get()), 0);
        // Refactor succeeds in spite of the bad ID. This form looks its sources up at the link,
        // where the prepared form already fails in Load.
        ASSERT_EQ(layout.Refactor(0, nullptr), 0);
        QelVImage sheet;
        EXPECT_EQ(layout.Link(transformtest::Rgb(2, 2), sheet), 1) << row.element;
        EXPECT_EQ(errors.texts,
                  std::vector<std::string>{std::string("ColorLayout transformation error: ") + row.message});
    }
    TCapturedErrors errors;
    NRipColorlayoutTransform layout;
    // The layout and the colorations are fine here; it is the object's own source, 99, that cannot
    // be found.
    auto fixture = Job("", Output(72), "Id=\"1\" SourceID=\"99\"");
    TLayoutSources sources(*fixture.job);
    auto xml = transformtest::Xml("<Colorlayout coloID=\"11\" lytID=\"12\" index=\"0\" bodyDir=\"V\"/>");
    layout.SetParent(fixture.manager.get());
    ASSERT_EQ(layout.SetData(xml.get()), 0);
    ASSERT_EQ(layout.Refactor(0, nullptr), 0);
    QelVImage sheet;
    EXPECT_EQ(layout.Link(transformtest::Rgb(2, 2), sheet), 1);
    EXPECT_EQ(errors.texts,
              std::vector<std::string>{"ColorLayout transformation error: Source file name is empty"});
}

// The sources' files were opened when the job prepared them; a dropper then
// puts a link to another file, or a FIFO no one writes to, in the place of
// the layout, the colorations or the system file. The sheet is drawn from
// the files as they were opened (its height is that of the layout's three
// rows), and nothing waits on the FIFO.
TEST_F(ColorLayout, ASourceSwappedAfterItWasOpenedIsDrawnAsItWasOpened)
{
    qeltest::TempDir other;
    std::vector<colourtest::TSourceSwap> swaps = colourtest::SourceSwaps(other);
    // The shared swaps do not cover the system file, which this test also names in its element.
    swaps.push_back(
        {"the system file by a FIFO", [](TLayoutSources& s) { riptest::SwapForFifo(s.systemFile); }});
    for (const auto& row : swaps) {
        SCOPED_TRACE(row.what);
        auto fixture = Job("<Colorlayout coloID=\"11\" lytID=\"12\" sysID=\"14\" index=\"0\" bodyDir=\"V\"/>",
                           Output(72));
        TLayoutSources sources(*fixture.job);
        // A source held by the test takes the place of the job's entry for 14, so that it can be
        // opened before the swap. The job gets its address only, so it must live as long as the
        // job is used.
        NRUrl systemSource;
        systemSource.SetFileName(NPath(sources.systemFile, NString::kEncodingUTF8));
        fixture.job->objects["14"] = &systemSource;
        // Opening first is the point of the test: opened after the swap, a source would follow the
        // link, or wait on the FIFO.
        for (NRUrl* source :
             std::initializer_list<NRUrl*>{&sources.layout, &sources.colorations, &systemSource})
            ASSERT_TRUE(source->OpenedFile());
        row.swap(sources);
        ASSERT_EQ(fixture.Load(), 0);
        // The plain sheet's size. A sheet drawn from the file put in the layout's place would not
        // be expected to have it.
        EXPECT_EQ(Ex(fixture)->Width(), 100);
        EXPECT_EQ(Ex(fixture)->Height(), 20 + 3 * 30);
    }
}

// The file form, which reads the sources' files at each link, reads them
// through the descriptors the job's sources hold too.
TEST_F(ColorLayout, TheFileFormDrawsASourceSwappedAfterItWasOpenedAsItWasOpened)
{
    qeltest::TempDir other;
    const std::vector<colourtest::TSourceSwap> swaps = colourtest::SourceSwaps(other);
    for (const auto& row : swaps) {
        SCOPED_TRACE(row.what);
        NRipColorlayoutTransform layout;
        auto fixture = Job("", Output(72));
        TLayoutSources sources(*fixture.job);
        auto xml = transformtest::Xml("<Colorlayout coloID=\"11\" lytID=\"12\" index=\"0\" bodyDir=\"V\"/>");
        layout.SetParent(fixture.manager.get());
        ASSERT_EQ(layout.SetData(xml.get()), 0);
        ASSERT_EQ(layout.Refactor(0, nullptr), 0);
        // This form has prepared nothing from the files yet, so they are opened explicitly before
        // the swap. There is no sysID in the element, hence just the two sources.
        ASSERT_TRUE(sources.layout.OpenedFile());
        ASSERT_TRUE(sources.colorations.OpenedFile());
        row.swap(sources);
        QelVImage sheet;
        // The first use of the files comes after the swap, and must still reach the opened ones.
        ASSERT_EQ(layout.Link(transformtest::Rgb(6, 4, 10), sheet), 0);
        EXPECT_EQ(sheet.Xsize(), 100);
        EXPECT_EQ(sheet.Ysize(), 20 + 3 * 30);
    }
}

namespace {

// The card's header with a picture beside its text, named `picture`.
std::string LayoutWithPicture(const std::string& picture)
{
    // Children stand inside the angle brackets of their parent, so a doubled ">>" ends the last
    // child and the parent together. The picture starts at 50, to the right of the text, which
    // ends at 2 + 40 = 42.
    return "<HEADER WIDTH=\"100\" HEIGHT=\"20\" <TEXT STRING=\"Card\" TOP=\"2\" LEFT=\"2\" WIDTH=\"40\" "
           "HEIGHT=\"14\" FONT_SIZE=\"10\"><IMAGE PATH=\"" +
           picture +
           "\" TOP=\"2\" LEFT=\"50\">><BODY WIDTH=\"100\" HEIGHT=\"30\" <FILTERCOLOR NAME=\"Color\" "
           "TOP=\"5\" LEFT=\"5\" WIDTH=\"40\" HEIGHT=\"20\">>";
}

// The sheet the file form, or the prepared filter's form, draws with the
// layout `text` as the job's layout source.
std::vector<uint8_t> SheetOf(const std::string& text, bool fileForm)
{
    // For the file form the list stays empty, because its transform is made and driven by hand
    // below.
    auto fixture = Job(fileForm ? "" : "<Colorlayout coloID=\"11\" lytID=\"12\" index=\"0\" bodyDir=\"V\"/>",
                       Output(72));
    TLayoutSources sources(*fixture.job);
    // The layout has to be in place before the load or link below reads it.
    sources.dir.write("card.lyt", text);
    QelVImage picture = transformtest::Rgb(20, 10, 200);
    // Written for each sheet, though only the layout with the relative name refers to it. These
    // are EXPECT checks because ASSERT needs a function that returns nothing.
    EXPECT_EQ(vips_image_write_to_file(picture.image(), (sources.dir / "pic.tif").c_str(), nullptr), 0);
    QelVImage sheet;
    if (fileForm) {
        NRipColorlayoutTransform layout;
        auto xml = transformtest::Xml("<Colorlayout coloID=\"11\" lytID=\"12\" index=\"0\" bodyDir=\"V\"/>");
        layout.SetParent(fixture.manager.get());
        EXPECT_EQ(layout.SetData(xml.get()), 0);
        EXPECT_EQ(layout.Refactor(0, nullptr), 0);
        EXPECT_EQ(layout.Link(transformtest::Rgb(6, 4, 10), sheet), 0);
        // The pixels are read out before returning, while the transform, the job and the folder
        // still exist.
        return transformtest::Bytes(sheet);
    }
    EXPECT_EQ(fixture.Load(), 0);
    EXPECT_EQ(fixture.First()->Link(transformtest::Rgb(6, 4, 10), sheet), 0);
    return transformtest::Bytes(sheet);
}

} // namespace

// The layout is read through its source's descriptor, whose path says
// nothing of where the layout lies: a picture it names relative to its own
// folder is found there all the same, and drawn as the same picture named
// by its absolute path.
TEST_F(ColorLayout, APictureNamedRelativeToTheLayoutsFolderIsDrawn)
{
    for (const bool fileForm : {true, false}) {
        SCOPED_TRACE(fileForm ? "the file form" : "the prepared filter");
        const std::vector<uint8_t> none = SheetOf(colourtest::kCardLayout, fileForm);
        const std::vector<uint8_t> relative = SheetOf(LayoutWithPicture("pic.tif"), fileForm);
        // Another folder with the same picture in it: the absolute name leads there, so this sheet
        // does not depend on how relative names are resolved.
        qeltest::TempDir elsewhere;
        QelVImage picture = transformtest::Rgb(20, 10, 200);
        ASSERT_EQ(vips_image_write_to_file(picture.image(), (elsewhere / "pic.tif").c_str(), nullptr), 0);
        const std::vector<uint8_t> absolute = SheetOf(LayoutWithPicture(elsewhere / "pic.tif"), fileForm);
        // The helper goes on after a failure and could return nothing; two empty results would
        // compare as equal.
        ASSERT_FALSE(none.empty());
        // Proves that the picture is drawn at all. Without it, the next line would also hold if
        // both sheets had left it out.
        EXPECT_TRUE(absolute != none);
        EXPECT_TRUE(relative == absolute);
    }
}

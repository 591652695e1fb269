// The hidden indexed import through the host's import event: the used-colour
// scan, the channels it hands over, its answer and its refusals.
#include "HostFixture.h"
#include "IndexedTestFiles.h"

#include <gtest/gtest.h>

using namespace qelhost;
using namespace qelhost::testing;
using namespace indexedtest;

namespace {

// Plays the import event in the host on files written for the test and compares the new documents
// and the reply with the source picture. import builds the request, one item a path, and unpacks
// the reply's matching list; expectChannels then checks a document against the palette entries the
// picture uses. Documents stay with the host during a test, so the tests note their number before
// an import and look from there. Refusals are checked by their code and by that number staying the
// same.
class IndexedImport : public HostFixture {
protected:
    // Plays the import of the given paths; the answer objects in order.
    int16_t import(const std::vector<std::string>& paths, std::vector<Descriptor>* answers = nullptr)
    {
        ListB items;
        for (const std::string& path : paths)
            items.obj("idxS", Desc().e("Cmd ", "TCmd", "Writ").s("Path", path));
        std::optional<Descriptor> reply;
        const int16_t result = play("Impr", Desc().obj("Usng", "3Idx", Desc().list("idxK", items)), 2, &reply);
        // The answers are appended, never cleared, so a caller passes a fresh vector for each
        // import. Nothing is added when there is no reply.
        if (answers && reply) {
            const ObjectValue* usng = reply->object(code("Usng"));
            // A reply without the expected objects leaves list null and the loop below does not
            // run; the caller then sees too few answers instead of a crash.
            const List* list = usng && usng->descriptor ? usng->descriptor->list(code("idxK")) : nullptr;
            for (size_t i = 0; list && i < list->items.size(); ++i)
                answers->push_back(*std::get<ObjectValue>(list->items[i].value).descriptor);
        }
        return result;
    }

    // Channel k of the document is 0 exactly where the picture has the k-th
    // used entry (ascending), 255 elsewhere.
    static void expectChannels(Document& doc, const Image& image, const std::vector<uint8_t>& used)
    {
        // A failed ASSERT leaves this helper, not the test that called it.
        ASSERT_EQ(doc.mode, ImageMode::Multichannel);
        ASSERT_EQ(doc.width, int32_t(image.width));
        ASSERT_EQ(doc.height, int32_t(image.height));
        // The sizes are compared first, so a surplus or missing channel fails before any pixel is
        // read.
        ASSERT_EQ(doc.alphas.size(), used.size());
        for (size_t k = 0; k < used.size(); ++k) {
            // channelPlane counts from 1 here, while k and the used list count from 0.
            PlanePtr plane = doc.channelPlane(int32_t(k + 1));
            ASSERT_TRUE(plane);
            for (uint32_t y = 0; y < image.height; ++y)
                for (uint32_t x = 0; x < image.width; ++x) {
                    // With used entries 3, 9, 77 and 200, a pixel of index 9 is 0 in the second
                    // channel and 255 in the other three.
                    const uint32_t expected = image.indices[size_t(y) * image.width + x] == used[k] ? 0 : 255;
                    ASSERT_EQ(plane->sample(int32_t(x), int32_t(y)), expected) << "channel " << k << " at " << x << "," << y;
                }
        }
    }
};

} // namespace

TEST_F(IndexedImport, TiffAndPsdBecomeOneChannelPerUsedEntryInAscendingOrder)
{
    // The entries are out of order and 3 comes twice, so the scan has to sort them and merge the
    // duplicate: five bands, four channels.
    const Image image = Bands(23, 9, {200, 3, 77, 3, 9});
    const std::vector<uint8_t> used = {3, 9, 77, 200};
    ASSERT_TRUE(WriteTiff(dir() / "bands.tif", image));
    const std::string psd = dir().write("bands.psd", PsdBytes(image, true, ResolutionResource(150, 150)));
    for (const std::string& path : {dir() / "bands.tif", psd}) {
        SCOPED_TRACE(path);
        const size_t first = host().documents().size();
        std::vector<Descriptor> answers;
        ASSERT_EQ(import({path}, &answers), 0);
        ASSERT_EQ(host().documents().size(), first + 1);
        Document& doc = *host().documents()[first];
        EXPECT_EQ(doc.title, "bands");
        expectChannels(doc, image, used);
        ASSERT_EQ(answers.size(), 1u);
        std::string red, green, blue;
        for (uint8_t entry : used) {
            // Chosen before red grows, so the first entry gets no comma and one test serves all
            // three lists, which grow together.
            const char* comma = red.empty() ? "" : ",";
            red += comma + std::to_string(image.red[entry]);
            green += comma + std::to_string(image.green[entry]);
            blue += comma + std::to_string(image.blue[entry]);
        }
        EXPECT_EQ(*answers[0].text(code("RLUT")), red);
        EXPECT_EQ(*answers[0].text(code("GLUT")), green);
        EXPECT_EQ(*answers[0].text(code("BLUT")), blue);
    }
}

TEST_F(IndexedImport, TwoRequestItemsMakeTwoDocumentsAndTwoAnswersOldestFirst)
{
    for (bool finalize : {true, false}) {
        SCOPED_TRACE(finalize ? "finalized" : "answered at the finish");
        // Set before the import. Both settings must give the same documents and the same answers.
        host().config().canFinalize = finalize;
        // The pictures differ in size and in entries, so documents or answers in the wrong order
        // would fail.
        const Image one = Bands(4, 3, {1, 2}), two = Bands(5, 2, {7, 8, 9});
        ASSERT_TRUE(WriteTiff(dir() / "one.tif", one));
        const std::string second = dir().write("two.psd", PsdBytes(two, false, ResolutionResource(72, 72)));
        // Counted anew in each pass, because the first pass has already added documents.
        const size_t first = host().documents().size();
        std::vector<Descriptor> answers;
        ASSERT_EQ(import({dir() / "one.tif", second}, &answers), 0);
        ASSERT_EQ(host().documents().size(), first + 2);
        expectChannels(*host().documents()[first], one, {1, 2});
        expectChannels(*host().documents()[first + 1], two, {7, 8, 9});
        ASSERT_EQ(answers.size(), 2u);
        EXPECT_EQ(*answers[0].text(code("RLUT")), "1,2");
        EXPECT_EQ(*answers[1].text(code("RLUT")), "7,8,9");
    }
}

TEST_F(IndexedImport, FiftySixColoursAreTakenAndFiftySevenRefusedBeforeAnyChannel)
{
    std::vector<uint8_t> entries;
    // The largest entry is 56 x 4 = 224, so all 57 fit a byte and stay distinct.
    for (int i = 0; i < 57; ++i)
        entries.push_back(uint8_t(i * 4));
    const Image many = Bands(57, 2, entries);
    // Drops that last entry, which leaves exactly the 56 that are accepted.
    entries.pop_back();
    const Image enough = Bands(56, 2, entries);
    ASSERT_TRUE(WriteTiff(dir() / "many.tif", many));
    ASSERT_TRUE(WriteTiff(dir() / "enough.tif", enough));
    const size_t before = host().documents().size();
    EXPECT_EQ(import({dir() / "many.tif"}), -30005);
    // The refusal must leave no half-made document behind.
    EXPECT_EQ(host().documents().size(), before);
    ASSERT_EQ(import({dir() / "enough.tif"}), 0);
    EXPECT_EQ(host().documents().back()->alphas.size(), 56u);
}

TEST_F(IndexedImport, RefusesWhatItCannotImportWithItsCodes)
{
    // A JPEG, a grey TIFF, a 4-bit palette, an image wider than the host's
    // 16-bit size, a PSD without its resolution.
    const std::string jpeg = dir().write("photo.jpg", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11));
    // Written with libtiff directly. It has 8 bits, one sample and a resolution like an accepted
    // file, so the grey photometric is what gets it refused.
    TIFF* grey = TIFFOpen((dir() / "grey.tif").c_str(), "w");
    ASSERT_TRUE(grey);
    TIFFSetField(grey, TIFFTAG_IMAGEWIDTH, 2u);
    TIFFSetField(grey, TIFFTAG_IMAGELENGTH, 1u);
    TIFFSetField(grey, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(grey, TIFFTAG_SAMPLESPERPIXEL, uint16_t(1));
    TIFFSetField(grey, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(grey, TIFFTAG_XRESOLUTION, 72.0f);
    TIFFSetField(grey, TIFFTAG_YRESOLUTION, 72.0f);
    uint8_t row[2] = {1, 2};
    TIFFWriteScanline(grey, row, 0, 0);
    // Closing writes the TIFF directory; until then the import would not find a complete file.
    TIFFClose(grey);
    TiffOptions four;
    four.depth = 4;
    ASSERT_TRUE(WriteTiff(dir() / "four.tif", Bands(4, 2, {1, 2}), four));
    TiffOptions wide;
    wide.rowsPerStrip = 1;
    // 32768 is one more than a signed 16-bit size can hold; a single row keeps the file small.
    ASSERT_TRUE(WriteTiff(dir() / "wide.tif", Bands(32768, 1, {1, 2}), wide));
    const std::string noRes = dir().write("nores.psd", PsdBytes(Bands(3, 3, {1}), true, ResourceBlock(1006, "ab")));

    struct Case {
        const char* what;
        std::string path;
        // The two -1 cases carry the code that the readers' own ReadPrepare gives for such files;
        // the grey and the wide file share -30001.
        int16_t code;
    } cases[] = {{"jpeg", jpeg, -30000},
                 {"missing", dir() / "missing.tif", -43},
                 {"grey", dir() / "grey.tif", -30001},
                 {"4-bit palette", dir() / "four.tif", -1},
                 {"wider than 32767", dir() / "wide.tif", -30001},
                 {"no resolution", noRes, -1}};
    const size_t before = host().documents().size();
    for (const Case& c : cases)
        EXPECT_EQ(import({c.path}), c.code) << c.what;
    // Checked once after all the refusals, so a document left by any of them shows here.
    EXPECT_EQ(host().documents().size(), before);
    // After the refusals the next import works as ever.
    ASSERT_TRUE(WriteTiff(dir() / "fine.tif", Bands(3, 3, {4, 5})));
    EXPECT_EQ(import({dir() / "fine.tif"}), 0);
}

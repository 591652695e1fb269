/*
 * Reads properties of documents from a test host and checks the values, the text buffers and the
 * cached document index. Sizes are read in points and converted to whole pixels, and texts come
 * back with a leading UTF-8 mark that takes three bytes of the caller's buffer. The index of the
 * last selected document is kept in a global, sPSCurrDocIndex, which lets a repeated selection
 * skip the host. The journal shows which questions were really asked, and the last test fails the
 * host's calls one by one.
 */
#include "FailEachCall.h"
#include "HostFixture.h"
#include "PSDocumentInfo.h"

#include <cstring>
#include <string>

namespace {

using namespace qelhost;
using namespace qelhost::testing;

class DocumentInfo : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        // The index is global and would carry over from one test to the next. A leftover 1 would
        // make the first PSSelectDocumentByIndex(1) skip the host; -1 equals no index, as
        // documents count from 1.
        sPSCurrDocIndex = -1;
    }
};

TEST_F(DocumentInfo, TheInventoryOfTheTargetDocument)
{
    Document& doc = rgbDocument(4167, 1250, 300, "Print");
    doc.dirty = true;
    TDocumentInfo info;
    // Filled with a pattern instead of zeros, so a field the call forgets to write cannot pass for
    // a valid 0, such as layerCount or pathCount.
    std::memset(&info, 0xAB, sizeof info);
    ASSERT_EQ(PSGetDocumentInfo(&info), 0);
    EXPECT_EQ(info.documentID, int32_t(doc.id));
    EXPECT_EQ(info.resolution, 300);
    // Read as points (4167 x 72 / 300) and brought back to whole pixels.
    EXPECT_EQ(info.width, 4167);
    EXPECT_EQ(info.height, 1250);
    EXPECT_EQ(info.mode, FourCC("RGBC"));
    EXPECT_EQ(info.depth, 8);
    EXPECT_EQ(info.channelCount, 3);
    EXPECT_EQ(info.layerCount, 0);
    EXPECT_EQ(info.pathCount, 0);
    EXPECT_EQ(info.isDirty, 1);
    EXPECT_EQ(info.hasBackground, 1);
    char title[32];
    ASSERT_EQ(PSGetDocumentTitle(title, sizeof title), 0);
    EXPECT_STREQ(title, "\xEF\xBB\xBFPrint");
}

TEST_F(DocumentInfo, SizesRoundHalfAwayFromZeroAtTheGivenResolution)
{
    rgbDocument(1000, 720, 72);
    // The document measures 1000 x 720 points. At 300 per inch that is 1000 x 300 / 72 = 4166.67,
    // rounded to 4167, and at 1 per inch 13.89 becomes 14.
    struct Case {
        double resolution, width, height;
    } const cases[] = {{72, 1000, 720}, {300, 4167, 3000}, {100, 1389, 1000}, {1, 14, 10}};
    for (const Case& c : cases) {
        double w = 0, h = 0;
        ASSERT_EQ(PSGetDocumentWidth(c.resolution, &w), 0);
        ASSERT_EQ(PSGetDocumentHeight(c.resolution, &h), 0);
        EXPECT_EQ(w, c.width) << c.resolution;
        EXPECT_EQ(h, c.height) << c.resolution;
    }
}

TEST_F(DocumentInfo, ADocumentWithoutABackgroundLayer)
{
    // The last argument makes a document with an ordinary layer in place of a background. That
    // layer is counted, whereas a lone background gives a layerCount of 0.
    host().newDocument("Clear", ImageMode::RGB, 8, 10, 10, 72, true);
    TDocumentInfo info{};
    ASSERT_EQ(PSGetDocumentInfo(&info), 0);
    EXPECT_EQ(info.hasBackground, 0);
    EXPECT_EQ(info.layerCount, 1);
}

TEST_F(DocumentInfo, TheFullPathOfASavedDocumentAndOfANewOne)
{
    Document& doc = rgbDocument(10, 10);
    char path[256];
    std::strcpy(path, "old");
    // Never saved: the reply lacks 'FilR'; the buffer holds the empty text.
    EXPECT_NE(PSGetDocumentFullPath(path, sizeof path), 0);
    // The old text is gone even though the call failed, so a caller that ignores the error does
    // not read a stale path.
    EXPECT_STREQ(path, "");
    doc.path = "/designs/print.psd";
    ASSERT_EQ(PSGetDocumentFullPath(path, sizeof path), 0);
    EXPECT_STREQ(path, "\xEF\xBB\xBF/designs/print.psd");
    // A size with no room for the mark and the NUL is refused untouched.
    char small[3] = {'a', 'b', 0};
    // The mark takes three bytes and the NUL one, so four is the least size. Here the size is
    // refused before anything is written, unlike the failure above, which empties the buffer.
    EXPECT_EQ(PSGetDocumentFullPath(small, sizeof small), kPSErrText);
    EXPECT_STREQ(small, "ab");
}

TEST_F(DocumentInfo, SearchesByTitleAndByIdentifier)
{
    rgbDocument(10, 10, 72, "First");
    Document& second = rgbDocument(10, 10, 72, "Gr\xC3\xBCn");
    rgbDocument(10, 10, 72, "Third");
    EXPECT_EQ(PSCountDocuments(), 3);
    // Indexes count from 1, so the second document answers 2; -1 stands for not found.
    EXPECT_EQ(PSGetDocumentIndexByName("\xEF\xBB\xBFGr\xC3\xBCn"), 2);
    EXPECT_EQ(PSGetDocumentIndexByName("Third"), 3);
    EXPECT_EQ(PSGetDocumentIndexByID(int32_t(second.id)), 2);
    EXPECT_EQ(PSGetDocumentIndexByID(9999), -1);
    // A title no document has: asks one index past the last document.
    const size_t mark = host().journal().mark();
    // The comparison respects case. The search has no count to go by and ends when the host
    // refuses index 4, the first past the three documents.
    EXPECT_EQ(PSGetDocumentIndexByName("third"), -1);
    EXPECT_NE(journalSince(mark).find("index('Dcmn',4)"), std::string::npos);
    EXPECT_EQ(journalSince(mark).find("index('Dcmn',5)"), std::string::npos);
}

TEST_F(DocumentInfo, TheCachedIndexSkipsARepeatedSelection)
{
    rgbDocument(10, 10, 72, "First");
    rgbDocument(10, 10, 72, "Second");
    ASSERT_EQ(PSSelectDocumentByIndex(1), 0);
    EXPECT_EQ(sPSCurrDocIndex, 1);
    char title[32];
    ASSERT_EQ(PSGetDocumentTitle(title, sizeof title), 0);
    EXPECT_STREQ(title, "\xEF\xBB\xBF" "First");
    size_t mark = host().journal().mark();
    EXPECT_EQ(PSSelectDocumentByIndex(1), 0);
    // An empty journal: the host was not called at all.
    EXPECT_EQ(journalSince(mark), "");
    // An index no document has, so the same selection has to reach the host again.
    sPSCurrDocIndex = 0;
    mark = host().journal().mark();
    EXPECT_EQ(PSSelectDocumentByIndex(1), 0);
    EXPECT_NE(journalSince(mark).find("play 0 plug-in 'slct' 2 {'null': ref[index('Dcmn',1)]}"), std::string::npos);
    // A failed selection keeps the cache.
    EXPECT_NE(PSSelectDocumentByIndex(7), 0);
    // Document 1 is still the selected one, so the cache must keep saying so; storing 7 would make
    // a later selection of 7 skip the host.
    EXPECT_EQ(sPSCurrDocIndex, 1);
}

TEST_F(DocumentInfo, TitlesBecomeFileNames)
{
    // 66 letters and a four-byte extension. Cut to 63 letters with the extension put back, the
    // name has 67 bytes. The mark is not counted in the 63.
    const std::string seventy = std::string(66, 'a') + ".psd";
    struct Case {
        std::string in;
        bool drop;
        std::string out;
    } const cases[] = {
        {"\xEF\xBB\xBFRed: 1/2?.tif", false, "\xEF\xBB\xBFRed_ 1_2_.tif"},
        {"\xEF\xBB\xBFRed.tif", true, "\xEF\xBB\xBFRed"},
        // 70 bytes: the base is the first 63 bytes, the extension put back.
        {"\xEF\xBB\xBF" + seventy, false, "\xEF\xBB\xBF" + seventy.substr(0, 63) + ".psd"},
        {"\xEF\xBB\xBF" + seventy, true, "\xEF\xBB\xBF" + seventy.substr(0, 63)},
    };
    for (const Case& c : cases) {
        char buffer[128] = {};
        // The name is edited in place, so the buffer is both input and output.
        std::strcpy(buffer, c.in.c_str());
        ASSERT_EQ(PSValidDocumentName(buffer, sizeof buffer, c.drop), 0) << c.in;
        EXPECT_EQ(std::string(buffer), c.out) << c.in;
    }
    // A result that does not fit the buffer is refused and the buffer kept.
    char small[12] = "\xEF\xBB\xBF" "abc.tif";
    // The name needs no change, but mark, text and NUL take 3 + 7 + 1 = 11 bytes and the stated
    // size is 10. The size passed counts, not the 12 bytes the array really has.
    EXPECT_EQ(PSValidDocumentName(small, 10, false), kPSErrText);
    EXPECT_STREQ(small, "\xEF\xBB\xBF" "abc.tif");
}

TEST_F(DocumentInfo, AFailureAtEachHostCallLeavesNothingBehind)
{
    rgbDocument(10, 10);
    failEachHostCall(
        host(),
        [&] {
            // A fresh record for each run, so values from an earlier run cannot hide a failure.
            TDocumentInfo info{};
            const int32_t err = PSGetDocumentInfo(&info);
            return err;
        },
        false);
}

} // namespace

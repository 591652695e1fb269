// End to end through the headless host program: an 8-bit indexed TIFF and
// an indexed PSD imported through the hidden import's event become
// multichannel documents whose channels are the masks of their palette
// indices.
#include "DescBuilder.h"
#include "Descriptor.h"
#include "HostScriptRun.h"
#include "IndexedTestFiles.h"
#include "PeerProgram.h"
#include "TempDir.h"
#include "io/DocumentIO.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace qelhost;
using namespace qelhost::testing;
using namespace indexedtest;

namespace {

// Runs the host program on a script that imports `path` and saves the new document.
std::unique_ptr<Document> importThroughTheHost(const qeltest::TempDir& dir, const std::string& path)
{
    const Descriptor request =
        Desc().obj("Usng", "3Idx",
                   Desc().list("idxK", ListB().obj("idxS", Desc().e("Cmd ", "TCmd", "Writ").s("Path", path))));
    const std::string out = dir / "out.qhd";
    std::ofstream(dir / "run.qhs") << "plugins " << QEL_INDEXED_IMPORT_PLUGINS << "\n"
                                   << "play 'Impr' silent " << toText(request) << "\n"
                                   << "expect result 0\n"
                                   << "save " << qeltest::ScriptWord(out) << "\n";
    const auto run = qeltest::RunProgram({QEL_HOST_PROGRAM, dir / "run.qhs"});
    EXPECT_TRUE(run.ok()) << run.err << run.out;
    return run.ok() ? openQhd(out) : nullptr;
}

} // namespace

TEST(IndexedImportEndToEnd, TiffAndPsdBecomeTheMasksOfTheirPaletteIndices)
{
    qeltest::TempDir dir;
    Image image = Bands(40, 30, {17, 3, 200, 64});
    // A block of one colour, so that the masks are not mere stripes.
    for (uint32_t y = 5; y < 15; ++y)
        for (uint32_t x = 10; x < 25; ++x)
            image.indices[size_t(y) * 40 + x] = 64;
    const std::vector<uint8_t> used = {3, 17, 64, 200};
    TiffOptions lzw;
    lzw.compression = COMPRESSION_LZW;
    ASSERT_TRUE(WriteTiff(dir / "design.tif", image, lzw));
    const std::string psd = dir.write("design.psd", PsdBytes(image, true, ResolutionResource(200, 200)));
    for (const std::string& path : {dir / "design.tif", psd}) {
        SCOPED_TRACE(path);
        const std::unique_ptr<Document> doc = importThroughTheHost(dir, path);
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->mode, ImageMode::Multichannel);
        EXPECT_EQ(doc->title, "design");
        ASSERT_EQ(doc->alphas.size(), used.size());
        for (size_t k = 0; k < used.size(); ++k) {
            const Plane& plane = *doc->alphas[k].plane;
            ASSERT_EQ(plane.width, 40);
            ASSERT_EQ(plane.height, 30);
            for (uint32_t y = 0; y < 30; ++y)
                for (uint32_t x = 0; x < 40; ++x)
                    ASSERT_EQ(plane.sample(int32_t(x), int32_t(y)),
                              image.indices[size_t(y) * 40 + x] == used[k] ? 0u : 255u)
                        << "channel " << k << " at " << x << "," << y;
        }
    }
}

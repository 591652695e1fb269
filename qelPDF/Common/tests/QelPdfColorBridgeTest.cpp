// The bridge to a caller's colour library over the kit's synthetic page:
// the requests a recording library receives, their records, and the pixels
// its answers make.

#include "CDocRIP.h"
#include "PdfFixtures.h"
#include "SessionProgram.h"
#include "QelPdfColorLib.h"
#include "TempDir.h"
#include "qelPDF.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The records are packed, so a double sits at 518 and a 64-bit address at 4. Copying the bytes
// reads them at any offset, where a cast pointer would be misaligned and undefined.
template <typename T> T at(const uint8_t* record, size_t offset)
{
    T v;
    std::memcpy(&v, record + offset, sizeof(T));
    return v;
}

// A colour library of two output inks, "Ink A" and "Ink B": the first takes
// cyan, the second magenta; the spot's answer depends on the case.
struct TLibrary {
    // Chooses what request 103 answers: Values gives 0.25 and 0.5, Sampled gives the tint itself
    // and raises a flag, None gives -1 for the first ink, and Refused returns 1 with nothing
    // written.
    enum class ESpot { Values, Sampled, None, Refused } spot = ESpot::Values;
    // The value 0 refuses nothing, as the requests handled start at 100.
    int32_t refuse = 0; // a request the library refuses
    std::vector<int32_t> requests;
    std::vector<std::vector<uint8_t>> prepared; // 101 records
    std::vector<uint8_t> separation;            // the first 103 block
    std::vector<int32_t> converted;             // pixel counts of 102
    bool releasedWithBuffer = false;

    // Static, so its address serves as the plain function pointer that registration takes; data
    // brings the object back. A request is noted before the refusal is looked at, so a refused one
    // still shows in the list.
    static int32_t call(int32_t request, void* buffer, void* data)
    {
        auto& l = *static_cast<TLibrary*>(data);
        auto* b = static_cast<uint8_t*>(buffer);
        l.requests.push_back(request);
        if (request == l.refuse)
            return -1;
        switch (request) {
        // The answer is three 32-bit numbers, then the ink names from offset 16 in steps of 266,
        // which puts "Ink B" at 282. The 2 is the ink count, for which the renderer reports 3
        // components.
        case 100: {
            const int32_t head[3] = {6, 2, 8};
            std::memcpy(b, head, sizeof(head));
            std::strcpy(reinterpret_cast<char*>(b + 16), "Ink A");
            std::strcpy(reinterpret_cast<char*>(b + 16 + 266), "Ink B");
            return 0;
        }
        // The block is the caller's, so it is copied for the checks after the call, up to the end
        // of the 32-bit field at 18082.
        case 101:
            l.prepared.emplace_back(b, b + 18086);
            return 0;
        // The record packs a pixel count at 0, the source address at 4 and the target address at
        // 12. Four bytes a pixel come in and two go out: 10 20 30 40 becomes 10 20, yellow and
        // black being dropped.
        case 102: {
            const int32_t n = at<int32_t>(b, 0);
            const auto* src = reinterpret_cast<const uint8_t*>(at<uint64_t>(b, 4));
            auto* dst = reinterpret_cast<uint8_t*>(at<uint64_t>(b, 12));
            for (int32_t i = 0; i < n; i++)
                dst[i * 2] = src[i * 4], dst[i * 2 + 1] = src[i * 4 + 1];
            l.converted.push_back(n);
            return 0;
        }
        // The tint arrives at 774, the ink values go back from 778 and the flag at 1034. For a
        // tint of 1.0, Values writes 0.25 0.5, Sampled 1.0 0.0 and None -1.0 0.5.
        case 103: {
            if (l.separation.empty())
                l.separation.assign(b, b + 19120);
            if (l.spot == ESpot::Refused)
                return 1;
            const float tint = at<float>(b, 774);
            const float values[2] = {l.spot == ESpot::None      ? -1.0f
                                     : l.spot == ESpot::Sampled ? tint
                                                                : 0.25f,
                                     l.spot == ESpot::Sampled ? 0.0f : 0.5f};
            std::memcpy(b + 778, values, sizeof(values));
            const int32_t sample = l.spot == ESpot::Sampled;
            std::memcpy(b + 1034, &sample, 4);
            return 0;
        }
        case 104:
            // Keeps a true from an earlier release, since one rendering sends several 104
            // requests.
            l.releasedWithBuffer = l.releasedWithBuffer || buffer != nullptr;
            return 0;
        default:
            return -1;
        }
    }
};

// The members are built in order and lean on each other: the folder before the TMPDIR that names
// it, and lib before the registration that takes its address. A test resets lib by assignment,
// which keeps that address good for the token.
class ColourBridge : public ::testing::Test {
protected:
    void SetUp() override { CDocRIP_UseSyntheticPages(true); }
    void TearDown() override
    {
        // The switch isn't tied to this object, so it must be turned off here or it would carry
        // over to later tests.
        CDocRIP_UseSyntheticPages(false);
        qelPDFColorLib_Unregister(token);
    }

    qeltest::TempDir dir;
    qeltest::ScopedEnv tmp{"TMPDIR", dir.path().string()};
    std::string pdf = dir.write("page.pdf", pdffixture::ThreeRectangles());
    TLibrary lib;
    uint64_t token = qelPDFColorLib_Register(TLibrary::call, &lib);

    // The whole 298 x 420 page in one request; the result of getRect.
    int32_t render(std::vector<uint8_t>& pixels, int32_t* components = nullptr, const std::string& more = "")
    {
        // 1 MB holds 1172 rows of 298 pixels at 3 bytes, more than the page's 420, so one band
        // covers the whole request.
        const std::string settings =
            "<RenderPdfSettings><MaxBandMemory>1</MaxBandMemory><QelColorLib token='" +
            std::to_string(token) + "'/>" + more + "</RenderPdfSettings>";
        void* r = qelPDF_createRenderer(pdf.c_str(), settings.c_str(), 0);
        EXPECT_NE(r, nullptr);
        int32_t comps = 0;
        // The buffer must follow the renderer's own count: 3 bytes a pixel with the library's two
        // inks, 4 when its description is refused.
        qelPDF_getSizes(r, nullptr, &comps, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        if (components)
            *components = comps;
        pixels.assign(size_t(298) * 420 * comps, 0);
        const int32_t code = qelPDF_getRect(r, 0, 0, 298, 420, pixels.data());
        // Closed before returning, so that the releases this causes are already in lib.requests
        // when a test compares them.
        qelPDF_closeRenderer(&r);
        return code;
    }
};

} // namespace

TEST_F(ColourBridge, SendsItsRecordsAndMakesTheLibrarysPixels)
{
    struct Case {
        TLibrary::ESpot spot;
        // 257 is 1 + 256: a first request, then the 256 byte levels that the expected Sampled
        // pixel below rounds its tint to.
        size_t separations; // 103 requests
    };
    for (const Case& c : {Case{TLibrary::ESpot::Values, 1}, Case{TLibrary::ESpot::Sampled, 257},
                          Case{TLibrary::ESpot::None, 1}, Case{TLibrary::ESpot::Refused, 1}}) {
        lib = TLibrary();
        lib.spot = c.spot;
        std::vector<uint8_t> px;
        int32_t comps = 0;
        ASSERT_EQ(render(px, &comps), 0);
        ASSERT_EQ(comps, 3);

        // Creation asks for the model and releases; the band thread asks
        // again, installs the bridge (which tries Gray input), prepares the
        // CMYK the page is drawn in, asks for the spot and converts the band
        // at once; closing releases, and so does the bridge when the thread
        // ends, both without a buffer.
        std::vector<int32_t> expected = {100, 104, 100, 100, 101, 101};
        expected.insert(expected.end(), c.separations, 103);
        expected.insert(expected.end(), {102, 104, 104});
        EXPECT_EQ(lib.requests, expected);
        EXPECT_FALSE(lib.releasedWithBuffer);
        EXPECT_EQ(lib.converted, (std::vector<int32_t>{298 * 420}));

        ASSERT_EQ(lib.prepared.size(), 2u);
        const uint8_t* gray = lib.prepared[0].data();
        EXPECT_EQ(std::vector<int32_t>({at<int32_t>(gray, 0), at<int32_t>(gray, 4), at<int32_t>(gray, 8),
                                        at<int32_t>(gray, 18082)}),
                  std::vector<int32_t>({2, 1, 8, 3}));
        EXPECT_STREQ(reinterpret_cast<const char*>(gray + 16), "Gray");
        const uint8_t* cmyk = lib.prepared[1].data();
        EXPECT_EQ(std::vector<int32_t>({at<int32_t>(cmyk, 0), at<int32_t>(cmyk, 4), at<int32_t>(cmyk, 8),
                                        at<int32_t>(cmyk, 18082)}),
                  std::vector<int32_t>({4, 4, 8, 3}));
        const char* names[4] = {"Cyan", "Magenta", "Yellow", "Black"};
        for (int i = 0; i < 4; i++) {
            const uint8_t* entry = cmyk + 16 + i * 266;
            EXPECT_STREQ(reinterpret_cast<const char*>(entry), names[i]);
            EXPECT_EQ(at<int32_t>(entry, 258), 2);
            // Cyan, Magenta and Yellow carry 1, 2 and 3, while Black, the fourth entry, carries 0.
            EXPECT_EQ(at<int32_t>(entry, 262), i < 3 ? i + 1 : 0);
        }
        const uint8_t* sep = lib.separation.data();
        EXPECT_STREQ(reinterpret_cast<const char*>(sep), "Orange");
        EXPECT_EQ(at<int32_t>(sep, 514), 4);
        // The alternate colour starts at 518 in steps of 8 bytes; the Refused case below folds the
        // spot with these same four values.
        EXPECT_EQ(std::vector<double>({at<double>(sep, 518), at<double>(sep, 526), at<double>(sep, 534),
                                       at<double>(sep, 542)}),
                  std::vector<double>({0, 0.5, 1, 0}));
        // The first request asks for the full tint. The copy was taken before the library wrote
        // its answer into the block.
        EXPECT_EQ(at<float>(sep, 774), 1.0f);

        // The kit's synthetic page holds C, M, Y, K and the Orange plane.
        for (int y : {0, 37, 419})
            for (int x : {0, 101, 297}) {
                const double s[5] = {double(SyntheticSample(x, y, 0, 8)), double(SyntheticSample(x, y, 1, 8)),
                                     double(SyntheticSample(x, y, 2, 8)), double(SyntheticSample(x, y, 3, 8)),
                                     double(SyntheticSample(x, y, 4, 8))};
                // The sums start from cyan and magenta alone, because the library's conversion
                // drops the other two inks. Doubles keep them unclipped until the comparison.
                double a = s[0], b = s[1];
                switch (c.spot) {
                case TLibrary::ESpot::Values:
                    // The fixed ink values are scaled by the spot: a sample of 102 is a tint of
                    // 0.4 and adds 25.5 to Ink A and 51 to Ink B.
                    a += s[4] / 255 * 0.25 * 255, b += s[4] / 255 * 0.5 * 255;
                    break;
                case TLibrary::ESpot::Sampled:
                    // The tint passes as a float through one of 256 levels and goes to Ink A in
                    // full, so a sample of 102 adds about 102; Ink B gets nothing.
                    a += double(float(std::lround(s[4] / 255 * 255)) / 255.0f) * 255;
                    break;
                // A first value of -1 leaves the spot out of both inks, although the second value
                // is 0.5.
                case TLibrary::ESpot::None:
                    break;
                case TLibrary::ESpot::Refused: // folded by its alternate, 0 .5 1 0
                    // The fold lands in the CMYK bytes before the library converts them, hence the
                    // earlier rounding: magenta 40 with a spot of 101 gives 90.5, stored as 91.
                    // The cyan share is 0, so Ink A stays as it was.
                    b = std::lround(std::min(255.0, b + s[4] * 0.5));
                    break;
                }
                const uint8_t* p = &px[size_t((y * 298 + x) * 3)];
                EXPECT_EQ(std::vector<int>({p[0], p[1], p[2]}),
                          std::vector<int>({int(std::lround(std::min(255.0, a))),
                                            int(std::lround(std::min(255.0, b))), 255}))
                    << int(c.spot) << " at " << x << "," << y;
            }
    }
}

TEST_F(ColourBridge, RefusalsLeaveTheInterpreterOrFailTheBand)
{
    // No output description: the settings' model stands and no bridge is
    // installed, so only closing releases.
    lib.refuse = 100;
    std::vector<uint8_t> px;
    int32_t comps = 0;
    ASSERT_EQ(render(px, &comps), 0);
    EXPECT_EQ(comps, 4);
    // Creation releases even though its 100 was refused. The band thread then asks twice more, and
    // no 101 to 103 follows.
    EXPECT_EQ(lib.requests, (std::vector<int32_t>{100, 104, 100, 100, 104}));
    // Pixel 7,5 starts at byte 5988 of the buffer; its second component is the sample unconverted.
    EXPECT_EQ(px[size_t((5 * 298 + 7) * 4 + 1)], SyntheticSample(7, 5, 1, 8));

    // A refused input description or conversion fails the band.
    for (int32_t refused : {101, 102}) {
        lib = TLibrary();
        lib.refuse = refused;
        ::testing::internal::CaptureStdout();
        // The refusal shows in the result of getRect, not at creation: render still expects a
        // renderer.
        EXPECT_NE(render(px), 0) << refused;
        // Ends the capture before the check, so that a failure message reaches the console.
        const std::string report = ::testing::internal::GetCapturedStdout();
        EXPECT_NE(report.find("Failure error from qel"), std::string::npos) << report;
    }
}

TEST_F(ColourBridge, SpotValuesOfTheSettingsComeBeforeTheLibrary)
{
    // If the library were asked after all, its refusal would fold the spot by the alternate colour
    // and Ink A would lose its share.
    lib.spot = TLibrary::ESpot::Refused;
    std::vector<uint8_t> px;
    ASSERT_EQ(render(px, nullptr, "<SpotColor>(0.25 0.5)\"Orange\"</SpotColor>"), 0);
    EXPECT_EQ(std::count(lib.requests.begin(), lib.requests.end(), 103), 0);
    const double spot = SyntheticSample(101, 37, 4, 8), c = SyntheticSample(101, 37, 0, 8),
                 m = SyntheticSample(101, 37, 1, 8);
    const uint8_t* p = &px[size_t((37 * 298 + 101) * 3)];
    // The same sums as the library's own Values answer, now from the settings: a spot sample of
    // 102 adds 25.5 here and 51 below.
    EXPECT_EQ(p[0], std::lround(std::min(255.0, c + spot / 255 * 0.25 * 255)));
    EXPECT_EQ(p[1], std::lround(std::min(255.0, m + spot / 255 * 0.5 * 255)));
}

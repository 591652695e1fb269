// The repeat detection over a document's pixels on the host stand-in: the
// four edge lines read from the merged image in order, and every failure of
// the host a -108 with everything released.
#include "HostFixture.h"

#include "CNewDataController.h"
#include "CPILayerView.h"
#include "ExecuteRapportDetection.h"

#include <cstring>
#include <new>
#include <regex>
#include <string>
#include <vector>

namespace qelhost::testing {
namespace {

class RapportDetection : public HostFixture {
protected:
    PSChannelPortsSuite1* suite() { return const_cast<PSChannelPortsSuite1*>(ports()); }

    // An RGB document whose last column is its first column moved down by
    // half the height; first and last row alike.
    Document& halfDropDocument()
    {
        Document& doc = rgbDocument(kWidth, kHeight);
        for (int c = 0; c < 3; ++c)
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    uint32_t v = uint32_t(x * 10 + c);
                    if (x == 0)
                        v = uint32_t(y * 20 + c);
                    if (x == kWidth - 1)
                        v = uint32_t(((y + kHeight - kHeight / 2) % kHeight) * 20 + c);
                    doc.layers[0].planes[size_t(c)]->setSample(x, y, v);
                }
        return doc;
    }
    // The map of the document as the plug-ins hold it: the target layer's
    // sets and the merged ones.
    static qelTypes::TChannelMap documentMap()
    {
        qelTypes::TChannelMap map{};
        map.mode = 3;
        map.composite = 7;
        map.transparency = 1;
        map.groups[0] = 1;
        map.groups[1] = 7;
        return map;
    }
    std::vector<std::string> reads(size_t mark)
    {
        std::vector<std::string> out;
        const std::vector<std::string> lines = host().journal().entries();
        for (size_t k = mark; k < lines.size(); ++k)
            if (lines[k].rfind("play ", 0) == 0 && lines[k].find("'Read'") != std::string::npos)
                out.push_back(lines[k]);
        return out;
    }
    static constexpr int kWidth = 8, kHeight = 10;
    CNewDataController memory;
};

TEST_F(RapportDetection, ReadsTheFourEdgesOfTheMergedImageAndFindsTheDrop)
{
    halfDropDocument();
    qelTypes::TVRapportInfo r{};
    double score = -1;
    const size_t mark = host().journal().mark();
    ASSERT_EQ(ExecuteRapportDetection(&r, &score, kWidth, kHeight, 1000, documentMap(), 3, 8, suite(), &memory), 0);
    EXPECT_EQ(r.horizontal, 0);
    EXPECT_EQ(r.dropNumerator, 1);
    EXPECT_EQ(r.dropDenominator, 2);
    EXPECT_EQ(r.rapportRect.bottom, kHeight);
    EXPECT_EQ(r.finalRect.right, 3 * kWidth);
    EXPECT_GT(score, 0.5);

    const std::vector<std::string> plays = reads(mark);
    ASSERT_EQ(plays.size(), 4u);
    const char* edges[] = {"'Top ': 0; 'Left': 0; 'Btom': 10; 'Rght': 1", "'Top ': 0; 'Left': 0; 'Btom': 1; 'Rght': 8",
                           "'Top ': 0; 'Left': 7; 'Btom': 10; 'Rght': 8", "'Top ': 9; 'Left': 0; 'Btom': 10; 'Rght': 8"};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(plays[i]);
        EXPECT_NE(plays[i].find(std::string("'From': object('Rctn'){") + edges[i] + "}"), std::string::npos);
        EXPECT_NE(plays[i].find(std::string("'T   ': object('Rctn'){") + edges[i] + "}"), std::string::npos);
        // The target layer's sets are cleared; the merged ones travel.
        EXPECT_NE(plays[i].find("'CMCm': int64(0); 'CMLM': int64(0); 'CMTr': int64(0); 'CMMC': int64(7)"),
                  std::string::npos);
        EXPECT_NE(plays[i].find("'Rapp': 0.0; 'RapD': 0.0; 'Prgs': 0.0"), std::string::npos);
    }
}

TEST_F(RapportDetection, ALineIsOneBufferOfItsChannelsFromTheLow32Bits)
{
    Document& doc = rgbDocument(5, 4);
    for (int y = 0; y < 4; ++y)
        for (int c = 0; c < 3; ++c)
            doc.layers[0].planes[size_t(c)]->setSample(2, y, uint32_t(c * 50 + y));
    // The 41st alpha channel, which the document has, lies beyond the low 32
    // bits of its mask and is not counted.
    for (int a = 0; a < 41; ++a) {
        AlphaChannel alpha;
        alpha.name = "Alpha " + std::to_string(a);
        alpha.alphaID = doc.nextAlphaId++;
        alpha.colorIndicates = code("MskA");
        alpha.plane = std::make_shared<Plane>(5, 4, 8, uint8_t(200));
        doc.alphas.push_back(alpha);
    }
    qelTypes::TChannelMap map{};
    map.mode = 3;
    map.groups[1] = 7;
    map.extra = uint64_t(1) << 40;
    CPILayerView view(suite(), &memory);
    qelTypes::TImageRect line{};
    ASSERT_EQ(_fillImageRect(&view, qelTypes::VRect{0, 2, 4, 3}, map, 3, 8, suite(), &memory, &line), 0);
    EXPECT_EQ(line.version, 3);
    EXPECT_EQ(line.loPlane, 0);
    EXPECT_EQ(line.hiPlane, 2);
    EXPECT_EQ(line.colBytes, 1);
    EXPECT_EQ(line.rowBytes, 1);
    EXPECT_EQ(line.planeBytes, 4);
    EXPECT_EQ(line.depth, 8);
    EXPECT_EQ(line.planeMap[55], 55);
    ASSERT_NE(line.data, nullptr);
    const auto* bytes = static_cast<const uint8_t*>(line.data);
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < 4; ++y)
            EXPECT_EQ(bytes[c * 4 + y], c * 50 + y) << c << ", " << y;
    std::free(line.data); // the system allocator's buffer
}

TEST_F(RapportDetection, AOnePixelWideDocumentStillDetects)
{
    Document& doc = rgbDocument(1, 6);
    for (int y = 0; y < 6; ++y)
        doc.layers[0].planes[0]->setSample(0, y, uint32_t(y * 30));
    qelTypes::TVRapportInfo r{};
    double score = -1;
    EXPECT_EQ(ExecuteRapportDetection(&r, &score, 1, 6, 1000, documentMap(), 3, 8, suite(), &memory), 0);
    EXPECT_EQ(r.dropDenominator, 1); // first and last column are one line
    EXPECT_GT(score, 0.0);
}

TEST_F(RapportDetection, EveryHostFailureIsOutOfMemoryWithAllReleased)
{
    halfDropDocument();
    qelTypes::TVRapportInfo clean{};
    double cleanScore = -1;
    ASSERT_EQ(ExecuteRapportDetection(&clean, &cleanScore, kWidth, kHeight, 1000, documentMap(), 3, 8, suite(),
                                      &memory),
              0);
    bool sawFailure = false;
    for (uint64_t n = 1; n < 4000; ++n) {
        SCOPED_TRACE(n);
        host().failCall = {n, -25, false};
        qelTypes::TVRapportInfo r{};
        double score = -1;
        const int16_t result =
            ExecuteRapportDetection(&r, &score, kWidth, kHeight, 1000, documentMap(), 3, 8, suite(), &memory);
        const bool fired = host().failCall.fired;
        host().failCall = {};
        if (!fired) {
            EXPECT_EQ(result, 0);
            break;
        }
        sawFailure = true;
        // The channel-pixels plug-in does without what a host may lack (its
        // version, say): such a refusal inside it leaves the detection whole.
        if (result == 0) {
            EXPECT_EQ(std::memcmp(&r, &clean, sizeof r), 0);
            EXPECT_EQ(score, cleanScore);
        } else {
            EXPECT_EQ(result, -108);
        }
    }
    EXPECT_TRUE(sawFailure);
}

// A memory controller that runs out of memory from its n-th block on, as
// the heap does: by raising its exception.
class TRefusingController : public CNewDataController {
public:
    explicit TRefusingController(int n) : _left(n) {}
    char* Alloc(int size) override
    {
        if (--_left <= 0)
            throw std::bad_alloc();
        return CNewDataController::Alloc(size);
    }

private:
    int _left;
};

TEST_F(RapportDetection, AViewThatCannotBeMadeReadsNoPixels)
{
    halfDropDocument();
    int refused = 0;
    for (int n = 1; n < 200; ++n) {
        SCOPED_TRACE(n);
        TRefusingController refusing(n);
        const size_t mark = host().journal().mark();
        qelTypes::TVRapportInfo r{};
        double score = -1;
        int16_t result = 0;
        try {
            result = ExecuteRapportDetection(&r, &score, kWidth, kHeight, 1000, documentMap(), 3, 8, suite(),
                                             &refusing);
        } catch (...) {
            ADD_FAILURE() << "an exception left the detection";
        }
        if (result == 0)
            break;
        EXPECT_EQ(result, -108);
        if (reads(mark).empty())
            ++refused;
    }
    EXPECT_GT(refused, 0); // some refusals came before any pixel was read
}

} // namespace
} // namespace qelhost::testing

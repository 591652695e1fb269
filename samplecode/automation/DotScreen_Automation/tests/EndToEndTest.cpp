// End to end through the headless host program: a four-channel multichannel
// document halftoned by the bundle channel by channel at 53 lines per inch
// and 45 degrees, merged back with its names, kinds and colours; the dots
// are checked by the ink of each block of whole cells against the tone.
#include "Descriptor.h"
#include "Document.h"
#include "HostScriptRun.h"
#include "PeerProgram.h"
#include "TempDir.h"
#include "io/DocumentIO.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

using namespace qelhost;

namespace {

constexpr uint32_t code(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

} // namespace

TEST(DotScreenEndToEnd, FourChannelsScreenedAt53LinesAnd45DegreesKeepTheirNamesAndColours)
{
    qeltest::TempDir dir;
    const double tones[] = {0.25, 0.5, 0.125, 0.75};
    const uint32_t kinds[] = {code("MskA"), code("Spot"), code("SlcA"), code("MskA")};
    Document source;
    source.title = "Design";
    source.mode = ImageMode::Multichannel;
    source.width = 96, source.height = 64, source.depth = 8, source.resolution = 300;
    for (int k = 0; k < 4; ++k) {
        AlphaChannel a = source.newAlphaChannel(
            std::make_shared<Plane>(96, 64, 8, uint8_t(std::lround(255 * (1 - tones[k])))));
        a.name = "Ink " + std::to_string(k + 1);
        a.colorIndicates = kinds[k];
        a.opacity = 60 + 10 * k;
        a.colorClass = code("RGBC");
        a.color = Descriptor();
        a.color.put(code("Rd  "), Item::real(40.0 * k));
        a.color.put(code("Grn "), Item::real(10));
        a.color.put(code("Bl  "), Item::real(200));
        source.alphas.push_back(std::move(a));
    }
    saveQhd(source, dir / "design.qhd");
    const std::string script = std::string("plugins ") + QEL_DOTSCREEN_PLUGINS + "\n" + "open " +
                               qeltest::ScriptWord(dir / "design.qhd") +
                               "\n"
                               "play \"DotScreenAutomation_UniqueString\" silent {'BMRs': 300.0; 'BMMt': "
                               "enum('TpMt','HlfS'); 'HtAp': true; 'HtFr': 53.0; 'HtAn': 45.0; 'HtSh': "
                               "enum('TpSh','Rnd ')}\n"
                               "expect result 0\n"
                               "save " +
                               qeltest::ScriptWord(dir / "out.qhd") + "\n";
    std::ofstream(dir / "run.qhs") << script;
    const auto run = qeltest::RunProgram({QEL_HOST_PROGRAM, dir / "run.qhs"});
    ASSERT_TRUE(run.ok()) << run.err << run.out;

    const std::unique_ptr<Document> made = openQhd(dir / "out.qhd");
    ASSERT_EQ(made->mode, ImageMode::Multichannel);
    ASSERT_EQ(made->alphas.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const AlphaChannel& a = made->alphas[size_t(k)];
        EXPECT_EQ(a.name, "Ink " + std::to_string(k + 1));
        EXPECT_EQ(a.colorIndicates, kinds[k]);
        EXPECT_EQ(a.opacity, 60 + 10 * k);
        EXPECT_DOUBLE_EQ(*a.color.real(code("Rd  ")), 40.0 * k);
        // 300 / 53 pixels a line at 45 degrees: cells of 4 x 4 diagonal
        // pixels, so every 8 x 8 block holds two whole cells.
        const Plane& p = *a.plane;
        ASSERT_EQ(p.width, 96);
        for (int32_t by = 0; by + 8 <= p.height; by += 8)
            for (int32_t bx = 0; bx + 8 <= p.width; bx += 8) {
                double ink = 0;
                for (int32_t y = by; y < by + 8; ++y)
                    for (int32_t x = bx; x < bx + 8; ++x) {
                        ASSERT_TRUE(p.sample(x, y) == 0 || p.sample(x, y) == 255);
                        ink += p.sample(x, y) == 0;
                    }
                ASSERT_NEAR(ink / 64, tones[k], 1.0 / 16) << "block " << bx << "," << by;
            }
    }
}

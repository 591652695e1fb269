// The memory of a page of many sources through qelRipTicket: a page holds
// what its bands need, not something for every source it has passed. Copies
// of the sample design (six channels, LZW, 16 rows a strip), each a source of
// its own, 16 x 12 points, twenty-five to a row, on a 400 x 300 point
// MULTICHANNEL page of the design's six inks at 72 dpi: 600 of them may hold
// at most 64 MB above 50 of them (in the release build; kBoundKiB says the
// instrumented build's bound). Before, the 600 held some 94 MB more: each
// worker kept spare buffers of every source's pipeline it had read until
// the page ended, and each source being read across a band's edge held
// eight of its strips.
#include "PeerProgram.h"
#include "RipTicketRun.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kPerRow = 25;
constexpr double kPlacedWidth = 16, kPlacedHeight = 12;

std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// The ticket placing copies 0 .. count - 1 ("copy-<i>.tif" beside it).
std::string PageOfCopies(int count)
{
    std::string sources, objects;
    for (int i = 0; i < count; ++i) {
        const std::string id = std::to_string(i + 1);
        sources += "<Source Id=\"" + id + "\" URL=\"copy-" + std::to_string(i) + ".tif\"/>";
        objects += "<Object Id=\"" + id + "\" SourceID=\"" + id + "\" left=\"" +
                   Number((i % kPerRow) * kPlacedWidth) + "\" top=\"" + Number((i / kPerRow) * kPlacedHeight) +
                   "\" width=\"" + Number(kPlacedWidth) + "\" height=\"" + Number(kPlacedHeight) + "\"/>";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Job><Sources>" + sources +
           "</Sources><Output><ResolutionX>72</ResolutionX><ResolutionY>72</ResolutionY>"
           "<ResolutionUnits>dpi</ResolutionUnits><Space>MULTICHANNEL</Space>"
           "<BitsPerComponent>8</BitsPerComponent><InkSet NumChannels=\"6\">"
           "<Ink ShortName=\"Cyan\" RGB=\"0,160,230\"/><Ink ShortName=\"Magenta\" RGB=\"230,0,126\"/>"
           "<Ink ShortName=\"Yellow\" RGB=\"255,230,0\"/><Ink ShortName=\"Black\" RGB=\"30,30,30\"/>"
           "<Ink ShortName=\"Gold\" RGB=\"212,175,55\"/><Ink ShortName=\"Scarlet\" RGB=\"255,36,0\"/>"
           "</InkSet><OutputFileName>copies</OutputFileName><OutputFormat>tif</OutputFormat>"
           "<OutputEncodingOptions><CompressionType>lzw</CompressionType></OutputEncodingOptions></Output>"
           "<Layout ResolutionX=\"72\" ResolutionY=\"72\"><Page Id=\"1\" width=\"400\" height=\"300\">"
           "<Objects>" +
           objects + "</Objects></Page></Layout></Job>\n";
}

// Whether this build is the instrumented one, whose allocator gives every
// block a header and a redzone of its own.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// The most the page of many sources may hold above the page of few, in KiB:
// 64 MB, half as much again in the instrumented build, where the blocks of
// each source's pipelines (many and small) weigh that much more; there the
// 600 held some 136 MB more before.
constexpr long kBoundKiB = (kAddressSanitizer ? 96 : 64) * 1024;

// What the program's environment changes: under AddressSanitizer (the
// instrumented build, whose tests hand its options on) freed memory is held
// back in a quarantine of 256 MB, which a page that frees more fills further,
// so the run's peak would count what it let go; without a quarantine it
// counts what it holds, as the release build's does.
qeltest::ProgramEnvironment Environment(const fs::path& root)
{
    qeltest::ProgramEnvironment environment{{{"QEL_PLATFORM_ROOT", root.string()}}, {}};
    if (const char* options = std::getenv("ASAN_OPTIONS"))
        environment.set.emplace_back("ASAN_OPTIONS", std::string(options) + ":quarantine_size_mb=0");
    return environment;
}

TEST(RipTicketManySources, SixHundredSixChannelSourcesHoldLittleAboveFifty)
{
    qeltest::TempDir dir;
    const fs::path root = dir.path() / "root";
    fs::create_directories(root);
    constexpr int kFew = 50, kMany = 600;
    for (int i = 0; i < kMany; ++i)
        fs::copy_file(fs::path(QEL_SAMPLES_DIR) / "design.tif", dir.path() / ("copy-" + std::to_string(i) + ".tif"));
    const auto run = [&](int count) {
        const std::string ticket = dir.write("copies-" + std::to_string(count) + ".xml", PageOfCopies(count));
        const std::string output = (dir.path() / ("copies-" + std::to_string(count) + ".tif")).string();
        return qeltest::RunProgram({QEL_RIPTICKET_PROGRAM, ticket, "-o", output}, {}, Environment(root));
    };
    const qeltest::ProgramRun few = run(kFew);
    ASSERT_TRUE(few.ok()) << few.err;
    const qeltest::ProgramRun many = run(kMany);
    ASSERT_TRUE(many.ok()) << many.err;
    ASSERT_GT(few.peakKiB, 0);
    ASSERT_GT(many.peakKiB, 0);
    EXPECT_LE(many.peakKiB - few.peakKiB, kBoundKiB)
        << kMany << " sources held " << many.peakKiB << " KiB, " << kFew << " held " << few.peakKiB << " KiB";
}

} // namespace

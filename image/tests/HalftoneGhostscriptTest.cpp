// Clustered-dot screens against Ghostscript: a tint ramp rendered by `gs` to
// a 1-bit device with `setscreen` at the angle and frequency our screen says
// it uses, and by qel_halftone_m, must cover each tint alike (within five
// percent: our supercell spreads its thresholds over distinct cell
// positions, and pixels on a cell edge can count as two), and both
// outputs must show the lattice (period and angle) that
// qel_GetCorrectRasterAngleAndFrecuency answers. Without Ghostscript the
// test skips, and fails under CI.

#include "ImageTestSupport.h"
#include "PeerProgram.h"
#include "QelHalftone.h"
#include "QelOperations.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 576;
constexpr int kStripe = 64; // nine tints of 64 lines each
constexpr double kDpi = 600;

struct Bitmap {
    int width = 0, height = 0;
    std::vector<uint8_t> ink; // 1 where a dot prints
    int at(int x, int y) const { return ink[size_t(y) * size_t(width) + size_t(x)]; }
};

// Reads a binary PBM (P4); 1 bits are black.
Bitmap readPbm(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    in >> magic;
    Bitmap b;
    auto skip = [&] {
        in >> std::ws;
        while (in.peek() == '#') {
            std::string line;
            std::getline(in, line);
            in >> std::ws;
        }
    };
    skip();
    in >> b.width;
    skip();
    in >> b.height;
    in.get();
    if (magic != "P4" || b.width <= 0 || b.height <= 0)
        return Bitmap();
    const int rowBytes = (b.width + 7) / 8;
    std::vector<uint8_t> row(static_cast<size_t>(rowBytes));
    b.ink.resize(size_t(b.width) * size_t(b.height));
    for (int y = 0; y < b.height; ++y) {
        in.read(reinterpret_cast<char*>(row.data()), rowBytes);
        for (int x = 0; x < b.width; ++x)
            b.ink[size_t(y) * size_t(b.width) + size_t(x)] = (row[size_t(x / 8)] >> (7 - x % 8)) & 1;
    }
    return b;
}

double tint(int stripe) { return 0.1 * (stripe + 1); }

Bitmap ghostscript(const std::string& gs, const qeltest::TempDir& dir, double frequency, double angle)
{
    const double points = kSide * 72.0 / kDpi;
    std::ostringstream ps;
    ps.precision(12);
    ps << "%!PS\n<< /PageSize [" << points << " " << points << "] >> setpagedevice\n"
       << frequency << " " << angle << " {dup mul exch dup mul add 1 exch sub} setscreen\n"
       // The identity transfer: gray g prints on 1 - g of the pixels, as
       // our tone t prints on t.
       << "{} settransfer\n";
    // PostScript's y axis points up: stripe 0 is the top one.
    for (int s = 0; s < kSide / kStripe; ++s)
        ps << (1 - tint(s)) << " setgray 0 " << points - (s + 1) * kStripe * 72.0 / kDpi << " " << points << " "
           << kStripe * 72.0 / kDpi << " rectfill\n";
    ps << "showpage\n";
    const std::string program = dir.write("ramp.ps", ps.str());
    const std::string output = dir / "ramp.pbm";
    const qeltest::ProgramRun run = qeltest::RunProgram(
        {gs, "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pbmraw", "-r600", "-sOutputFile=" + output, program});
    EXPECT_TRUE(run.ok()) << "gs: " << run.err;
    if (!run.ok())
        return Bitmap();
    return readPbm(output);
}

Bitmap ours(double frequency, double angle)
{
    std::vector<uint8_t> samples(size_t(kSide) * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            samples[size_t(y) * kSide + size_t(x)] = static_cast<uint8_t>(std::lround(tint(y / kStripe) * 255));
    VipsImage* in = vips_image_new_from_memory_copy(samples.data(), samples.size(), kSide, kSide, 1,
                                                    VIPS_FORMAT_UCHAR);
    in->Xres = in->Yres = kDpi / 25.4;
    htCfgCh band{};
    band.kind = 1;
    band.shape = 0;
    band.cell = 1;
    band.levels = 2;
    band.frequency = frequency;
    band.angle = angle;
    htCfgCh* bands[1] = {&band};
    VipsImage* out = vips_image_new();
    Bitmap b;
    size_t size = 0;
    if (qel_halftone_m(in, out, bands, 1) == 0)
        if (void* data = vips_image_write_to_memory(out, &size)) {
            b.width = b.height = kSide;
            b.ink.assign(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
            g_free(data);
        }
    g_object_unref(out);
    g_object_unref(in);
    return b;
}

double coverage(const Bitmap& b, int stripe)
{
    double sum = 0;
    for (int y = stripe * kStripe; y < (stripe + 1) * kStripe; ++y)
        for (int x = 0; x < b.width; ++x)
            sum += b.at(x, y);
    return sum / (double(kStripe) * b.width);
}

// The shortest shift under which the 50 percent stripe repeats: the
// lattice vector of the screen, in pixels (x right, y down).
bool latticeVector(const Bitmap& b, double& length, double& angle)
{
    const int top = 4 * kStripe + 16, bottom = 5 * kStripe - 16, margin = 20;
    double best = 1e9;
    for (int dy = 0; dy <= 16; ++dy)
        for (int dx = -16; dx <= 16; ++dx) {
            if ((dy == 0 && dx <= 0) || dx * dx + dy * dy >= best * best)
                continue;
            int same = 0, total = 0;
            for (int y = top; y + dy < bottom; ++y)
                for (int x = margin; x < b.width - margin; ++x) {
                    same += b.at(x, y) == b.at(x + dx, y + dy);
                    ++total;
                }
            if (same >= 0.97 * total) {
                best = std::hypot(dx, dy);
                angle = std::fmod(std::atan2(double(dy), double(dx)) * 57.29577951308 + 360, 90);
            }
        }
    length = best;
    return best < 1e9;
}

double angleGap(double a, double b)
{
    const double d = std::fabs(std::fmod(a - b + 360, 90));
    return std::min(d, 90 - d);
}

TEST(HalftoneGhostscript, AmScreensMatchSetscreen)
{
    const std::string gs = qeltest::FindProgram("gs");
    QEL_REQUIRE_PEER(!gs.empty(), "Ghostscript (gs)");
    struct Case {
        double frequency, angle;
    };
    for (const Case& c : {Case{60, 0}, Case{60, 45}, Case{60, 15}, Case{75, 75}}) {
        SCOPED_TRACE(testing::Message() << c.frequency << " lpi at " << c.angle << " degrees");
        double frequency = c.frequency, angle = c.angle;
        ASSERT_EQ(qel_GetCorrectRasterAngleAndFrecuency(&frequency, &angle, 1, kSide, 0, kDpi, kDpi), 0);
        qeltest::TempDir dir;
        const Bitmap theirs = ghostscript(gs, dir, frequency, angle);
        ASSERT_EQ(theirs.width, kSide);
        ASSERT_EQ(theirs.height, kSide);
        const Bitmap mine = ours(c.frequency, c.angle);
        ASSERT_EQ(mine.width, kSide);
        for (int s = 0; s < kSide / kStripe; ++s)
            EXPECT_NEAR(coverage(mine, s), coverage(theirs, s), 0.05) << "tint " << tint(s);
        const double period = kDpi / frequency;
        double length = 0, measured = 0;
        ASSERT_TRUE(latticeVector(mine, length, measured));
        EXPECT_NEAR(length, period, 0.05 * period);
        EXPECT_LT(angleGap(measured, angle), 1.0);
        ASSERT_TRUE(latticeVector(theirs, length, measured));
        EXPECT_NEAR(length, period, 0.05 * period);
        // PostScript turns counter-clockwise with y up: on rows that run
        // down its angle shows mirrored.
        EXPECT_LT(std::min(angleGap(measured, angle), angleGap(measured, -angle)), 1.0);
    }
}

} // namespace

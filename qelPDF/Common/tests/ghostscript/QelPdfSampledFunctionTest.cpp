// Sampled tint transforms of order 3: the colorants' alternate colours at
// full tint are the cubic spline of the samples, as computed here on its
// own (the Hermite form of the spline) and as Ghostscript's own program
// draws the same page.

#include "PdfFixtures.h"
#include "SessionProgram.h"
#include "PeerProgram.h"
#include "RenderedPages.h"
#include "TempDir.h"
#include "qelPDF.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Five samples of CMYK, 8 bits, whose neighbours bend the curve: between
// two of them the cubic and the straight line differ by several units.
const std::vector<std::vector<int>> kRow = {
    {0, 0, 0, 0}, {200, 30, 10, 0}, {40, 220, 90, 20}, {250, 60, 200, 5}, {10, 140, 30, 250}};

// A 4 x 4 table of CMYK for two inputs, the first varying fastest.
std::vector<int> gridSample(int i, int j)
{
    return {(37 * i + 91 * j + 13 * i * j) % 256, (456 - 29 * i * j + 17 * j) % 256, (60 * i + 5 * j * j) % 256,
            (11 * i * i + 70 * j) % 256};
}

// The spline on its own: between samples k and k + 1 the cubic Hermite
// curve with the tangents (f[k+1] - f[k-1]) / 2 and (f[k+2] - f[k]) / 2, an
// end sample standing in for a neighbour beyond the table; a table of two
// samples is a straight line. `linear` draws the straight line instead.
double spline(const std::vector<double>& f, double x, bool linear = false)
{
    const int n = int(f.size());
    const int k = std::min(int(std::floor(x)), n - 2);
    const double t = x - k;
    auto at = [&](int i) { return f[size_t(std::clamp(i, 0, n - 1))]; };
    if (linear || n == 2)
        return at(k) + t * (at(k + 1) - at(k));
    const double m0 = (at(k + 1) - at(k - 1)) / 2, m1 = (at(k + 2) - at(k)) / 2;
    const double h00 = 2 * t * t * t - 3 * t * t + 1, h10 = t * t * t - 2 * t * t + t,
                 h01 = -2 * t * t * t + 3 * t * t, h11 = t * t * t - t * t;
    return h00 * at(k) + h10 * m0 + h01 * at(k + 1) + h11 * m1;
}

std::string bytesOf(const std::vector<std::vector<int>>& samples)
{
    std::string data;
    for (const std::vector<int>& s : samples)
        for (int v : s)
            data += char(v);
    return data;
}

struct Case {
    const char* name;
    std::string function; // the stream's dictionary entries
    std::string data;
    std::vector<double> expected; // 0 to 1 a channel
    // For a cubic case, what straight lines between the samples would give:
    // the case tells the two apart.
    std::vector<double> straight;
};

} // namespace

TEST(SampledFunctions, OrderThreeIsTheCubicSplineAsGhostscriptDrawsIt)
{
    const std::string gs = qeltest::FindProgram("gs");
    QEL_REQUIRE_PEER(!gs.empty(), "Ghostscript (gs)");
    // Full tint lands where the domain puts it: 1 / domain end x 4 in the
    // row of five samples.
    auto rowCase = [](const char* name, double position, int order) {
        char dict[160];
        std::snprintf(dict, sizeof(dict),
                      "/FunctionType 0 /Domain [0 %.9g] /Range [0 1 0 1 0 1 0 1] /Size [5] /BitsPerSample 8 "
                      "/Order %d",
                      4 / position, order);
        std::vector<double> expected, straight;
        for (size_t c = 0; c < 4; c++) {
            std::vector<double> f;
            for (const std::vector<int>& s : kRow)
                f.push_back(s[c] / 255.0);
            expected.push_back(std::clamp(spline(f, position, order == 1), 0.0, 1.0));
            straight.push_back(std::clamp(spline(f, position, true), 0.0, 1.0));
        }
        return Case{name, dict, bytesOf(kRow), expected, order == 3 ? straight : std::vector<double>()};
    };
    std::vector<Case> cases = {
        rowCase("by the first sample", 0.5, 3),
        rowCase("inside the row", 1.25, 3),
        rowCase("halfway", 2.5, 3),
        rowCase("by the last sample", 3.4, 3),
        rowCase("linear as order 1 asks", 2.5, 1),
    };
    // Two samples: no neighbours for the tangents, a straight line.
    cases.push_back(Case{"two samples", "/FunctionType 0 /Domain [0 2] /Range [0 1 0 1 0 1 0 1] /Size [2] "
                                        "/BitsPerSample 8 /Order 3",
                         bytesOf({kRow[1], kRow[2]}),
                         {(200 + 40) / 510.0, (30 + 220) / 510.0, (10 + 90) / 510.0, 20 / 510.0},
                         {}});
    // Two inputs, each between samples at full tint of either colorant:
    // the spline along the first input in every row, then along the second.
    std::vector<std::vector<int>> grid;
    for (int j = 0; j < 4; j++)
        for (int i = 0; i < 4; i++)
            grid.push_back(gridSample(i, j));
    const std::string gridDict =
        "/FunctionType 0 /Domain [-0.5 2 -1 1.5] /Range [0 1 0 1 0 1 0 1] /Size [4 4] /BitsPerSample 8 /Order 3";
    for (const auto& [name, a, b] : {std::tuple{"first of two inputs", 1.0, 0.0},
                                     std::tuple{"second of two inputs", 0.0, 1.0}}) {
        const double x = (a + 0.5) / 2.5 * 3, y = (b + 1) / 2.5 * 3;
        std::vector<double> expected, straight;
        for (size_t c = 0; c < 4; c++) {
            std::vector<double> rows, lines;
            for (int j = 0; j < 4; j++) {
                std::vector<double> f;
                for (int i = 0; i < 4; i++)
                    f.push_back(gridSample(i, j)[c] / 255.0);
                rows.push_back(spline(f, x));
                lines.push_back(spline(f, x, true));
            }
            expected.push_back(std::clamp(spline(rows, y), 0.0, 1.0));
            straight.push_back(std::clamp(spline(lines, y, true), 0.0, 1.0));
        }
        cases.push_back(Case{name, gridDict, bytesOf(grid), expected, straight});
    }

    // One page: a Separation space a row case, a rectangle each at full
    // tint, and a DeviceN space of two colorants painted at (1 0) and (0 1).
    const size_t rows = cases.size() - 2;
    std::vector<std::string> o = {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"};
    std::string spaces, content;
    for (size_t i = 0; i < rows; i++) {
        spaces += "/S" + std::to_string(i) + " [/Separation /Spot" + std::to_string(i) + " /DeviceCMYK " +
                  std::to_string(5 + i) + " 0 R] ";
        content += "/S" + std::to_string(i) + " cs 1 scn " + std::to_string(20 * i) + " 0 20 20 re f\n";
    }
    spaces += "/N [/DeviceN [/A /B] /DeviceCMYK " + std::to_string(5 + rows) + " 0 R]";
    content += "/N cs 1 0 scn " + std::to_string(20 * rows) + " 0 20 20 re f /N cs 0 1 scn " +
               std::to_string(20 * rows + 20) + " 0 20 20 re f\n";
    const int width = int(20 * cases.size());
    o.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(width) +
                " 20] /Contents 4 0 R /Resources << /ColorSpace << " + spaces + " >> >> >>");
    o.push_back(pdffixture::Stream("", content));
    for (size_t i = 0; i <= rows; i++)
        o.push_back(pdffixture::Stream(cases[i].function, cases[i].data));
    qeltest::TempDir dir;
    const std::string pdf = dir.write("sampled.pdf", pdffixture::Build(o));

    void* r = qelPDF_createRenderer(pdf.c_str(), nullptr, 0);
    ASSERT_NE(r, nullptr);
    std::vector<qelPDF_COLORANT> colorants(cases.size());
    ASSERT_EQ(qelPDF_getColorants(r, 1, 1, colorants.data(), int32_t(colorants.size())), int32_t(cases.size()));
    qelPDF_closeRenderer(&r);

    const std::string out = dir / "peer.tif";
    const qeltest::ProgramRun run =
        qeltest::RunProgram({gs, "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dQUIET", "-sDEVICE=tiff32nc", "-r72",
                             "-g" + std::to_string(width) + "x20", "-o", out, pdf});
    ASSERT_TRUE(run.ok()) << run.err;
    const pdffixture::TPage peer = pdffixture::ReadTiff(out);
    ASSERT_EQ(peer.width, width);
    ASSERT_EQ(peer.components, 4);

    for (size_t i = 0; i < cases.size(); i++) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // Colorants come in the order of the resources' keys: found by name.
        const std::string name = i < rows ? "Spot" + std::to_string(i) : i == rows ? "A" : "B";
        const auto found = std::find_if(colorants.begin(), colorants.end(),
                                        [&](const qelPDF_COLORANT& k) { return name == k.name; });
        ASSERT_NE(found, colorants.end());
        const qelPDF_COLORANT& colorant = *found;
        ASSERT_EQ(colorant.model, 1);
        double bend = 0;
        for (size_t k = 0; k < 4; k++) {
            EXPECT_NEAR(colorant.values[k], c.expected[k], 1e-6) << k;
            EXPECT_NEAR(colorant.values[k] * 255, peer.at(int(20 * i + 10), 10)[k], 1) << k;
            if (!c.straight.empty())
                bend = std::max(bend, std::fabs(c.expected[k] - c.straight[k]) * 255);
        }
        if (!c.straight.empty()) {
            EXPECT_GT(bend, 3) << "the case does not tell the cubic from the straight line";
        }
    }
}

// The TIFF reader's separated lines: the first `inverted` samples of each
// pixel complemented (ink amounts as the file stores them), the others
// kept, for every count of samples the reader takes, of one or two bytes,
// on lines of any length, into another line or in place.
#include "QelTiffReadLines.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

struct Case {
    int samples;
    int inverted;
};

TEST(TiffReadLines, SeparatedLinesComplementTheirLeadingSamplesOnly)
{
    const Case cases[] = {{1, 1}, {4, 4}, {5, 4}, {6, 4}, {6, 0}, {7, 3}, {33, 32}, {65, 4}, {100, 99}, {300, 300}};
    for (const Case& c : cases)
        for (const int bytes : {1, 2})
            for (const int n : {1, 2, 21, 22, 23, 200}) {
                SCOPED_TRACE(testing::Message() << c.samples << " samples, " << c.inverted << " inverted, "
                                                << bytes << " bytes, " << n << " pixels");
                qeltiff::LineClient client{};
                client.samples = c.samples;
                client.bands = c.samples;
                client.inverted = c.inverted;
                const size_t pixel = size_t(c.samples) * size_t(bytes);
                std::vector<uint8_t> in(pixel * size_t(n)), expected(in.size());
                for (size_t i = 0; i < in.size(); ++i) {
                    in[i] = uint8_t(i * 37 + 11);
                    expected[i] = i % pixel < size_t(c.inverted) * size_t(bytes) ? uint8_t(~in[i]) : in[i];
                }
                const auto convert = bytes == 1 ? qeltiff::multiband8_line : qeltiff::multiband16_line;
                std::vector<uint8_t> out(in.size()), line = in;
                convert(out.data(), in.data(), n, client);
                EXPECT_EQ(out, expected);
                convert(line.data(), line.data(), n, client);
                EXPECT_EQ(line, expected);
            }
}

} // namespace

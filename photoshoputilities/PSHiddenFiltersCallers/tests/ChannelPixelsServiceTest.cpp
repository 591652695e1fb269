/*
 * Checks a channel read and a channel info request from the caller down to the host's action
 * journal. The test fills a small RGB document with known samples, has the service copy them into
 * a layer port, and reads that port back through the channel ports suite. A second request fills a
 * channel map. Finally the two recorded plays are compared with their expected text, which fixes
 * the keys, their order and the replies.
 */
#include "HostFixture.h"

#include "ChannelPixelsHelperCaller.h"

#include "CPILayerPort.h"

#include <cstdio>
#include <regex>
#include <vector>

namespace qelhost::testing {
namespace {

// The host reaches the layer ports through the access their library
// registered when this program was loaded: no test code installs it.
class ChannelPixelsService : public HostFixture {
protected:
    PSChannelPortsSuite1* suite() { return const_cast<PSChannelPortsSuite1*>(ports()); }

    // Reads a channel's rectangle back as 8-bit samples, packed row after row with no padding, so
    // sample (x, y) is at y * width + x.
    std::vector<uint8_t> pixels(CPIChannelPort* channel, const ::VRect& r)
    {
        std::vector<uint8_t> data(size_t(r.right - r.left) * size_t(r.bottom - r.top));
        ::VRect rect = r;
        // The strides are in bits: a row 4 pixels wide takes 32 bits, with 8 bits from one column
        // to the next.
        PixelMemoryDesc m{data.data(), (r.right - r.left) * 8, 8, 0, 8};
        EXPECT_EQ(suite()->ReadPixelsFromLevel(channel->GetPIChannelPort(), 0, &rect, &m), 0);
        return data;
    }
};

TEST_F(ChannelPixelsService, ReadFillsTheLayerPortAndInfoTheMap)
{
    Document& doc = rgbDocument(4, 3);
    // Every sample differs by channel, row and column, so a swapped plane or axis shows. The
    // largest, 2 * 100 + 2 * 10 + 3 = 223, still fits 8 bits.
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                doc.layers[0].planes[size_t(c)]->setSample(x, y, uint32_t(c * 100 + y * 10 + x));

    CPILayerPort port(suite(), 3, nullptr, 8);
    qelTypes::TChannelMap map{};
    map.composite = 7;
    ASSERT_EQ(port.SetChannelMap(map), 0);
    // The order is top, left, bottom, right: 3 rows of 4 columns.
    const VRect whole{0, 0, 3, 4};
    ASSERT_EQ(port.SetBounds(qelTypes::VRect{0, 0, 3, 4}), 0);

    // Taken after the setup, so plays recorded earlier stay out of the comparison.
    const size_t mark = host().journal().mark();
    const ChannelPixelsHelperCaller::TChannelSets sets{7, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(ChannelPixelsHelperCaller::CallRdWrChannelPixels(FourCC("Read"), &port, nullptr, nullptr, whole, whole,
                                                               false, sets, false, nullptr),
              0);
    CPIChannelPort* channel = port.GetCompositeChannel();
    for (int c = 0; c < 3; ++c, channel = static_cast<CPIChannelPort*>(channel->GetNextItem())) {
        ASSERT_NE(channel, nullptr);
        const std::vector<uint8_t> got = pixels(channel, whole);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(got[size_t(y * 4 + x)], c * 100 + y * 10 + x) << c << " " << x << "," << y;
    }

    // The mode starts at -1, so the 3 expected below has to come from the service.
    qelTypes::TChannelMap info{};
    info.mode = -1;
    ASSERT_EQ(ChannelPixelsHelperCaller::CallInfoChannelPixels(FourCC("Info"), &info), 0);
    EXPECT_EQ(info.mode, 3);
    EXPECT_EQ(info.composite, 7u);
    EXPECT_EQ(info.extra, 0u);

    // What travelled, in order, as the journal's golden span.
    auto bits = [](const void* address) {
        // The text takes 24 characters and a terminator: 'bits(0x', 16 digits and ')'.
        char text[40];
        std::snprintf(text, sizeof text, "bits(0x%016llx)", static_cast<unsigned long long>(uintptr_t(address)));
        return std::string(text);
    };
    std::string plays;
    const std::vector<std::string> lines = host().journal().entries();
    for (size_t k = mark; k < lines.size(); ++k)
        if (lines[k].rfind("play ", 0) == 0)
            plays += (plays.empty() ? "" : "\n") + lines[k];
    // The plug-in's number is not fixed, so it is masked before the texts are compared.
    const std::string sent = std::regex_replace(plays, std::regex("plug-in 0x[0-9a-f]+"), "plug-in <id>");
    EXPECT_EQ(sent, "play 0 plug-in <id> 2 {'Cmd ': enum('TCmd','Read'); 'Pntr': " + bits(&port) +
                        "; 'Rapp': 0.0; 'RapD': 0.0; 'Prgs': 0.0; "
                        "'From': object('Rctn'){'Top ': 0; 'Left': 0; 'Btom': 3; 'Rght': 4}; "
                        "'T   ': object('Rctn'){'Top ': 0; 'Left': 0; 'Btom': 3; 'Rght': 4}; 'DOrg': false; "
                        "'CrCh': false; 'DOff': object('Pnt '){'Hrzn': 0; 'Vrtc': 0}; 'CMCm': int64(7); "
                        "'CMLM': int64(0); 'CMTr': int64(0); 'CMMC': int64(0); 'CMMT': int64(0); 'CMAC': int64(0); "
                        "'CMSl': int64(0)} -> 0 {'Rslt': enum('TRsl','OK  ')}\n"
                        "play 0 plug-in <id> 2 {'Cmd ': enum('TCmd','Info'); 'Pntr': " +
                        bits(&info) + "} -> 0 {'Rslt': enum('TRsl','OK  ')}");
}

} // namespace
} // namespace qelhost::testing

#pragma once

// The bridge that hands a page's colours to a caller's colour library
// (QelColorLibFn): the kit draws each band as CMYK and spot planes, and the
// bridge sends the process part to the library for conversion and asks it
// for each spot's output values. Records are fixed and packed, little-endian:
// the colour description (100 reply, 101 request with one more int32, the
// object type), the conversion block (102) and the separation block (103);
// 104 releases the library and carries no buffer.
//
// A spot the library refuses (103 nonzero) is folded into the process
// colours by its alternate colour; a first answer below 0 paints nothing; a
// nonzero sample flag asks for a table of 256 tints. The spot's output is
// added to the converted process colour of its pixel, clipped to full ink.
// Answers are 0 to 1 for each output channel.

#include "CDocColorMgr.h"
#include "QelPdfParams.h"

#include <memory>
#include <string>
#include <vector>

namespace qelcolorlib {
constexpr int32_t kDescribeOutput = 100, kPrepareInput = 101, kConvert = 102, kSeparation = 103,
                  kRelease = 104;
constexpr size_t kDescriptionSize = 18082, kPrepareSize = 18086, kConvertSize = 20, kSeparationSize = 19120;
constexpr size_t kChannelEntry = 266, kChannelsAt = 16, kProfileAt = 18062, kProfileLengthAt = 18070;
constexpr size_t kAlternateAt = 514, kAlternateValuesAt = 518, kTintAt = 774, kAnswerAt = 778,
                 kSampleFlagAt = 1034;
// Colour channels of an output description's space code (1 and 2 Gray, 3
// RGB, 4 CMYK, 5 Lab, 6 the reply's count); 0 for an unknown code.
int ChannelsOf(int32_t code, int32_t count);
} // namespace qelcolorlib

class CQelColorBridge : public CDocColorMgr {
public:
    // Null when the library refuses the output description or names more
    // than 32 channels (or an unknown space): the interpreter keeps the colours.
    static std::unique_ptr<CQelColorBridge> Install(QelColorLibFn fn, void* data);
    ~CQelColorBridge() override;

    int OutputChannels() const override { return _channels; }
    const std::vector<std::string>& ChannelNames() const { return _names; }
    bool GrayAccepted() const { return _grayAccepted; }
    // Spot colours whose output values are known (0 to 1 an output
    // channel): the library is not asked for them.
    void SetSpotColors(const std::vector<TPdfColorant>& spots) { _known = spots; }
    bool BeginPage(const std::vector<TPdfColorant>& spots, int bits) override;
    bool Convert(const uint8_t* source, uint8_t* destination, int64_t pixels) override;
    std::string Error() const override { return _error; }

private:
    CQelColorBridge(QelColorLibFn fn, void* data) : _fn(fn), _data(data) {}
    bool prepare(int32_t code, int32_t objectType, int bits);

    struct TSpot {
        enum { Library, None, Folded } kind = Library;
        std::vector<float> values; // at full tint, one an output channel
        std::vector<float> table;  // 256 tints x channels when sampled
        std::vector<double> fold;  // CMYK at full tint when folded
    };

    QelColorLibFn _fn;
    void* _data;
    int _channels = 0;
    std::vector<std::string> _names;
    bool _grayAccepted = false;
    int32_t _preparedCode = 0, _preparedType = 0, _preparedBits = 0;
    int _bits = 8;
    std::vector<TSpot> _spots;
    std::vector<TPdfColorant> _known;
    std::string _error;
};

#include "QelPdfColorBridge.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace qelcolorlib {

int ChannelsOf(int32_t code, int32_t count)
{
    switch (code) {
    case 1:
    case 2:
        return 1;
    case 3:
    case 5:
        return 3;
    case 4:
        return 4;
    case 6:
        return count >= 1 && count <= 32 ? count : 0;
    default:
        return 0;
    }
}

} // namespace qelcolorlib

using namespace qelcolorlib;

namespace {

template <typename T> void put(std::vector<uint8_t>& r, size_t at, T v)
{
    std::memcpy(r.data() + at, &v, sizeof(T));
}

template <typename T> T get(const std::vector<uint8_t>& r, size_t at)
{
    T v;
    std::memcpy(&v, r.data() + at, sizeof(T));
    return v;
}

struct TInput {
    int32_t code;
    std::vector<std::pair<const char*, int32_t>> channels; // name, kind
};

const TInput kGray{2, {{"Gray", 1}}};
const TInput kCmyk{4, {{"Cyan", 2}, {"Magenta", 2}, {"Yellow", 2}, {"Black", 2}}};

// The request 101 record of an input description.
std::vector<uint8_t> inputRecord(const TInput& in, int bits, int32_t objectType)
{
    std::vector<uint8_t> r(kPrepareSize, 0);
    put<int32_t>(r, 0, in.code);
    put<int32_t>(r, 4, int32_t(in.channels.size()));
    put<int32_t>(r, 8, bits);
    for (size_t i = 0; i < in.channels.size(); i++) {
        const size_t at = kChannelsAt + i * kChannelEntry;
        std::strncpy(reinterpret_cast<char*>(r.data() + at), in.channels[i].first, 256);
        put<int32_t>(r, at + 258, in.channels[i].second);
        put<int32_t>(r, at + 262, i + 1 < in.channels.size() ? int32_t(i + 1) : 0);
    }
    put<int32_t>(r, kDescriptionSize, objectType);
    return r;
}

// The alternate colour of a spot as CMYK at full tint, for folding a spot
// the library refused into the process colours: CMYK as it is, Gray as
// black ink, RGB as its complement; none for other alternates.
bool alternateCmyk(const TPdfColorant& spot, double cmyk[4])
{
    const std::vector<double>& v = spot.values;
    auto unit = [](double x) { return std::clamp(x, 0.0, 1.0); };
    std::fill(cmyk, cmyk + 4, 0.0);
    if (spot.model == 1 && v.size() == 4) {
        for (int i = 0; i < 4; i++)
            cmyk[i] = unit(v[size_t(i)]);
        return true;
    }
    if (spot.model == 4 && v.size() == 1) {
        cmyk[3] = 1 - unit(v[0]);
        return true;
    }
    if (spot.model == 0 && v.size() == 3) {
        for (int i = 0; i < 3; i++)
            cmyk[i] = 1 - unit(v[size_t(i)]);
        return true;
    }
    return false;
}

} // namespace

std::unique_ptr<CQelColorBridge> CQelColorBridge::Install(QelColorLibFn fn, void* data)
{
    if (!fn)
        return nullptr;
    std::vector<uint8_t> reply(kDescriptionSize, 0);
    if (fn(kDescribeOutput, reply.data(), data) != 0)
        return nullptr;
    const int32_t count = get<int32_t>(reply, 4);
    const int channels = ChannelsOf(get<int32_t>(reply, 0), count);
    if (count > 32 || channels == 0)
        return nullptr;
    std::unique_ptr<CQelColorBridge> bridge(new CQelColorBridge(fn, data));
    bridge->_channels = channels;
    for (int i = 0; i < channels && i < 32; i++) {
        const char* name =
            reinterpret_cast<const char*>(reply.data() + kChannelsAt + size_t(i) * kChannelEntry);
        bridge->_names.emplace_back(name, strnlen(name, 257));
    }
    std::vector<uint8_t> gray = inputRecord(kGray, 8, 3);
    bridge->_grayAccepted = fn(kPrepareInput, gray.data(), data) == 0;
    if (bridge->_grayAccepted) {
        bridge->_preparedCode = kGray.code;
        bridge->_preparedType = 3;
        bridge->_preparedBits = 8;
    }
    return bridge;
}

CQelColorBridge::~CQelColorBridge()
{
    if (_fn && _data)
        _fn(kRelease, nullptr, _data);
}

bool CQelColorBridge::prepare(int32_t code, int32_t objectType, int bits)
{
    if (code == _preparedCode && objectType == _preparedType && bits == _preparedBits)
        return true;
    std::vector<uint8_t> record = inputRecord(code == kGray.code ? kGray : kCmyk, bits, objectType);
    if (_fn(kPrepareInput, record.data(), _data) != 0) {
        _error = "error from qel";
        return false;
    }
    _preparedCode = code, _preparedType = objectType, _preparedBits = bits;
    return true;
}

bool CQelColorBridge::BeginPage(const std::vector<TPdfColorant>& spots, int bits)
{
    _bits = bits;
    // The page is drawn in the interpreter's colour mode 0: object type 3.
    if (!prepare(kCmyk.code, 3, bits))
        return false;
    _spots.clear();
    for (const TPdfColorant& spot : spots) {
        const auto known = std::find_if(_known.begin(), _known.end(), [&](const TPdfColorant& k) {
            return k.name == spot.name && k.values.size() == size_t(_channels);
        });
        if (known != _known.end()) {
            TSpot s;
            s.values.assign(known->values.begin(), known->values.end());
            _spots.push_back(std::move(s));
            continue;
        }
        std::vector<uint8_t> block(kSeparationSize, 0);
        std::strncpy(reinterpret_cast<char*>(block.data()), spot.name.c_str(), 512);
        const int32_t alternate = spot.model == 0 ? 3 : spot.model == 3 ? 5 : 4;
        put<int32_t>(block, kAlternateAt, alternate);
        for (size_t i = 0; i < spot.values.size() && i < (alternate == 4 ? 4u : 3u); i++)
            put<double>(block, kAlternateValuesAt + i * 8, spot.values[i]);
        put<float>(block, kTintAt, 1.0f);
        TSpot s;
        auto answers = [&] {
            std::vector<float> v(static_cast<size_t>(_channels));
            for (int c = 0; c < _channels; c++)
                v[size_t(c)] = get<float>(block, kAnswerAt + size_t(c) * 4);
            return v;
        };
        bool refused = _fn(kSeparation, block.data(), _data) != 0;
        if (!refused) {
            s.values = answers();
            if (!s.values.empty() && s.values[0] < 0)
                s.kind = TSpot::None;
            else if (get<int32_t>(block, kSampleFlagAt) != 0) {
                s.table.resize(256 * size_t(_channels));
                for (int i = 0; i < 256 && !refused; i++) {
                    put<float>(block, kTintAt, float(i) / 255.0f);
                    refused = _fn(kSeparation, block.data(), _data) != 0;
                    const std::vector<float> v = answers();
                    std::copy(v.begin(), v.end(), s.table.begin() + i * _channels);
                }
                if (refused)
                    s.table.clear();
            }
        }
        if (refused) {
            double cmyk[4];
            s.kind = TSpot::Folded;
            if (alternateCmyk(spot, cmyk))
                s.fold.assign(cmyk, cmyk + 4);
            else
                std::printf(
                    "Error the alternate colour of %s cannot be folded into CMYK; it paints nothing\n",
                    spot.name.c_str());
        }
        _spots.push_back(std::move(s));
    }
    return true;
}

bool CQelColorBridge::Convert(const uint8_t* source, uint8_t* destination, int64_t pixels)
{
    const int bytes = _bits / 8, inChannels = 4 + int(_spots.size()) + 1, outChannels = _channels + 1;
    const double full = bytes == 2 ? 65535.0 : 255.0;
    auto sample = [&](const uint8_t* at) -> double {
        if (bytes == 2) {
            uint16_t v;
            std::memcpy(&v, at, 2);
            return v;
        }
        return *at;
    };
    auto store = [&](uint8_t* at, double v) {
        const long s = std::lround(std::clamp(v, 0.0, full));
        if (bytes == 2) {
            const uint16_t w = uint16_t(s);
            std::memcpy(at, &w, 2);
        } else
            *at = uint8_t(s);
    };
    // The process part, with the refused spots folded in by their alternates.
    std::vector<uint8_t> cmyk(size_t(pixels) * 4 * bytes);
    for (int64_t p = 0; p < pixels; p++) {
        const uint8_t* in = source + p * inChannels * bytes;
        double v[4];
        for (int c = 0; c < 4; c++)
            v[c] = sample(in + c * bytes);
        for (size_t s = 0; s < _spots.size(); s++)
            if (_spots[s].kind == TSpot::Folded && !_spots[s].fold.empty()) {
                const double t = sample(in + (4 + s) * bytes);
                for (int c = 0; c < 4; c++)
                    v[c] += t * _spots[s].fold[size_t(c)];
            }
        for (int c = 0; c < 4; c++)
            store(cmyk.data() + (p * 4 + c) * bytes, v[c]);
    }
    std::vector<uint8_t> out(size_t(pixels) * _channels * bytes);
    // Requests count pixels in an int32: very large bands go in parts.
    constexpr int64_t kPart = int64_t(1) << 30;
    for (int64_t done = 0; done < pixels; done += kPart) {
        std::vector<uint8_t> block(kConvertSize, 0);
        const int32_t n = int32_t(std::min(kPart, pixels - done));
        const uint8_t* src = cmyk.data() + done * 4 * bytes;
        uint8_t* dst = out.data() + done * _channels * bytes;
        put<int32_t>(block, 0, n);
        put<uint64_t>(block, 4, uint64_t(reinterpret_cast<uintptr_t>(src)));
        put<uint64_t>(block, 12, uint64_t(reinterpret_cast<uintptr_t>(dst)));
        if (_fn(kConvert, block.data(), _data) != 0) {
            _error = "error from qel";
            return false;
        }
    }
    for (int64_t p = 0; p < pixels; p++) {
        const uint8_t* in = source + p * inChannels * bytes;
        uint8_t* px = destination + p * outChannels * bytes;
        for (int c = 0; c < _channels; c++) {
            double v = sample(out.data() + (p * _channels + c) * bytes);
            for (size_t s = 0; s < _spots.size(); s++) {
                const TSpot& spot = _spots[s];
                if (spot.kind != TSpot::Library)
                    continue;
                const double t = sample(in + (4 + s) * bytes) / full;
                if (t <= 0)
                    continue;
                const double ink = spot.table.empty()
                                       ? t * spot.values[size_t(c)]
                                       : spot.table[size_t(std::lround(t * 255)) * _channels + size_t(c)];
                v += ink * full;
            }
            store(px + c * bytes, v);
        }
    }
    return true;
}

#pragma once

// Doubles for the colour filters of a chain: a converter that records what
// each block conversion was asked and converts by the fixed formulas, a
// source item that answers a colour space and a profile name, and an item
// that counts how often it was marked dirty.

#include "CStConvertColor.h"
#include "LayerFiltersTestSupport.h"
#include "NString.h"

#include <array>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace layerfilterstest {

// An interlaced 8-bit block of `planes` samples a pixel.
struct Block {
    using VRect = qelTypes::VRect;
    Block(int width, int height, int planes, uint8_t fill = 0, int depth = 8)
        : bytes(size_t(width * height * planes * (depth / 8)), fill)
    {
        rect.version = 3;
        rect.bounds = VRect{0, 0, height, width};
        rect.loPlane = 0;
        rect.hiPlane = int16_t(planes - 1);
        rect.colBytes = planes * (depth / 8);
        rect.rowBytes = int64_t(width) * rect.colBytes;
        rect.planeBytes = depth / 8;
        std::copy(qelTypes::kNormalPlaneMap.begin(), qelTypes::kNormalPlaneMap.end(), rect.planeMap);
        rect.data = bytes.data();
        rect.depth = int16_t(depth);
    }
    uint8_t& at(int x, int y, int plane)
    {
        return bytes[size_t(y * rect.rowBytes + x * rect.colBytes + plane * rect.planeBytes)];
    }
    std::vector<uint8_t> bytes;
    TImageRect rect{};
};

// The document's first three channels (DocSample) into a block.
inline void FillWithDocument(Block& block)
{
    const VRect& b = block.rect.bounds;
    for (int y = 0; y < b.bottom; ++y)
        for (int x = 0; x < b.right; ++x)
            for (int c = 0; c < 3; ++c)
                block.at(x, y, c) = uint8_t(DocSample(c, x, y));
}

// A rectangle's edges, top, left, bottom, right, for comparisons.
inline std::array<int32_t, 4> edges(const qelTypes::VRect& r)
{
    return {r.top, r.left, r.bottom, r.right};
}

// Every block conversion's arguments, the first pixel's four samples as they
// arrived, and the pixels converted by the formulas of the base class
// (pixels of a conversion the formulas lack, such as from grey, stay as they
// are).
class RecordingConverter : public CStConvertColor {
public:
    struct Call {
        short from = 0, to = 0;
        std::string source, destination, proof; // without byte-order marks
        short intent = 0;
        int blackPoint = 0, paperWhite = 0, blackInk = 0, showGamut = 0;
        bool proofing = false;
        uint8_t gamut[3] = {};
        uint8_t first[4] = {};
        int16_t hiPlane = 0;

        // The proofing options in one text, for comparisons.
        std::string options() const
        {
            return "proof " + proof + ", intent " + std::to_string(intent) + ", black point " +
                   std::to_string(blackPoint) + ", paper white " + std::to_string(paperWhite) +
                   ", black ink " + std::to_string(blackInk) + (proofing ? ", shown" : ", not shown") +
                   ", gamut warning " + std::to_string(showGamut) + " in " + std::to_string(gamut[0]) + "," +
                   std::to_string(gamut[1]) + "," + std::to_string(gamut[2]);
        }
    };

    bool fail = false;
    std::vector<Call> calls;

    Call last()
    {
        std::lock_guard<std::mutex> lock(_mutex);
        return calls.empty() ? Call{} : calls.back();
    }

protected:
    bool CustomConvertImage(TImageRect* image, short from, short to, const char* source,
                            const char* destination, short intent, char blackPoint, const char* proof,
                            char paperWhite, char blackInk, bool proofing, char showGamut,
                            const unsigned char* gamut) override
    {
        Call call;
        call.from = from;
        call.to = to;
        call.source = NString(source).Data();
        call.destination = NString(destination).Data();
        call.proof = NString(proof).Data();
        call.intent = intent;
        call.blackPoint = blackPoint;
        call.paperWhite = paperWhite;
        call.blackInk = blackInk;
        call.proofing = proofing;
        call.showGamut = showGamut;
        if (gamut)
            std::copy(gamut, gamut + 3, call.gamut);
        auto* base = static_cast<uint8_t*>(image->data);
        for (int k = 0; k < 4; ++k)
            call.first[k] = base[k * image->planeBytes];
        call.hiPlane = image->hiPlane;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            calls.push_back(call);
        }
        if (fail)
            return false;
        const int h = image->bounds.bottom - image->bounds.top, w = image->bounds.right - image->bounds.left;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = base + y * image->rowBytes + x * image->colBytes;
                unsigned char c[4];
                for (int k = 0; k < 4; ++k)
                    c[k] = p[k * image->planeBytes];
                if (!CustomConvertColor(c, from, to, nullptr, nullptr, 0, 0, nullptr, 0, 0, false, 0,
                                        nullptr))
                    continue;
                for (int k = 0; k < 4; ++k)
                    p[k * image->planeBytes] = c[k];
            }
        return true;
    }

private:
    std::mutex _mutex;
};

// Stands before a colour filter: its colour space and profile name.
class SourceStub : public CPILayerFilterItem {
public:
    SourceStub(PSChannelPortsSuite1* suite, CMemoryController* controller, int16_t space, std::string name)
        : CPILayerFilterItem(suite, controller, nullptr), space(space), name(std::move(name))
    {
    }
    int16_t GetColorSpace() override { return space; }
    bool GetColorProfileName(char* out, int length) override
    {
        if (!out || name.size() + 1 > size_t(length))
            return false;
        std::copy(name.c_str(), name.c_str() + name.size() + 1, out);
        return true;
    }
    int16_t space;
    std::string name;
};

// Counts the marks of every tile (Dirty(1, none)) it receives.
template <typename Base> class DirtyCounter : public Base {
public:
    using Base::Base;
    using Base::Dirty;
    void Dirty(unsigned char dirty, const qelTypes::VRect* rect) override
    {
        if (dirty == 1 && !rect)
            ++marks;
        Base::Dirty(dirty, rect);
    }
    int marks = 0;
};

// An item that copies its source (interlaced pixels of the same planes).
class FollowingItem : public CPILayerFilterItem {
public:
    FollowingItem(PSChannelPortsSuite1* suite, CMemoryController* controller)
        : CPILayerFilterItem(suite, controller, &copy)
    {
        SetSrcInterlaced(true);
        SetDstInterlaced(true);
    }
    CImageFilter copy;
};
using CountedFollower = DirtyCounter<FollowingItem>;

// Prepares the chain for the whole area in RGB at full size and filters it.
inline int16_t PrepareAndFilter(CPILayerFilterCTNR& chain, const qelTypes::VRect& area, TChannelMap& layerMap,
                                int view)
{
    unsigned char changed = 0;
    const TChannelMap map = RGBMap();
    if (const int16_t r = chain.DoPrepare(area, area, &map, 3, 1.0, &layerMap, 8, &changed, view))
        return r;
    return chain.DoFilter(nullptr, &area, &layerMap, &changed, nullptr, nullptr, view);
}

// Filters the chain afresh on 1 and on 8 bands: both times every one of
// the three channels that `actual` reads equals `expected`'s. The first
// run's channels.
inline std::vector<std::vector<uint32_t>>
ExpectOnOneAndEightBands(CPILayerFilterCTNR& chain, const std::function<int16_t()>& run,
                         const std::function<std::vector<uint32_t>(int)>& actual,
                         const std::function<std::vector<uint32_t>(int)>& expected)
{
    std::vector<std::vector<uint32_t>> first;
    for (int32_t bands : {1, 8}) {
        SCOPED_TRACE(bands);
        UPSLayerProcs::sAsyncFilterCount = bands;
        chain.Dirty(1, nullptr);
        EXPECT_EQ(run(), 0);
        for (int c = 0; c < 3; ++c) {
            const std::vector<uint32_t> channel = actual(c);
            EXPECT_EQ(channel, expected(c)) << "channel " << c;
            if (bands == 1)
                first.push_back(channel);
        }
    }
    return first;
}

} // namespace layerfilterstest

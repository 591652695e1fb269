/*
 * Feeds a coloration into the colour sampler filter and runs that filter on pairs of image blocks.
 * SetColoration stores the coloration pointer, DoParameters turns its items into slots of the
 * filter's record, and DoFilter and DoConvertRGB2Lab then work from that record, so parameters
 * must be set before the first block. The record lives inside the filter and is reached through
 * Data(), which needs a live filter; the methods therefore test the pointer first. The C functions
 * at the end cast the handle and pass the call on.
 */
#include "WColorSampler.h"

#include "CColoration.h"
#include "CColorationItem.h"
#include "CListIterator.h"
#include "CStConvertColor.h"
#include "CStProfileList.h"
#include "WColorSpecial.h"

#include <bit>
#include <cstdlib>
#include <cstring>

namespace {

using qelTypes::TImageRect;
using qelTypes::VRect;

// Moves the block's bounds to the origin. Bounds with top 10, bottom 110, left 20 and right 70
// give {0, 0, 100, 50}, so two blocks cut from different places compare equal when their sizes
// match.
VRect ownRect(const TImageRect& block)
{
    return {0, 0, block.bounds.bottom - block.bounds.top, block.bounds.right - block.bounds.left};
}

// Channels a channel map lists: the set bits among bits 0 to 31 of each of
// its seven channel sets.
int listedChannels(const qelTypes::TChannelMap& map)
{
    // A map with composite 0x7, transparency 0x8 and nothing else counts 4. The cast drops the
    // upper half of each 64-bit set before counting.
    const uint64_t sets[] = {map.composite, map.transparency, map.groups[0], map.groups[1],
                             map.groups[2],  map.extra,        map.further};
    int count = 0;
    for (uint64_t set : sets)
        count += std::popcount(uint32_t(set));
    return count;
}

// The record's table fields are non-const pointers while the coloration hands out const bytes.
// Only the pointer is passed on, nothing is copied.
unsigned char* table(const uint8_t* bytes)
{
    return const_cast<unsigned char*>(bytes);
}

} // namespace

// Inside a constructor the virtual call runs this class's InitColorSampler, not an override in a
// derived class.
WColorSampler::WColorSampler()
{
    InitColorSampler();
}

WColorSampler::~WColorSampler()
{
    delete _filter;
}

void WColorSampler::InitColorSampler()
{
    _coloration = nullptr;
    _filter = new CColorSamplerIF();
}

// The pointer is set to null so that the destructor may delete it again without effect and
// DoParameters, DoFilter and DoConvertRGB2Lab take their early exits.
void WColorSampler::DisposeColorSampler()
{
    delete _filter;
    _filter = nullptr;
}

// The pointer is stored without a check; a null coloration shows up later as -108 from
// DoParameters.
int WColorSampler::SetColoration(CColoration* coloration)
{
    _coloration = coloration;
    return 0;
}

int WColorSampler::DoParameters(int withInks, int16_t hostMode, void* channelMap, int16_t* outMode,
                                void** outProfile, int* outProfileSize)
{
    if (!_filter || !_coloration)
        return -108;
    TColorSamplerData& record = Data();
    const int composite = WColorSpecial::CompositeChannels(hostMode);
    qelTypes::TChannelMap map{};
    // Copying into a local map avoids reading the caller's untyped pointer through a type it may
    // not be aligned for.
    if (channelMap)
        std::memcpy(&map, channelMap, sizeof map);
    // A transparency plane sits directly after the composite channels, so the channel numbers
    // behind them have to move up by one further down.
    const bool shift = channelMap && map.transparency != 0;
    const int listed = channelMap ? listedChannels(map) : 0;

    const int16_t space = _coloration->GetColorSpace();
    // The buffer starts zeroed and one byte is held back from the call, so the name stays
    // terminated even when it fills the rest.
    char profile[256] = {};
    _coloration->GetColorProfileName(profile, sizeof profile - 1);
    const uint8_t preserve = _coloration->GetPreserveColors() ? 1 : 0;
    // Translates the coloration's space into a host image mode: 0 gives 3, 3 gives 9 and 2 gives
    // 4. For another space the caller's value is left as it was.
    if (outMode) {
        if (space == 0)
            *outMode = 3;
        else if (space == 3)
            *outMode = 9;
        else if (space == 2)
            *outMode = 4;
    }
    // The second lookup runs only if the first one fails; the two differ in the flag alone.
    TProfileDesc descriptor;
    const bool found =
        CStProfileList::GetProfileRawContentByName(profile, descriptor, false, CStProfileList::kAllLists) ||
        CStProfileList::GetProfileRawContentByName(profile, descriptor, true, CStProfileList::kAllLists);
    void* copy = nullptr;
    int size = 0;
    // The caller gets its own malloc block, independent of the descriptor, which goes away with
    // this function. If the allocation fails, the call carries on and reports a null profile of
    // size 0.
    if (found && descriptor.rawData && descriptor.rawSize > 0) {
        copy = std::malloc(descriptor.rawSize);
        if (copy) {
            std::memcpy(copy, descriptor.rawData, descriptor.rawSize);
            size = int(descriptor.rawSize);
        }
    }
    // Without an output pointer nobody could release the copy, so it is freed here and the size is
    // reported as 0.
    if (outProfile)
        *outProfile = copy;
    else
        std::free(copy);
    if (outProfileSize)
        *outProfileSize = outProfile ? size : 0;

    record.version = 2;
    record.colorSpace = space;
    record.convertToLab = 0;
    // The iterator has to exist before the lock is tested, and the test has to come before the
    // first item is read.
    CLockedListIterator items(_coloration, CListIterator::kBeforeFirst);
    if (!_coloration->IsLocked())
        return -108;
    int s = 0;
    CColorationItem* item = nullptr;
    // Items past the record's slots are left out.
    while (s < TColorSamplerData::kSlots && items.Next(&item)) {
        // A skipped item uses no slot, so the filled slots stay contiguous from 0.
        if (!item || !item->GetVisible() || (withInks == 0 && item->IsInkEnable()))
            continue;
        // The table must be in the coloration's own space. Only Lab also gets an RGB table, built
        // in the working RGB space whose name is put into the record just before the call that
        // reads it; DoConvertRGB2Lab later converts from that same space.
        switch (space) {
        case 3:
            record.channelGradient[s] = table(item->GetColorColorationLabOpacityPart(profile, preserve, -1, -1));
            std::strncpy(record.rgbProfileName, kLabWorkingRGB, sizeof record.rgbProfileName - 1);
            record.channelGradientRGB[s] =
                table(item->GetColorColorationRGBFromLabOpacityPart(record.rgbProfileName, 0, 3, -1));
            break;
        case 2:
            record.channelGradient[s] = table(item->GetColorColorationCMYKOpacityPart(profile, preserve, -1, -1));
            record.rgbProfileName[0] = 0;
            record.channelGradientRGB[s] = nullptr;
            break;
        case 0:
            record.channelGradient[s] = table(item->GetColorColorationRGBOpacityPart(profile, preserve, -1, -1));
            record.rgbProfileName[0] = 0;
            record.channelGradientRGB[s] = nullptr;
            break;
        default: break;
        }
        // Turns a coloration channel into a plane number of the caller's image. In mode 3 there
        // are 3 composite channels, so with a transparency plane channel 2 stays 2 and channel 3
        // becomes 4. Negative numbers are never moved.
        int k = item->GetChannelNo();
        if (shift && k >= 0 && k >= composite)
            ++k;
        record.channelNo[s] = k;
        record.transparency[s] = int32_t(item->GetTransparency());
        record.channelMethod[s] = item->GetChannelMethod();
        record.channelCurve[s] = nullptr;
        record.textureRect[s] = nullptr;
        record.textureRepeat[s] = nullptr;
        record.textureValue[s] = -1;
        record.textureOriginH[s] = 0;
        record.textureOriginV[s] = 0;
        record.textureRepeatMode[s] = 0;
        // The slot is kept only if its plane exists in the map; otherwise s stays put and the next
        // item overwrites it. With 5 listed channels, plane 4 is kept and plane 5 dropped.
        // Negative channels are kept in any case, and without a map nothing is dropped.
        if (!channelMap || k < 0 || k < listed)
            ++s;
    }
    // Set last, because it is known only once unlisted planes have been dropped.
    record.channelCount = s;
    SetSimulation(record, *_coloration);
    return 0;
}

// Static and free of the wrapper's state, so it can fill any record. The curve and grey table
// pointers are cleared explicitly because the record may still hold values from earlier use.
void WColorSampler::SetSimulation(TColorSamplerData& record, CColoration& coloration)
{
    record.simulationType = int32_t(coloration.GetSimulationType());
    record.backPredominance = int32_t(coloration.GetBackPredominance());
    record.forePredominance = int32_t(coloration.GetForePredominance());
    record.darkPredominance = int32_t(coloration.GetDarkPredominance());
    record.darkMode = int32_t(coloration.GetDarkMode());
    record.supportDensity = int32_t(coloration.GetSupportDensity());
    record.maxInk = int32_t(coloration.GetMaxInk());
    record.globalCurve = nullptr;
    for (double*& grey : record.greyTables)
        grey = nullptr;
}

int WColorSampler::DoPrepare()
{
    return 0;
}

int WColorSampler::DoFilter(TImageRect* src, TImageRect* dst)
{
    if (!_filter || !src || !dst)
        return -1;
    // Both rectangles start at 0, 0, so comparing them byte by byte compares height and width
    // only.
    VRect srcRect = ownRect(*src);
    VRect dstRect = ownRect(*dst);
    if (std::memcmp(&srcRect, &dstRect, sizeof srcRect) != 0)
        return -1;
    return _filter->Filter(src, dst, &srcRect, &dstRect);
}

// Works in place on the destination block and ignores the source. It returns 0 without touching
// the block unless the record holds space 3 with simulation type 1, so it can be called after each
// DoFilter whatever the coloration. It must run after DoFilter and once per block, as a second run
// would treat Lab values as RGB.
int WColorSampler::DoConvertRGB2Lab(TImageRect*, TImageRect* dst)
{
    if (!_filter || !dst)
        return 0;
    const TColorSamplerData& record = Data();
    if (record.colorSpace != 3 || record.simulationType != 1)
        return 0;
    // A failed conversion would leave RGB values where Lab is expected.
    if (!CStConvertColor::ConvertImage(dst, 0, 3, kLabWorkingRGB, nullptr, 3, 0, nullptr, -1, -1, false, -1,
                                       nullptr))
        return -108;
    return 0;
}

int WColorSampler::DoFinish()
{
    return 0;
}

// --- C functions -------------------------------------------------------------------

extern "C" {

// The handle is a plain WColorSampler pointer. The functions below cast it back without a check,
// so they need exactly this value, not yet passed to qel_EndColorSampler.
void* qel_InitColorSampler()
{
    return new WColorSampler();
}

int qel_SetColorationColorSampler(void* handle, void* coloration)
{
    return static_cast<WColorSampler*>(handle)->SetColoration(static_cast<CColoration*>(coloration));
}

int qel_DoParametersColorSampler(void* handle, int withInks, int16_t hostMode, void* channelMap, int16_t* outMode,
                                 void** outProfile, int* outProfileSize)
{
    return static_cast<WColorSampler*>(handle)->DoParameters(withInks, hostMode, channelMap, outMode, outProfile,
                                                             outProfileSize);
}

int qel_DoPrepareColorSampler(void* handle)
{
    return static_cast<WColorSampler*>(handle)->DoPrepare();
}

int qel_DoFilterColorSampler(void* handle, TImageRect* src, TImageRect* dst)
{
    return static_cast<WColorSampler*>(handle)->DoFilter(src, dst);
}

int qel_DoConvertRGB2LabColorSampler(void* handle, TImageRect* src, TImageRect* dst)
{
    return static_cast<WColorSampler*>(handle)->DoConvertRGB2Lab(src, dst);
}

int qel_DoFinishColorSampler(void* handle)
{
    return static_cast<WColorSampler*>(handle)->DoFinish();
}

int qel_EndColorSampler(void* handle)
{
    delete static_cast<WColorSampler*>(handle);
    return 0;
}

} // extern "C"

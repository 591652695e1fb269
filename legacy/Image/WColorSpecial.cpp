/*
 * Composes special colours over image blocks from the ink recipes of a coloration. DoParameters
 * writes the items into the composition's record and clears its ink colours, DoPrepare looks up
 * the print scheme and points the record at the ink colours kept in this wrapper, and DoFilter
 * runs the composition on the result. DoPrepare must therefore follow each DoParameters. The C
 * functions at the end cast the handle and pass the call on.
 */
#include "WColorSpecial.h"

#include "CColoration.h"
#include "CColorationItem.h"
#include "CListIterator.h"
#include "CRipSettings.h"
#include "CRipSettingsFolder.h"
#include "CStRipSettingsList.h"
#include "WRipSettings.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

using qelTypes::TImageRect;
using qelTypes::VRect;

VRect ownRect(const TImageRect& block)
{
    return {0, 0, block.bounds.bottom - block.bounds.top, block.bounds.right - block.bounds.left};
}

// Compares bottom and right only, which is enough for rectangles from ownRect, whose top and left
// are 0.
bool sameSize(const VRect& a, const VRect& b)
{
    return a.bottom == b.bottom && a.right == b.right;
}

} // namespace

WColorSpecial::WColorSpecial()
{
    InitColorSpecial();
}

WColorSpecial::~WColorSpecial()
{
    delete _composition;
}

int WColorSpecial::CompositeChannels(int16_t mode)
{
    // Indexed directly by mode; entry 0 is a filler because modes start at 1. Mode 4 gives 4
    // channels, while modes 7 and 8 give 0 just like a mode out of range.
    static constexpr int kChannels[] = {0, 1, 1, 3, 4, 3, 3, 0, 0, 3, 1, 3};
    return mode >= 1 && mode <= 11 ? kChannels[mode] : 0;
}

void WColorSpecial::InitColorSpecial()
{
    _coloration = nullptr;
    _composition = new CColorSpecialIC();
}

// Leaves a null pointer behind, which DoParameters, _prepare and DoFilter test before use.
void WColorSpecial::DisposeColorSpecial()
{
    delete _composition;
    _composition = nullptr;
}

int WColorSpecial::SetColoration(CColoration* coloration)
{
    _coloration = coloration;
    return 0;
}

int WColorSpecial::DoParameters(int16_t mode, void* channelMap, int leadingPlane)
{
    const int composite = CompositeChannels(mode);
    bool extra = false;
    int shift = 0;
    if (channelMap) {
        qelTypes::TChannelMap map;
        std::memcpy(&map, channelMap, sizeof map);
        extra = map.transparency != 0;
        // For a copy source the composite channels are taken off the index, so the first channel
        // behind them becomes plane 0. This applies only when a channel map is given.
        shift = _coloration && _coloration->IsCopySource() ? -composite : 0;
    }
    if (!_coloration || !_composition)
        return -108;
    TColorSpecialData& record = _composition->Data();
    CLockedListIterator items(_coloration, CListIterator::kBeforeFirst);
    // Nothing has been written to the record yet, so a failed lock leaves the previous parameters
    // in force.
    if (!_coloration->IsLocked())
        return -108;
    record.version = TColorSpecialData::kVersion;
    int filled = 0;
    CColorationItem* item = nullptr;
    // Items past the record's room are left out.
    while (filled < TColorSpecialData::kMaxEntries && items.Next(&item)) {
        if (!item || !item->GetVisible() || !item->IsInkEnable())
            continue;
        qelTypes::TRipInkLevels levels;
        item->GetInkLevels(&levels);
        const int opacity = item->GetOpacity();
        // Keeps the loop inside the levels array whatever count the item reports.
        const int n = std::clamp<int>(levels.count, 0, qelTypes::TRipInkLevels::kMaxLevels);
        // Scales by opacity / 256, with 255 added so that full opacity loses nothing: level 255 at
        // opacity 255 gives 65280 >> 8 = 255, level 200 at opacity 128 gives 25855 >> 8 = 100, and
        // opacity 0 gives 0.
        for (int k = 0; k < n; ++k)
            levels.levels[k] = uint8_t((levels.levels[k] * opacity + 255) >> 8);
        record.inkLevels[filled] = levels;
        // Plane index of the item in the reference image. In mode 3 with a leading plane and
        // transparency, channel 4 gives 4 + 0 + 1 + 1 = 6, and for a copy source 4 - 3 + 1 + 1 =
        // 3. A solid item uses plane 0 when there is a leading plane; other negative channels pass
        // through unchanged.
        const int e = item->GetChannelNo();
        int64_t index = e;
        if (e >= 0)
            index = e + shift + (leadingPlane ? 1 : 0) + (extra && e >= composite ? 1 : 0);
        else if (e == TColorSpecialData::kSolid && leadingPlane)
            index = 0;
        record.channelIndex[filled] = index;
        record.channelMethod[filled] = item->GetChannelMethod();
        ++filled;
    }
    record.entryCount = filled;
    // Drops the ink colours of an earlier scheme, so that _prepare has to supply them anew for
    // these parameters.
    record.inkColors = nullptr;
    return 0;
}

// Both DoPrepare forms end here. A coloration without a scheme name, a missing folder and an
// unknown scheme all give -1.
int WColorSpecial::_prepare(bool system, WRipSettings* settings)
{
    if (!_coloration || !_composition)
        return -1;
    char name[256] = {};
    _coloration->GetInkSettingName(name, sizeof name);
    // Terminates the name whatever the call wrote into the buffer.
    name[sizeof name - 1] = 0;
    if (!name[0])
        return -1;
    CRipSettingsFolder* folder = system ? CStRipSettingsList::Settings() : settings ? settings->GetSettings() : nullptr;
    if (!folder)
        return -1;
    CRipSettings* found = folder->SearchByName(name, system);
    // The generic CMYK scheme is the fallback for either kind of folder, but only if its name
    // equals the wanted one exactly, including case.
    if (!found) {
        CRipSettings* generic = CStRipSettingsList::GenericCMYK();
        std::string genericName;
        if (generic && generic->GetName(genericName) && genericName == name)
            found = generic;
    }
    // The record points into this object, so the wrapper must stay alive as long as the
    // composition is used.
    if (found && found->GetInkColors(_inkColors))
        _composition->Data().inkColors = &_inkColors;
    return _composition->Data().inkColors ? 0 : -1;
}

int WColorSpecial::DoPrepare()
{
    return _prepare(true, nullptr);
}

int WColorSpecial::DoPrepare(WRipSettings* settings)
{
    return _prepare(false, settings);
}

// The reference block is optional; without one its size is not tested and null is passed on for
// both block and rectangle.
int WColorSpecial::DoFilter(TImageRect* src, TImageRect* ref, TImageRect* dst)
{
    if (!_composition || !src || !dst)
        return -1;
    VRect srcRect = ownRect(*src);
    VRect dstRect = ownRect(*dst);
    VRect refRect = ref ? ownRect(*ref) : VRect{};
    if (!sameSize(srcRect, dstRect) || (ref && !sameSize(srcRect, refRect)))
        return -1;
    return _composition->Filter(src, ref, dst, &srcRect, ref ? &refRect : nullptr, &dstRect);
}

int WColorSpecial::DoFinish()
{
    return 0;
}

// --- C functions -------------------------------------------------------------------

extern "C" {

void* qel_InitColorSpecial()
{
    return new WColorSpecial();
}

int qel_SetColorationColorSpecial(void* handle, void* coloration)
{
    return static_cast<WColorSpecial*>(handle)->SetColoration(static_cast<CColoration*>(coloration));
}

int qel_DoParametersColorSpecial(void* handle, int16_t mode, void* channelMap, int leadingPlane)
{
    return static_cast<WColorSpecial*>(handle)->DoParameters(mode, channelMap, leadingPlane);
}

int qel_DoPrepareColorSpecial(void* handle)
{
    return static_cast<WColorSpecial*>(handle)->DoPrepare();
}

// Searches the given settings instead of the system list. A null ripSettings is accepted and gives
// -1.
int qel_DoPrepareColorSpecialRS(void* handle, void* ripSettings)
{
    return static_cast<WColorSpecial*>(handle)->DoPrepare(static_cast<WRipSettings*>(ripSettings));
}

int qel_DoFilterColorSpecial(void* handle, TImageRect* src, TImageRect* ref, TImageRect* dst)
{
    return static_cast<WColorSpecial*>(handle)->DoFilter(src, ref, dst);
}

int qel_DoFinishColorSpecial(void* handle)
{
    return static_cast<WColorSpecial*>(handle)->DoFinish();
}

int qel_EndColorSpecial(void* handle)
{
    delete static_cast<WColorSpecial*>(handle);
    return 0;
}

} // extern "C"

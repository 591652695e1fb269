/*
 * Rebuilds a coloration from the visible separation items at every parameter call and lets the
 * base class render it. A view's mode steers both halves of the work: CalculateSrcInfo chooses the
 * source channels by it, and DoParameters chooses ramps, methods and channel numbers that must fit
 * that choice. The layer owns the coloration and the default ramp and lends the coloration to the
 * base class, so it is withdrawn there before it is released. Messages only store modes and dirty
 * or switch the layer.
 */
#include "CPILayerSepNColoration.h"

#include "CPILayerFilterCTNR.h"
#include "CSeparation.h"
#include "CSeparationItem.h"
#include "NColor.h"
#include "NColoration.h"
#include "NColorationItem.h"
#include "NGradient.h"
#include "NProfile.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr unsigned kSteps = 256;

// Composite channels of an image mode, ahead of the item channels in mode 1.
int compositesOf(int mode)
{
    switch (mode) {
    case 3:
    case 5:
    case 6:
    case 9:
    case 11:
        return 3;
    case 1:
    case 2:
    case 10:
        return 1;
    case 4:
        return 4;
    default:
        return 0;
    }
}

// The colour model's space of a host colour-space code (0 RGB, 1 HSB,
// 2 CMYK, 3 Lab, 4 grey, 5 HSL, 6 XYZ); RGB for any other.
unsigned modelSpace(int16_t host)
{
    static constexpr unsigned kSpaces[] = {NColor::kSpaceRGB, NColor::kSpaceHSB,  NColor::kSpaceCMYK,
                                           NColor::kSpaceLab, NColor::kSpaceGray, NColor::kSpaceHSL,
                                           NColor::kSpaceXYZ};
    // The range is tested before the table is read, so a negative or unknown code never becomes an
    // index.
    return host >= 0 && host <= 6 ? kSpaces[host] : unsigned(NColor::kSpaceRGB);
}

// Holds a list's storage in place while its entries are read.
class TListLock {
public:
    // Whether the lock was obtained is remembered, so that a failed Lock is not answered with an
    // Unlock.
    explicit TListLock(CSeparation& list) : _list(list), _locked(list.Lock() != nullptr) {}
    ~TListLock()
    {
        if (_locked)
            _list.Unlock();
    }
    // A copy would unlock the same list a second time.
    TListLock(const TListLock&) = delete;
    TListLock& operator=(const TListLock&) = delete;
    bool Locked() const { return _locked; }

private:
    CSeparation& _list;
    bool _locked;
};

} // namespace

CPILayerSepNColoration::CPILayerSepNColoration(PSChannelPortsSuite1* suite, CMemoryController* controller,
                                               CSeparation* separation, const NProfile& profile)
    : CPILayerNColoration(suite, controller, nullptr, nullptr, 1.0, 1.0, 72.0)
{
    // The base class starts with null colorations; the real one is made and handed over here.
    InitLayerSepColoration(separation, profile);
}

CPILayerSepNColoration::~CPILayerSepNColoration()
{
    DisposeLayerSepColoration();
}

void CPILayerSepNColoration::InitLayerSepColoration(CSeparation* separation, const NProfile& profile)
{
    _separation = separation;
    // A second initialisation also puts every view back to mode 0.
    std::fill(std::begin(_modes), std::end(_modes), 0);
    const double zeros[3] = {0, 0, 0};
    _default = std::make_unique<NGradient>(kSteps, NColor(NColor::kSpaceRGB, 3, zeros), false, nullptr);
    _ownColoration = std::make_unique<NColoration>();
    _ownColoration->SetProfile(profile);
    SetColoration(_ownColoration.get());
}

void CPILayerSepNColoration::DisposeLayerSepColoration()
{
    // The base class lets go of the coloration first; releasing it earlier would leave the base
    // with a dangling pointer.
    SetColoration(nullptr);
    _ownColoration.reset();
    _default.reset();
}

int16_t CPILayerSepNColoration::CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode,
                                                 double* srcRate, double* cost, const VRect* dstRect,
                                                 const TChannelMap*, int, double dstRate,
                                                 const TChannelMap* layerMap, int view)
{
    const int64_t mode = GetViewMode(view);
    const VRect rect = dstRect ? *dstRect : VRect{};
    if (srcRect)
        *srcRect = rect;
    if (srcRate)
        *srcRate = dstRate;
    if (cost)
        *cost = double(rect.right - rect.left) * double(rect.bottom - rect.top);
    if (srcMap) {
        *srcMap = TChannelMap{};
        srcMap->mode = -1;
        const int n = _separation ? std::min(_separation->CountItems(), 57) : 0;
        // One bit an item: 4 items give binary 1111, and an empty separation still asks for
        // channel 0. The cap of 57 keeps the shift below the 64 bits of the map.
        srcMap->extra = n > 0 ? (uint64_t(1) << n) - 1 : 1;
        // Pigments lie over the source composite, so its channels are read as well; DoParameters
        // numbers the items after them and sets CopySource to Y.
        if (mode == 1 && layerMap)
            srcMap->composite = layerMap->composite;
    }
    if (srcMode)
        *srcMode = mode == 1 ? 3 : 7;
    return kNoErr;
}

int16_t CPILayerSepNColoration::DoParameters(const TChannelMap* layerMap, int view)
{
    const int64_t mode = GetViewMode(view);
    // Mode 1 places the item channels behind the composites: with a layer map of mode 3, base is 3
    // and the item at position 2 reads channel 5. In the other modes the item's position is the
    // channel number.
    const int base = mode == 1 && layerMap ? compositesOf(layerMap->mode) : 0;
    if (!_separation || !_ownColoration)
        return kFailedErr;
    {
        // The lock covers only the reading of the items; the inner block ends it before the base
        // class runs.
        TListLock lock(*_separation);
        // A null result from Lock counts as a failure only when there are items; an empty
        // separation goes on and gives an empty coloration.
        if (!lock.Locked() && _separation->CountItems() > 0)
            return kFailedErr;
        // Without this the items of earlier calls would pile up under the new ones.
        _ownColoration->Clear();
        for (int i = 0; i < _separation->CountItems(); ++i) {
            CSeparationItem* item = _separation->GetSeparationItem(i);
            if (!item || !item->GetVisible())
                continue;
            auto* entry = new NColorationItem(_ownColoration->Engine(), nullptr);
            if (mode == 2)
                entry->SetGradient(*_default);
            else
                entry->SetGradient(NGradient(kSteps, modelSpace(item->GetColorBaseSpace()),
                                             *item->GetGradientBase(), false, nullptr));
            entry->SetAttributeForKey("ChannelNo", mode == 1 ? base + i : i);
            entry->SetAttributeForKey("Method", mode == 1 ? "Pigment" : "Multiply");
            // Rounded to whole steps of 255: 50 percent is 127.5 and becomes 128.
            entry->SetAttributeForKey("Opacity", std::round(double(item->GetOpacity()) * 255.0 / 100.0));
            _ownColoration->PushBack(entry, false);
        }
        _ownColoration->SetAttributeForKey("CopySource", mode == 1 ? "Y" : "N");
    }
    return CPILayerNColoration::DoParameters(layerMap, view);
}

void CPILayerSepNColoration::ListenToMessage(int32_t message, void* parameter)
{
    if ((message >= 16115 && message <= 16119) || message == 16122) {
        DirtyThroughContainer();
        return;
    }
    // Messages outside 16125 to 16131 end here and are not passed to the base class.
    if (message < 16125 || message > 16131)
        return;
    const int view = parameter ? *static_cast<int*>(parameter) : -1;
    if (message <= 16127) {
        EnableThroughContainer(0, view);
        return;
    }
    // Stored before the view is switched on, so rendering started by the switch uses the new mode.
    // A view out of range keeps no mode but is switched on below.
    if (view >= 0 && view < kViews)
        _modes[view] = message == 16128 ? 0 : message == 16129 ? 1 : 2;
    EnableThroughContainer(1, view);
}

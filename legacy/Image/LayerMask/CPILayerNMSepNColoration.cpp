/*
 * Turns the mask separation into a stack of coloured items that the base coloration layer works
 * from. DoParameters rebuilds the stack through Separation2Coloration in the view's mode and only
 * then lets the base run. ListenToMessage does not touch the stack: it records a view's mode and
 * dirties or switches the layer through its container, so a new mode takes effect at the next
 * DoParameters. The gradients and the coloration live from the Init method to the Dispose method.
 */
#include "CPILayerNMSepNColoration.h"

#include "CPILayerFilterCTNR.h"
#include "NColor.h"
#include "NColoration.h"
#include "NColorationItem.h"
#include "NGradient.h"
#include "NMSeparation.h"
#include "NProfile.h"
#include "QelVlrs.h"

#include <algorithm>

namespace {

constexpr unsigned kSteps = 256;

// Components run from 0 to 1, so an 8-bit value is divided by 255 first.
NColor rgb(float r, float g, float b)
{
    const float values[3] = {r, g, b};
    return NColor(NColor::kSpaceRGB, 3, values);
}

} // namespace

CPILayerNMSepNColoration::CPILayerNMSepNColoration(PSChannelPortsSuite1* suite, CMemoryController* controller,
                                                   NMSeparation* separation, const NProfile* profile)
    : CPILayerNColoration(suite, controller, nullptr, nullptr, 1.0, 1.0, 72.0)
{
    // The coloration is a member and does not exist yet while the base is constructed, so it is
    // handed over here afterwards.
    InitLayerNMSepNColoration(separation, profile);
}

CPILayerNMSepNColoration::~CPILayerNMSepNColoration()
{
    DisposeLayerNMSepNColoration();
}

void CPILayerNMSepNColoration::InitLayerNMSepNColoration(NMSeparation* separation, const NProfile* profile)
{
    _separation = separation;
    std::fill(std::begin(_modes), std::end(_modes), 0);
    _black = std::make_unique<NGradient>(kSteps, rgb(0, 0, 0), false, nullptr);
    _highlight = std::make_unique<NGradient>(kSteps, rgb(1, 0, 0), false, nullptr);
    // The ramp starts as plain red; step 127 is given red and step 196 a green of about half
    // strength (127/255 is about 0.498).
    _highlight->SetColor(127, rgb(1, 0, 0), 0);
    _highlight->SetColor(196, rgb(0, 127.0f / 255.0f, 0), 0);
    _ownColoration = std::make_unique<NColoration>();
    if (profile)
        _ownColoration->SetProfile(*profile);
    // The base only borrows the pointer; the unique_ptr here keeps ownership.
    SetColoration(_ownColoration.get());
}

void CPILayerNMSepNColoration::DisposeLayerNMSepNColoration()
{
    // Detached first, so that the base is not left with a pointer to the coloration freed next.
    SetColoration(nullptr);
    _ownColoration.reset();
    _highlight.reset();
    _black.reset();
}

int CPILayerNMSepNColoration::CompositeChannels(int imageMode)
{
    // Indexed by image mode: mode 3 gives 3 channels, mode 4 gives 4, mode 7 gives 0. Anything
    // outside 0 to 11, such as the -1 of a map without a mode, also gives 0.
    static constexpr int kComposites[12] = {1, 1, 1, 3, 4, 3, 3, 0, 0, 3, 1, 3};
    return imageMode >= 0 && imageMode <= 11 ? kComposites[imageMode] : 0;
}

int16_t CPILayerNMSepNColoration::CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode,
                                                   double* srcRate, double* cost, const VRect* dstRect,
                                                   const TChannelMap*, int, double dstRate,
                                                   const TChannelMap* layerMap, int)
{
    // A missing destination gives an empty rectangle and so a cost of 0. Each result below is
    // optional and skipped when its pointer is null.
    const VRect rect = dstRect ? *dstRect : VRect{};
    if (srcRect)
        *srcRect = rect;
    if (srcRate)
        *srcRate = dstRate;
    if (cost)
        *cost = double(rect.right - rect.left) * double(rect.bottom - rect.top);
    VLRSOptions options;
    if (_separation)
        _separation->SeparationFilterData(&options);
    if (srcMap) {
        *srcMap = TChannelMap{};
        srcMap->mode = -1;
        const int n = std::min(int(options.colors.size()), 56);
        // The low n bits ask for the mask channels and the next bit for delta-E: 3 colours give 7,
        // with delta-E 15. Without colours bit 0 alone is asked for. The cap of 56 keeps both
        // shifts inside 64 bits.
        uint64_t alpha = n > 0 ? (uint64_t(1) << n) - 1 : 1;
        if (n > 0 && options.exportDeltaEChannel)
            alpha |= uint64_t(1) << n;
        srcMap->extra = alpha;
        if (options.exportRGB && layerMap)
            srcMap->composite = layerMap->composite;
    }
    if (srcMode)
        *srcMode = options.exportRGB ? 3 : 7;
    return kNoErr;
}

void CPILayerNMSepNColoration::Separation2Coloration(const TChannelMap* map, long mode)
{
    if (!_ownColoration)
        return;
    VLRSOptions options;
    if (_separation)
        _separation->SeparationFilterData(&options);
    int first = 0;
    if (options.exportRGB) {
        const int imageMode = map ? map->mode : -1;
        // With RGB exported, a map of mode 3 puts the first mask at channel 3; a null map leaves
        // it at 0.
        first = CompositeChannels(imageMode == 0 ? 1 : imageMode);
    }
    // Both lists are emptied first: items of the last rebuild would otherwise pile up, and old
    // outputs would be painted again when there is no separation to refill them.
    _ownColoration->Clear();
    _colorationOptions.outputs.clear();
    if (_separation)
        _separation->ColorationFilterData(&_colorationOptions);

    auto* background = new NColorationItem(_ownColoration->Engine(), nullptr);
    background->SetGradient(NGradient(kSteps, rgb(1, 1, 1), false, nullptr));
    background->SetAttributeForKey("Method", "Disable");
    background->SetAttributeForKey("ChannelName", "Background");
    background->SetAttributeForKey("ChannelNo", kBackgroundChannel);
    background->SetAttributeForKey("Opacity", 255);
    _ownColoration->PushBack(background, false);

    const int outputs = int(_colorationOptions.outputs.size());
    for (int i = 0; i < outputs; ++i) {
        const ColorOutput& output = _colorationOptions.outputs[size_t(i)];
        // Skipped without renumbering: with first 3 and the middle one of three outputs hidden,
        // the items get channels 3 and 5.
        if (!output.visible)
            continue;
        auto* entry = new NColorationItem(_ownColoration->Engine(), nullptr);
        if (mode == 2)
            entry->SetGradient(*_highlight);
        else if (mode == 3)
            entry->SetGradient(*_black);
        else
            entry->SetGradient(
                NGradient(kSteps, rgb(output.rgb[0], output.rgb[1], output.rgb[2]), false, nullptr));
        entry->SetAttributeForKey("ChannelNo", first + i);
        // Mode 2 disables the masks so that the delta-E item added below shows alone. Pigment
        // needs both mode 1 and no subtraction from the RGB; modes 0 and 3 multiply.
        const char* method = mode == 2                                               ? "Disable"
                             : mode == 1 && options.substractSeparationsFromRGB == 0 ? "Pigment"
                                                                                     : "Multiply";
        entry->SetAttributeForKey("Method", method);
        entry->SetAttributeForKey("Opacity", 255);
        _ownColoration->PushBack(entry, false);
    }
    if (mode == 2) {
        auto* deltaE = new NColorationItem(_ownColoration->Engine(), nullptr);
        deltaE->SetGradient(*_highlight);
        // Delta-E follows all outputs, hidden ones included: first 3 and 4 outputs give channel 7.
        deltaE->SetAttributeForKey("ChannelNo", first + outputs);
        deltaE->SetAttributeForKey("Method", "Multiply");
        deltaE->SetAttributeForKey("Opacity", 255);
        _ownColoration->PushBack(deltaE, false);
    }
    if (mode == 1) {
        _ownColoration->SetAttributeForKey("CopySource", "Y");
        _ownColoration->SetAttributeForKey("UseSourceProfile", "Y");
    } else {
        _ownColoration->SetAttributeForKey("CopySource", "N");
    }
}

int16_t CPILayerNMSepNColoration::DoParameters(const TChannelMap* layerMap, int view)
{
    // One coloration serves all views, so it must be rebuilt for this view's mode right before the
    // base uses it.
    Separation2Coloration(layerMap, GetViewMode(view));
    return CPILayerNColoration::DoParameters(layerMap, view);
}

void CPILayerNMSepNColoration::ListenToMessage(int32_t message, void* parameter)
{
    // Handled before the parameter is read, because the messages below take it as a pointer to a
    // view number.
    if ((message >= 16115 && message <= 16119) || message == 16122) {
        DirtyThroughContainer();
        return;
    }
    const int view = parameter ? *static_cast<int*>(parameter) : -1;
    int mode = -1;
    switch (message) {
    case 16125:
        EnableThroughContainer(0, view);
        return;
    case 16128:
        mode = 0;
        break;
    case 16129:
        mode = 2;
        break;
    case 16130:
        mode = 3;
        break;
    default:
        return;
    }
    // The test keeps the write inside the table. A null parameter gives view -1: no mode is
    // stored, yet the layer is still switched on.
    if (view >= 0 && view < kViews)
        _modes[view] = mode;
    EnableThroughContainer(1, view);
}

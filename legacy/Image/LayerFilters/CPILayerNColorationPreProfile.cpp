/*
 * Keeps a conversion record and an output channel layout in step with the current coloration's
 * profile. ListenToMessage picks the current coloration, and _update compares its profile with the
 * kept copy, reloads through _readParameters and dirties the chain. For a run, CalculateSrcInfo
 * chooses the source channels, DoPrepare builds the output map and DoParameters fills the record
 * from the fields read earlier. The source space belongs to the neighbouring filter, so it is
 * looked up on reload and again in DoParameters.
 */
#include "CPILayerNColorationPreProfile.h"

#include "CPILayerFilterCTNR.h"
#include "NColor.h"
#include "NColoration.h"
#include "NColorations.h"
#include "UColorationMessages.h"
#include "UColorationSource.h"
#include "qelCMM.h"

#include <cstring>
#include <string>

namespace {

// Channel words: merged composite and alpha.
constexpr int kMergedComposite = 3;
constexpr int kAlpha = 5;

// The position in kNames is the returned intent, so the order of the names matters: "relative"
// gives 2. Text that matches none gives -1, the same as a missing attribute.
int32_t intentOf(const NString& text)
{
    static const char* const kNames[] = {"Perceptual", "Saturation", "Relative", "Absolute"};
    for (int32_t i = 0; i < 4; ++i)
        if (text.CompareNoCase(kNames[i]) == 0)
            return i;
    return CPILayerNColorationPreProfile::kIntentUnset;
}

uint8_t blackPointOf(const NString& text)
{
    if (text.CompareNoCase("N") == 0)
        return 0;
    if (text.CompareNoCase("Y") == 0)
        return 1;
    return CPILayerNColorationPreProfile::kBlackPointUnset;
}

// The output mode and colour channels of a host colour space; false for a
// space the coloration does not produce.
bool outputOf(int16_t space, int& mode, uint64_t& composite)
{
    switch (space) {
    case 0:
        mode = 3, composite = 7;
        return true;
    case 2:
        mode = 4, composite = 15;
        return true;
    case 3:
        mode = 9, composite = 7;
        return true;
    // Grey (4) and -1 land here with mode and composite untouched, so the caller must set them
    // beforehand.
    default:
        return false;
    }
}

// The components of the destination space minus those of the source space.
int32_t channelOffset(int16_t destination, int16_t source)
{
    // RGB to CMYK gives 4 - 3 = 1, and CMYK to RGB gives -1.
    return int32_t(NColor::ComponentsBySpace(NColor::SpacePS2Native(destination))) -
           int32_t(NColor::ComponentsBySpace(NColor::SpacePS2Native(source)));
}

// A name as UTF-8 with its byte-order mark into a fixed text field; false
// (the field emptied) when it does not fit with its terminator.
bool copyName(const NString& name, char* field, size_t size)
{
    const std::string& bytes = name.DataBOM(NString::kEncodingUTF8);
    // The byte-order mark counts too: a 256-byte field takes its 3 bytes, 252 of name and the
    // terminator.
    if (bytes.size() + 1 > size) {
        field[0] = '\0';
        return false;
    }
    std::memcpy(field, bytes.c_str(), bytes.size() + 1);
    return true;
}

} // namespace

CPILayerNColorationPreProfile::CPILayerNColorationPreProfile(PSChannelPortsSuite1* suite,
                                                             CMemoryController* controller)
    : CPILayerFilterItem(suite, controller, &_convert)
{
    SetSrcInterlaced(true);
    SetDstInterlaced(true);
}

CPILayerNColorationPreProfile::~CPILayerNColorationPreProfile()
{
    _closeHandle();
}

void CPILayerNColorationPreProfile::_closeHandle()
{
    qelCMM_Profile handle = static_cast<qelCMM_Profile>(_dstHandle);
    qelCMM_CloseProfile(&handle);
    // Nulled so that the destructor or the next read does not close the same handle twice.
    _dstHandle = nullptr;
}

bool CPILayerNColorationPreProfile::IsHybrid(const NColoration& coloration)
{
    NString copy;
    return coloration.AttributeForKey("CopySource", copy) && copy.CompareNoCase("Y") == 0;
}

bool CPILayerNColorationPreProfile::GetColorProfileName(NString& name)
{
    name = _dstName;
    return true;
}

bool CPILayerNColorationPreProfile::GetColorProfileName(char* name, int length)
{
    // Refused before the cast to size_t, where a negative length would become huge and pass the
    // size test. On failure the buffer stays as it was, unlike in copyName.
    if (!name || length <= 0)
        return false;
    const std::string& bytes = _dstName.DataBOM(NString::kEncodingUTF8);
    if (bytes.size() + 1 > size_t(length))
        return false;
    std::memcpy(name, bytes.c_str(), bytes.size() + 1);
    return true;
}

void CPILayerNColorationPreProfile::_takeSourceFromChain()
{
    // Here -1 means not yet known: a neighbour that itself answers -1 is asked again at the next
    // call, while any other answer is kept for good.
    if (_srcSpace != -1)
        return;
    auto* container = static_cast<CPILayerFilterCTNR*>(GetFilterContainer());
    CPILayerFilter* before = container ? container->GetPreviousFilter(this) : nullptr;
    if (!before)
        return;
    _srcSpace = before->GetColorSpace();
    // Zeroed because a neighbour may refuse without writing, as this class does, and the result is
    // ignored; the name is then empty.
    char name[kSourceNameSize] = {};
    before->GetColorProfileName(name, kSourceNameSize);
    name[kSourceNameSize - 1] = '\0';
    _srcName = NString(name);
    _channelOffset = channelOffset(_dstSpace, _srcSpace);
}

void CPILayerNColorationPreProfile::_readParameters()
{
    _dstSpace = int16_t(NColor::SpaceNative2PS(_profile.Space()));
    _profile.ProfileName(_dstName);
    NString text;
    _intent = _profile.AttributeForKey("Intent", text) ? intentOf(text) : kIntentUnset;
    text = NString();
    _blackPoint = _profile.AttributeForKey("BlackPoint", text) ? blackPointOf(text) : kBlackPointUnset;
    _closeHandle();
    _dstHandle = _profile.ProfileAddr(true);
    _takeSourceFromChain();
    // Needed even after the call above, which returns early once the source is known and would
    // leave the offset of the former destination space.
    _channelOffset = channelOffset(_dstSpace, _srcSpace);
}

void CPILayerNColorationPreProfile::_update(bool replaced)
{
    if (!_coloration) {
        if (replaced && IsEnable()) {
            Enable(0);
            UColorationMessages::DirtyFollowing(this);
        }
        return;
    }
    const bool hybrid = IsHybrid(*_coloration);
    if (hybrid && !IsEnable()) {
        // A disabled filter reloads without comparing, since the kept copy was not updated while
        // it was off.
        Enable(1);
    } else if (hybrid) {
        if (*_coloration->ProfileAddr() == _profile)
            return;
    } else {
        if (IsEnable()) {
            Enable(0);
            UColorationMessages::DirtyFollowing(this);
        }
        return;
    }
    _profile = *_coloration->ProfileAddr();
    _readParameters();
    Dirty(1, nullptr);
    UColorationMessages::DirtyFollowing(this);
}

void CPILayerNColorationPreProfile::ListenToMessage(int32_t message, void* parameter)
{
    if (message == UColorationMessages::kMsgColoration) {
        auto* coloration = static_cast<NColoration*>(parameter);
        // A pointer already put in by SetColoration counts as current, so this message does
        // nothing for it; a later change message still reads it.
        if (coloration == _coloration)
            return;
        _coloration = coloration;
        _update(true);
        return;
    }
    if (UColorationMessages::IsColorationChange(message)) {
        if (_coloration)
            _update(false);
        return;
    }
    CPILayerFilterItem::ListenToMessage(message, parameter);
}

int16_t CPILayerNColorationPreProfile::DoParameters(const TChannelMap*, int)
{
    // Tried again here because the filter may have had no neighbour when the coloration was read.
    _takeSourceFromChain();
    TConvertProfileData data;
    data.srcSpace = _srcSpace;
    data.dstSpace = _dstSpace;
    // A cut name would name another profile, or none.
    if (!copyName(_srcName, data.srcProfile, sizeof data.srcProfile) ||
        !copyName(_dstName, data.dstProfile, sizeof data.dstProfile))
        return kParamErr;
    data.intent = int16_t(_intent);
    data.blackPointComp = _blackPoint == kBlackPointUnset ? int8_t(-1) : int8_t(_blackPoint);
    data.invert = _invert != 0;
    _convert.SetFilterData(reinterpret_cast<char*>(&data));
    return kNoErr;
}

int16_t CPILayerNColorationPreProfile::CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode,
                                                        double* srcRate, double* cost, const VRect* dstRect,
                                                        const TChannelMap*, int, double dstRate,
                                                        const TChannelMap* layerMap, int)
{
    // The layer's merged composite and alphas; the first alpha when it has neither.
    const TChannelMap layer = CopyMap(layerMap);
    const uint64_t merged = ChannelWord(layer, kMergedComposite), alpha = ChannelWord(layer, kAlpha);
    // With merged 0 and alpha 0 the alpha word becomes 1, so the request still names a channel;
    // merged 7 and alpha 0 stay 7 and 0.
    UColorationSource::Answer(_coloration, layer, merged, merged == 0 && alpha == 0 ? 1 : alpha, srcRect, srcMap,
                              srcMode, srcRate, cost, dstRect, dstRate);
    return kNoErr;
}

int16_t CPILayerNColorationPreProfile::DoPrepare(VRect filterRect, VRect dstRect, const TChannelMap* dstMap,
                                                 int, double rate, const TChannelMap* srcMap, int depth,
                                                 unsigned char* changed, int view)
{
    int16_t space = _dstSpace;
    if (space == -1) {
        // Without a space of its own, the coloration profile's decides.
        const unsigned native =
            _coloration ? _coloration->ProfileAddr()->Space() : unsigned(NColor::kSpaceRGB);
        space = native == NColor::kSpaceLab    ? 3
                : native == NColor::kSpaceCMYK ? 2
                : native == NColor::kSpaceRGB  ? 0
                                               : -1;
    }
    TChannelMap map{};
    ClearMap(map);
    int mode = -1;
    uint64_t composite = 0;
    // A CMYK destination (2) gives mode 4 and composite 15, one bit for each of four channels. For
    // a space outputOf refuses, such as grey, the base gets a cleared map and mode -1, without
    // transparency or extra channels.
    if (outputOf(space, mode, composite)) {
        map.mode = int16_t(mode);
        map.composite = composite;
        if (dstMap && dstMap->transparency)
            map.transparency = 1;
        if (srcMap)
            map.extra = srcMap->extra;
    }
    return CPILayerFilterItem::DoPrepare(filterRect, dstRect, &map, mode, rate, srcMap, depth, changed, view);
}

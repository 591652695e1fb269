/*
 * Supplies the first stage of a preview chain by having the channel-pixels service write host
 * pixels into a view's port. The setters store the repeat records that DoFilter reads, and the
 * colour data that later filters query. DoPrepare shapes the request; DoFilter then snaps the
 * rectangle to tiles, maps it back to the repeat tile, calls the service and clears the dirty
 * state after success. SetRapportInfo has to come before a run, because the source rectangle is
 * computed from its record.
 */
#include "CPILayerReader.h"

#include "CCMMWorld.h"
#include "CProportionalVRects.h"
#include "QelThreads.h"
#include "UScale.h"
#include "qelCMM.h"

#include <cstring>
#include <optional>

namespace {

constexpr uint32_t kRead = 0x52656164; // 'Read'

::VRect HostRect(const qelTypes::VRect& r)
{
    return ::VRect{r.top, r.left, r.bottom, r.right};
}

} // namespace

CPILayerReader::CPILayerReader(PSChannelPortsSuite1* suite, CMemoryController* controller)
    : CPILayerFilterItem(suite, controller, nullptr)
{
}

CPILayerReader::~CPILayerReader()
{
    _closeProfile();
}

void CPILayerReader::_closeProfile()
{
    // The pointer is nulled after closing, so a later call, for example from the destructor, does
    // not close the same reference twice.
    if (_profile)
        qelCMM_CloseProfile(&_profile);
    _profile = nullptr;
}

void CPILayerReader::_setName(const char* name)
{
    _profileName[0] = '\0';
    if (name && std::strlen(name) <= size_t(kMaxProfileName))
        std::strcpy(_profileName, name);
}

void CPILayerReader::SetRapportInfo(const TVRapportInfo* info)
{
    if (info)
        _rapport = *info;
}

void CPILayerReader::SetRepeatInfo(const TRepeatInfo* info)
{
    if (info)
        _repeat = *info;
}

void CPILayerReader::SetColorInfo(short colorSpace, const char* profileName)
{
    _closeProfile();
    _colorSpace = colorSpace;
    _setName(profileName);
    _showName = true;
    // Loading uses the caller's full name, so a name too long for _profileName can still yield a
    // profile.
    if (profileName)
        _profile = qelCMM_LoadProfileFromName(profileName, 0);
}

namespace {

// The profile's colour space as the colour management answers it, none when
// it cannot tell.
std::optional<int32_t> profileSpace(void* profile)
{
    int32_t space = 0;
    if (qelCMM_GetProfileInformation(profile, qelCMM_InfoSpace, &space, sizeof space) != 0)
        return std::nullopt;
    return space;
}

} // namespace

void CPILayerReader::SetColorInfo(void* profile)
{
    _closeProfile();
    _colorSpace = -1;
    _profileName[0] = '\0';
    _showName = false;
    if (!profile)
        return;
    _profile = qelCMM_RetainProfile(profile);
    if (!_profile)
        return;
    // When the space cannot be told, the -1 set above stays and the profile is still kept.
    if (const std::optional<int32_t> space = profileSpace(_profile))
        _colorSpace = short(CCMMWorld::CMM2PSColorSpace(*space));
    char description[512]{};
    if (qelCMM_GetProfileInformation(_profile, qelCMM_InfoDescription, description, sizeof description) == 0)
        _setName(description);
    _showName = true;
}

bool CPILayerReader::GetColorProfileName(char* name, int length)
{
    if (!name || length <= 0)
        return true;
    const size_t size = std::strlen(_profileName);
    if (!_showName || size + 1 > size_t(length))
        name[0] = '\0';
    else
        std::memcpy(name, _profileName, size + 1);
    return true;
}

void CPILayerReader::ListenToMessage(int32_t message, void* parameter)
{
    if (message == kMsgShowProfileName) {
        // Without a parameter the flag keeps its value; the message is consumed either way.
        if (parameter)
            _showName = *static_cast<const unsigned char*>(parameter) != 0;
        return;
    }
    CPILayerFilterItem::ListenToMessage(message, parameter);
}

int16_t CPILayerReader::CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, double* srcRate,
                                         double* cost, const VRect* dstRect, const TChannelMap*, int dstMode,
                                         double dstRate, const TChannelMap*, int)
{
    if (srcRect)
        *srcRect = VRect{};
    if (srcMap)
        ClearMap(*srcMap);
    if (srcMode)
        *srcMode = dstMode;
    if (srcRate)
        *srcRate = dstRate;
    if (cost)
        *cost = dstRect && !EmptyRect(*dstRect)
                    ? double(dstRect->right - dstRect->left) * double(dstRect->bottom - dstRect->top)
                    : 0.0;
    return kNoErr;
}

int16_t CPILayerReader::DoPrepare(VRect filterRect, VRect dstRect, const TChannelMap* dstMap, int mode,
                                  double rate, const TChannelMap* srcMap, int, unsigned char* changed,
                                  int view)
{
    const int index = GetLayerViewCTNR()->GetSyncronizedID(view);
    CPILayerView* v = GetLayerViewCTNR()->GetView(index);
    if (!v)
        return kMissingErr;
    TChannelMap map = CopyMap(dstMap);
    const TChannelMap& shown = v->GetViewMap();
    for (int s = 0; s < 7; ++s) {
        uint64_t& requested = *ChannelWord(map, s);
        const uint64_t all = ChannelWord(shown, s);
        // A partial request inside the view's set grows to the whole set: requested 1 with shown 7
        // gives 1 & ~7 = 0 and becomes 7. Requested 9 with shown 7 leaves 8 over and stays 9, and
        // an empty word stays empty.
        if (requested != 0 && (requested & ~all) == 0)
            requested = all;
    }
    // Here -1 stands for the source's own mode; without a source map it is passed on as it is.
    if (mode == -1 && srcMap)
        mode = srcMap->mode;
    // The reader's pixels are 8-bit whatever the chain asks.
    return CPILayerFilterItem::DoPrepare(filterRect, dstRect, &map, mode, rate, srcMap, 8, changed, index);
}

int16_t CPILayerReader::DoFilter(CPILayerPort*, const VRect* dstRect, const TChannelMap*,
                                 unsigned char* changed, double* done, double* total, int view)
{
    if (changed)
        *changed = 0;
    const int index = GetLayerViewCTNR()->GetSyncronizedID(view);
    CPILayerView* v = GetLayerViewCTNR()->GetView(index);
    if (!v)
        return kMissingErr;
    const VPoint origin = v->GetTileOrigin(), size = v->GetTileSize();
    const VRect viewRect = v->GetViewRect();
    CPILayerPort* port = v->GetViewPort();
    const TChannelMap viewMap = v->GetViewMap();
    const double rate = v->GetViewRate();
    if (EmptyRect(viewRect))
        return kEmptyViewErr;
    try {
        BusyScope busy(*this);
        const VRect rect = SnapToTiles(dstRect ? *dstRect : viewRect, size, origin, viewRect);
        if (!EmptyRect(rect) && IsDirty(index, &rect)) {
            if (ChannelPixelsHelperCaller::mBusy)
                return kServiceBusyErr;
            if (!port)
                return kMissingErr;
            // The view displays the rapport rectangle scaled by its rate, so the proportion is
            // undone here: with a tile 1000 wide at rate 0.5, view columns 100 to 200 come from
            // tile columns 200 to 400.
            const VRect full = _rapport.rapportRect;
            VRect scaled = full;
            UScale::ScaleVRect(scaled, rate);
            const VRect source = CProportionalVRects(full, scaled).GetSource(rect);
            // The initialisers are positional and words 1 and 2 trade places, so this list does
            // not follow the index order of the loop in DoPrepare.
            const TChannelSets sets{ChannelWord(viewMap, 0), ChannelWord(viewMap, 2), ChannelWord(viewMap, 1),
                                    ChannelWord(viewMap, 3), ChannelWord(viewMap, 4), ChannelWord(viewMap, 5),
                                    ChannelWord(viewMap, 6)};
            int16_t code = kNoErr;
            {
                // The inner block ends the critical region before the result is examined and the
                // dirty state is touched.
                QelCriticalRegion region;
                code = CallRdWrChannelPixels(kRead, port, &_rapport, &_repeat, HostRect(source),
                                             HostRect(rect), false, sets, false, nullptr);
            }
            if (code != kNoErr)
                return code;
            // The qualified call bypasses an override of Dirty; the 0 clears the dirty state for
            // just this rectangle, and a failed read has already returned above.
            CPILayerFilterItem::Dirty(0, index, &rect);
            if (changed)
                *changed = 1;
        }
        return ReportAndTestAbort(rect, done, total);
    } catch (int16_t code) {
        // A stop request arrives as a thrown kAbortRaised and is translated to kFailedErr; other
        // thrown codes go back unchanged.
        return code == kAbortRaised ? kFailedErr : code;
    } catch (...) {
        return kFailedErr;
    }
}

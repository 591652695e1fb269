/*
 * Runs the image engine's mask operation as a layer filter and delivers masks or a converted
 * image. DoPrepare refills the options from the separation, and DoFilter and FilterVips then read
 * that same copy, so a run has to be prepared first. DoFilter chooses between the plain fill, the
 * base's whole-area run and the tile run; the tile run calls FilterVips, which wraps _runOperation
 * and cleans up the device-link file around it. ListenToMessage passes dialog changes to the
 * separation and dirties filters, so the options catch up at the next preparation.
 */
#include "CPILayerVipsVelaris.h"

#include "CFillColorIF.h"
#include "CPILayerFilterCTNR.h"
#include "NMSeparation.h"
#include "QelVImage.h"
#include "ULogFailure.h"
#include "qelCMM.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr uint64_t kAll = CPILayerFilter::kSourceChannels; // positions 0..56

// Closes a profile the operation handed over, however the run ends.
class ProfileScope {
public:
    explicit ProfileScope(void* profile) : _profile(static_cast<qelCMM_Profile>(profile)) {}
    ~ProfileScope()
    {
        // A null handle is skipped, so the scope can be made before anyone knows whether a profile
        // was returned.
        if (_profile)
            qelCMM_CloseProfile(&_profile);
    }
    // A copy would close the same handle a second time.
    ProfileScope(const ProfileScope&) = delete;
    ProfileScope& operator=(const ProfileScope&) = delete;
    qelCMM_Profile get() const { return _profile; }

private:
    qelCMM_Profile _profile;
};

// Removes the device-link file (a link in its place is removed, never followed).
void removeLink(const std::string& path)
{
    // An absent file is the normal case and stays silent; other errors are logged and the run goes
    // on.
    if (!path.empty() && unlink(path.c_str()) != 0 && errno != ENOENT)
        ULogFailure("device link " + path + " not removed", errno);
}

} // namespace

CPILayerVipsVelaris::CPILayerVipsVelaris(PSChannelPortsSuite1* suite, CMemoryController* controller,
                                         NMSeparation* separation)
    : CPILayerVipsFilter(suite, controller)
{
    InitLayerVipsVelaris(separation);
}

CPILayerVipsVelaris::~CPILayerVipsVelaris()
{
    DisposeLayerVipsVelaris();
}

void CPILayerVipsVelaris::InitLayerVipsVelaris(NMSeparation* separation)
{
    _separation = separation;
    _currentItem = nullptr;
    _fill = std::make_unique<CFillColorIF>();
    // Sets every byte of the fill's data to 255, which gives the full alpha channel when there are
    // no colours. The block must hold at least 56 bytes.
    std::memset(_fill->GetFilterDataAddr(), 255, 56);
    _filter = _fill.get();
}

// Nothing to release by hand: the fill filter goes with its unique_ptr, and the separation belongs
// to someone else.
void CPILayerVipsVelaris::DisposeLayerVipsVelaris() {}

CPILayerVipsVelaris::TChannelMap CPILayerVipsVelaris::MaskMap(const VLRSOptions& options)
{
    TChannelMap map{};
    map.mode = -1;
    // The cap bounds the shifts below. Two colours give bits 0 and 1 (3), and delta-E adds bit 2
    // (7). Without colours only bit 0 is set, for the fill, and delta-E is ignored.
    const size_t colours = std::min<size_t>(options.colors.size(), NMSeparation::kMaxItems);
    if (colours == 0) {
        map.extra = 1;
    } else {
        map.extra = (uint64_t(1) << colours) - 1;
        if (options.exportDeltaEChannel)
            map.extra |= uint64_t(1) << colours;
    }
    if (options.exportRGB) {
        map.composite = kAll;
        map.transparency = kAll;
    }
    return map;
}

int16_t CPILayerVipsVelaris::CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode,
                                              double* srcRate, double* cost, const VRect* dstRect,
                                              const TChannelMap*, int, double dstRate, const TChannelMap*,
                                              int view)
{
    // Tested before any result is written, so an unknown view leaves the caller's variables as
    // they were.
    if (!_view(view))
        return kMissingErr;
    const VRect r = dstRect ? *dstRect : VRect{};
    TChannelMap map{};
    map.mode = -1;
    map.composite = kAll;
    map.transparency = kAll;
    map.extra = kAll;
    // The source rectangle is the destination rectangle unchanged; the tile run depends on this
    // and stops with an error when they differ. All channels are asked for, whatever the
    // destination wants.
    AnswerSource(srcRect, srcMap, srcMode, srcRate, cost, r, map, 3, dstRate,
                 EmptyRect(r) ? 0.0 : double(r.right - r.left) * double(r.bottom - r.top));
    return kNoErr;
}

int16_t CPILayerVipsVelaris::DoPrepare(VRect filterRect, VRect dstRect, const TChannelMap*, int mode,
                                       double rate, const TChannelMap* srcMap, int, unsigned char* changed,
                                       int view)
{
    // Making the options can throw; that becomes a result code here, before the base has prepared
    // anything.
    try {
        if (_separation)
            _separation->SeparationFilterData(&_options);
        else
            _options = VLRSOptions();
    } catch (const std::exception& e) {
        ULogFailure("mask options not made", e);
        return kFailedErr;
    }
    // The map and depth the caller asked for are replaced: the channels follow from the options
    // just filled, and the depth is always 8.
    const TChannelMap map = MaskMap(_options);
    return CPILayerVipsFilter::DoPrepare(filterRect, dstRect, &map, mode, rate, srcMap, 8, changed, view);
}

int16_t CPILayerVipsVelaris::DoFilter(CPILayerPort* srcPort, const VRect* dstRect,
                                      const TChannelMap* layerMap, unsigned char* changed, double* done,
                                      double* total, int view)
{
    // This call goes past the CPILayerVipsFilter level, so the fill set as _filter does the work
    // instead of the engine.
    if (_options.colors.empty())
        return CPILayerFilterItem::DoFilter(srcPort, dstRect, layerMap, changed, done, total, view);
    // A delta-E run ends with the engine's statistics, which count every
    // pixel that meets a colour: the tiles ask a colour once a band, so that
    // run goes over the whole area, pixel by pixel.
    if (_options.exportDeltaEChannel)
        return CPILayerVipsFilter::DoFilter(srcPort, dstRect, layerMap, changed, done, total, view);
    return _filterTiles(srcPort, dstRect, layerMap, changed, done, total, view);
}

int16_t CPILayerVipsVelaris::FilterVips(QelVImage* source, QelVImage* destination)
{
    if (!source || !destination)
        return kMissingErr;
    // Copied, because the operation gets a writable pointer to the options; the same path is thus
    // removed before and after.
    const std::string link = _options.exportICCFilePath;
    removeLink(link);
    int16_t result = kFailedErr;
    try {
        result = _runOperation(source, destination);
    } catch (...) {
        // An exception must not leave the file behind either, so it is removed before the
        // exception travels on.
        removeLink(link);
        throw;
    }
    removeLink(link);
    return result;
}

int16_t CPILayerVipsVelaris::_runOperation(QelVImage* source, QelVImage* destination)
{
    const std::pair<int, void*> answer = _operation(source, destination);
    // Taken over before the status is looked at, so that each return below closes the profile.
    ProfileScope profile(answer.second);
    // Status 1 means the masks are already in the destination; only status 4 goes on to the
    // conversion.
    if (answer.first == 1)
        return kNoErr;
    if (answer.first != 4)
        return kOperationFailed;
    if (!profile.get())
        return kNoProfile;
    uint64_t size = 0;
    const void* data = nullptr;
    int32_t space = 0;
    if (qelCMM_GetProfileInformation(profile.get(), qelCMM_InfoDataSize, &size, sizeof size) !=
            qelCMM_NoErr ||
        qelCMM_GetProfileInformation(profile.get(), qelCMM_InfoDataAddress, &data, sizeof data) !=
            qelCMM_NoErr ||
        qelCMM_GetProfileInformation(profile.get(), qelCMM_InfoSpace, &space, sizeof space) != qelCMM_NoErr ||
        !data || size == 0)
        return kOperationFailed;
    // This is the address of the profile's own data, not a copy; the scope above keeps the profile
    // open until this method returns. The call takes parallel arrays, here of one profile each.
    char* buffers[1] = {static_cast<char*>(const_cast<void*>(data))};
    unsigned long sizes[1] = {static_cast<unsigned long>(size)};
    int intents[1] = {2};
    int spaces[1] = {space};
    source->qelProfilesCMM(buffers, sizes, intents, spaces, 1, 0, 0.0, 0).write(*destination);
    return kNoErr;
}

// Virtual, so that a derived class can supply a status and a profile without running the engine.
std::pair<int, void*> CPILayerVipsVelaris::_operation(QelVImage* source, QelVImage* destination)
{
    return source->qelVlrs(&_options, *destination);
}

void CPILayerVipsVelaris::_dirtyNext()
{
    // Without a container there are no following filters to dirty.
    if (auto* container = static_cast<CPILayerFilterCTNR*>(GetFilterContainer()))
        container->DirtyNextFilter(1, this, static_cast<const VRect*>(nullptr));
}

void CPILayerVipsVelaris::_refresh()
{
    Dirty(1, static_cast<const VRect*>(nullptr));
    _dirtyNext();
}

void CPILayerVipsVelaris::ListenToMessage(int32_t message, void* parameter)
{
    auto* container = static_cast<CPILayerFilterCTNR*>(GetFilterContainer());
    // Read only on demand, because the parameter's type depends on the message: a view number, a
    // flag byte, a mode or an item. Null counts as view 0.
    auto viewOf = [&]() { return parameter ? *static_cast<int*>(parameter) : 0; };
    switch (message) {
    case kMsgCurrentItem:
        // Only remembered, never read through here; the choice of an item changes no pixels.
        _currentItem = parameter;
        return;
    case kMsgSeparationChanged:
    case kMsgItemRemoved:
    case kMsgItemAdded:
    case kMsgTolerance:
    case kMsgColour:
    case kMsgPlainInk:
    case kMsgGroup:
        _refresh();
        return;
    // The masks themselves stay valid, so only the filters after this one are dirtied.
    case kMsgDataChanged:
    case kMsgItemChanged:
        _dirtyNext();
        return;
    case kMsgPreviewOff:
        if (container)
            container->EnableFilter(0, this, viewOf());
        else
            Enable(0, viewOf());
        return;
    case kMsgPreviewMasks:
    case kMsgPreviewDeltaE:
    case kMsgPreviewColours:
        // Delta-E is exported for its own preview alone, so the other two switch it off again.
        // This changes the channels and the path DoFilter takes, hence the Dirty before enabling.
        if (_separation)
            _separation->SetExportDeltaE(message == kMsgPreviewDeltaE);
        Dirty(1, static_cast<const VRect*>(nullptr));
        if (container)
            container->EnableFilter(1, this, viewOf());
        else
            Enable(1, viewOf());
        return;
    case kMsgOverprint2:
    case kMsgOverprint3:
        // A null parameter leaves the setting alone, but the refresh below still happens.
        if (_separation && parameter) {
            const bool allow = *static_cast<unsigned char*>(parameter) != 0;
            if (message == kMsgOverprint2)
                _separation->SetAllowOverprint2Colors(allow);
            else
                _separation->SetAllowOverprint3Colors(allow);
        }
        _refresh();
        return;
    case kMsgExportRGB:
        if (_separation && parameter) {
            const int mode = *static_cast<int*>(parameter);
            // Modes 1 to 3 pass through and anything else switches the export off: 2 stays 2, 7
            // becomes 0.
            _separation->SetExportRGB(mode >= 1 && mode <= 3 ? mode : 0);
        }
        _refresh();
        return;
    case kMsgQuality:
        // The value 1 selects quality 0; every other value selects 16.
        if (_separation && parameter)
            _separation->SetQuality(*static_cast<int*>(parameter) == 1 ? 0 : 16);
        _refresh();
        return;
    default:
        CPILayerVipsFilter::ListenToMessage(message, parameter);
        return;
    }
}

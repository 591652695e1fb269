/*
 * Builds the request descriptors for the channel-pixels service and sends them through
 * tvexcall::Call. Each public call first lends its records as live objects, then passes a callback
 * that fills the descriptor. The two read and write forms share PutCommon and differ only in how
 * they name the channels, while the info form sends one address. Within the callbacks the first
 * host error stops further keys from being put and is returned to tvexcall::Call.
 */
#include "ChannelPixelsHelperCaller.h"

#include "TvexServiceCall.h"

#include "ULiveObjects.h"
#include "qelRapport.h"
#include "qelTypes.h"

#include "qelsdk/PIUSuites.h"

#include <functional>

// One flag serves all three calls, so a running call of one form also shuts out the other two.
bool ChannelPixelsHelperCaller::mBusy = false;

namespace {

const tvexcall::Service kChannelPixels{ChannelPixelsHelperCaller::kEventString, ChannelPixelsHelperCaller::kCalleeName};

// Puts an object of its own descriptor, made and freed here.
OSErr PutObject(PIActionDescriptor d, DescriptorKeyID key, DescriptorClassID cls,
                const std::function<OSErr(PIActionDescriptor)>& fill)
{
    // Starts null so that the test before Free can tell whether there is anything to free when
    // Make fails.
    PIActionDescriptor object = nullptr;
    OSErr err = sPSActionDescriptor->Make(&object);
    if (!err)
        err = fill(object);
    if (!err)
        err = sPSActionDescriptor->PutObject(d, key, cls, object);
    // Reached on success and on failure alike, so the descriptor is freed on each path. The result
    // of Free is not looked at, and err keeps the first failure.
    if (object)
        sPSActionDescriptor->Free(object);
    return err;
}

// If one side cannot be put, PutObject skips attaching the rectangle, so the request never carries
// a partly filled one.
OSErr PutRect(PIActionDescriptor d, DescriptorKeyID key, const VRect& r)
{
    return PutObject(d, key, FourCC("Rctn"), [&](PIActionDescriptor o) {
        OSErr err = sPSActionDescriptor->PutInteger(o, FourCC("Top "), r.top);
        if (!err)
            err = sPSActionDescriptor->PutInteger(o, FourCC("Left"), r.left);
        if (!err)
            err = sPSActionDescriptor->PutInteger(o, FourCC("Btom"), r.bottom);
        if (!err)
            err = sPSActionDescriptor->PutInteger(o, FourCC("Rght"), r.right);
        return err;
    });
}

// The keys both forms share, 'Pntr' to 'DOff'.
OSErr PutCommon(PIActionDescriptor d, CPILayerPort* port, const void* rapport, const void* repeat, const VRect& from,
                const VRect& to, bool documentOrigin, bool createChannels, CStProgress* progress)
{
    // The four addresses mean something only within this process and only while the objects behind
    // them live, which is why the callers hold TLentRecords across the call.
    OSErr err = sPSActionDescriptor->PutFloat(d, FourCC("Pntr"), tvexcall::AddressAsFloat(port));
    if (!err)
        err = sPSActionDescriptor->PutFloat(d, FourCC("Rapp"), tvexcall::AddressAsFloat(rapport));
    if (!err)
        err = sPSActionDescriptor->PutFloat(d, FourCC("RapD"), tvexcall::AddressAsFloat(repeat));
    if (!err)
        err = sPSActionDescriptor->PutFloat(d, FourCC("Prgs"), tvexcall::AddressAsFloat(progress));
    if (!err)
        err = PutRect(d, FourCC("From"), from);
    if (!err)
        err = PutRect(d, FourCC("T   "), to);
    if (!err)
        err = sPSActionDescriptor->PutBoolean(d, FourCC("DOrg"), documentOrigin);
    if (!err)
        err = sPSActionDescriptor->PutBoolean(d, FourCC("CrCh"), createChannels);
    if (!err)
        err = PutObject(d, FourCC("DOff"), FourCC("Pnt "), [](PIActionDescriptor o) {
            OSErr e = sPSActionDescriptor->PutInteger(o, FourCC("Hrzn"), 0);
            if (!e)
                e = sPSActionDescriptor->PutInteger(o, FourCC("Vrtc"), 0);
            return e;
        });
    return err;
}

// The records a call hands over by address, lent to the service for the
// length of the call (the port is a live object of its own).
struct TLentRecords {
    // A null rapport or repeat is not read here, since sizeof does not evaluate its operand. The
    // progress sink is registered with a size of 1 and not with that of its type.
    TLentRecords(const qelTypes::TVRapportInfo* rapport, const qelTypes::TRepeatInfo* repeat, CStProgress* progress)
        : _rapport(ULiveObjects::kRepeatTile, rapport, sizeof *rapport),
          _repeat(ULiveObjects::kRepeatSettings, repeat, sizeof *repeat), _progress(ULiveObjects::kProgress, progress, 1)
    {
    }
    TLiveObject _rapport, _repeat, _progress;
};

} // namespace

int16 ChannelPixelsHelperCaller::CallRdWrChannelPixels(uint32 command, CPILayerPort* port,
                                                       const qelTypes::TVRapportInfo* rapport,
                                                       const qelTypes::TRepeatInfo* repeat, const VRect& from,
                                                       const VRect& to, bool documentOrigin, const TChannelSets& sets,
                                                       bool createChannels, CStProgress* progress)
{
    // Must be a named local: it lives until the function returns, after the service has answered.
    // An unnamed temporary would end the loan before the call began.
    const TLentRecords lent(rapport, repeat, progress);
    return tvexcall::Call(
        mBusy, kChannelPixels, command,
        [&](PIActionDescriptor d) {
            OSErr err = PutCommon(d, port, rapport, repeat, from, to, documentOrigin, createChannels, progress);
            const std::pair<const char*, uint64_t> keyed[] = {
                {"CMCm", sets.composite},       {"CMLM", sets.layerMask},          {"CMTr", sets.transparency},
                {"CMMC", sets.mergedComposite}, {"CMMT", sets.mergedTransparency}, {"CMAC", sets.alpha},
                {"CMSl", sets.selection}};
            for (const auto& [key, set] : keyed) {
                // Tested before each put, so an error from PutCommon skips all the sets and a
                // failed set skips the ones after it.
                if (err)
                    break;
                // Packs the four characters with the first in the highest byte: "CMCm" gives
                // 0x434D436D. The uint8_t cast keeps a character above 0x7F from spreading its
                // sign over the other bytes.
                const uint32 code = uint32(uint8_t(key[0])) << 24 | uint32(uint8_t(key[1])) << 16 |
                                    uint32(uint8_t(key[2])) << 8 | uint32(uint8_t(key[3]));
                // The cast keeps the bit pattern, so a set with bit 63 on travels as a negative
                // integer.
                err = sPSActionDescriptor->PutInteger64(d, code, int64(set));
            }
            return err;
        },
        true);
}

int16 ChannelPixelsHelperCaller::CallRdWrChannelPixels(uint32 command, CPILayerPort* port,
                                                       const qelTypes::TVRapportInfo* rapport,
                                                       const qelTypes::TRepeatInfo* repeat, const VRect& from,
                                                       const VRect& to, bool documentOrigin, const char* channelName,
                                                       bool createChannels, CStProgress* progress)
{
    // Same loan as in the form with channel sets, held until the call is over.
    const TLentRecords lent(rapport, repeat, progress);
    return tvexcall::Call(
        mBusy, kChannelPixels, command,
        [&](PIActionDescriptor d) {
            OSErr err = PutCommon(d, port, rapport, repeat, from, to, documentOrigin, createChannels, progress);
            // A null name is sent as an empty string, so the key is present either way and the
            // host is not handed a null pointer.
            if (!err)
                err = sPSActionDescriptor->PutString(d, FourCC("ChnN"), channelName ? channelName : "");
            return err;
        },
        true);
}

int16 ChannelPixelsHelperCaller::CallInfoChannelPixels(uint32 command, qelTypes::TChannelMap* map)
{
    // The service writes through this address, so the map has to stay lent, at its full size,
    // until the call returns.
    const TLiveObject lent(ULiveObjects::kChannelMap, map, sizeof *map);
    return tvexcall::Call(
        mBusy, kChannelPixels, command,
        [&](PIActionDescriptor d) {
            return sPSActionDescriptor->PutFloat(d, FourCC("Pntr"), tvexcall::AddressAsFloat(map));
        },
        true);
}

/*
 * Builds the request for the repeat-pixels service and plays it through tvexcall::Call. Both
 * overloads refuse to start while the shared busy flag is set, lend the tile record and the
 * progress sink, and pass a lambda that fills the descriptor. They differ only in how the channels
 * are named: five masks or one channel name.
 */
#include "RepeatPixelsHelperCaller.h"

#include "TvexServiceCall.h"

#include "ULiveObjects.h"
#include "qelRapport.h"

#include "qelsdk/PIUSuites.h"

#include <functional>

// Shared by both overloads, so a call of one form also blocks the other.
bool RepeatPixelsHelperCaller::mBusy = false;

namespace {

const tvexcall::Service kRepeatPixels{RepeatPixelsHelperCaller::kEventString,
                                      RepeatPixelsHelperCaller::kCalleeName};

// 'Rapp', 'Prgs', 'Ofst' and 'DOrg', the keys both forms share.
OSErr PutCommon(PIActionDescriptor d, const qelTypes::TVRapportInfo* rapport, const VPoint& offset,
                bool setOrigin, CStProgress* progress)
{
    // The descriptor carries the address only as a number; the record itself must stay alive,
    // which TLentRecords and the caller see to.
    OSErr err = sPSActionDescriptor->PutFloat(d, FourCC("Rapp"), tvexcall::AddressAsFloat(rapport));
    if (!err)
        err = sPSActionDescriptor->PutFloat(d, FourCC("Prgs"), tvexcall::AddressAsFloat(progress));
    if (err)
        return err;
    PIActionDescriptor object = nullptr;
    err = sPSActionDescriptor->Make(&object);
    if (!err)
        err = sPSActionDescriptor->PutInteger(object, FourCC("Hrzn"), offset.h);
    if (!err)
        err = sPSActionDescriptor->PutInteger(object, FourCC("Vrtc"), offset.v);
    if (!err)
        err = sPSActionDescriptor->PutObject(d, FourCC("Ofst"), FourCC("Rctn"), object);
    // Freed whether or not the steps before it worked; it is null only when Make gave nothing.
    if (object)
        sPSActionDescriptor->Free(object);
    if (!err)
        err = sPSActionDescriptor->PutBoolean(d, FourCC("DOrg"), setOrigin);
    return err;
}

// The tile record and the progress sink, lent for the length of one call.
struct TLentRecords {
    TLentRecords(const qelTypes::TVRapportInfo* rapport, CStProgress* progress)
        : _rapport(ULiveObjects::kRepeatTile, rapport, sizeof *rapport),
          _progress(ULiveObjects::kProgress, progress, 1)
    {
    }
    // Both loans end when this object is destroyed, on a normal return and on a throw alike.
    TLiveObject _rapport, _progress;
};

} // namespace

int RepeatPixelsHelperCaller::CallRdWrRappPix(uint32 command, const qelTypes::TVRapportInfo* rapport,
                                              const VPoint& offset, bool setOrigin, uint64_t composite,
                                              uint64_t layerMask, uint64_t transparency, uint64_t alpha,
                                              uint64_t selection, CStProgress* progress)
{
    // Tested before anything is lent, so a refused call leaves the loans of the running one alone.
    if (mBusy)
        return tvexcall::kBusy;
    // Has to be a named local: a temporary would end its loans at the semicolon, before the
    // service runs.
    const TLentRecords lent(rapport, progress);
    return tvexcall::Call(
        mBusy, kRepeatPixels, command,
        [&](PIActionDescriptor d) {
            OSErr err = PutCommon(d, rapport, offset, setOrigin, progress);
            const std::pair<uint32, uint64_t> masks[] = {{FourCC("CMCm"), composite},
                                                         {FourCC("CMLM"), layerMask},
                                                         {FourCC("CMTr"), transparency},
                                                         {FourCC("CMAC"), alpha},
                                                         {FourCC("CMSl"), selection}};
            // An error from PutCommon or from an earlier mask skips the remaining keys and is
            // returned to Call.
            for (const auto& [key, mask] : masks) {
                if (err)
                    break;
                // The cast keeps the bits: a mask with bit 63 set goes out as a negative number
                // with the same pattern.
                err = sPSActionDescriptor->PutInteger64(d, key, int64(mask));
            }
            return err;
        },
        true);
}

int RepeatPixelsHelperCaller::CallRdWrRappPix(uint32 command, const qelTypes::TVRapportInfo* rapport,
                                              const VPoint& offset, bool setOrigin, const char* channelName,
                                              CStProgress* progress)
{
    if (mBusy)
        return tvexcall::kBusy;
    const TLentRecords lent(rapport, progress);
    return tvexcall::Call(
        mBusy, kRepeatPixels, command,
        [&](PIActionDescriptor d) {
            OSErr err = PutCommon(d, rapport, offset, setOrigin, progress);
            // A null name is sent as an empty string, so 'ChnN' is there in every request of this
            // form.
            if (!err)
                err = sPSActionDescriptor->PutString(d, FourCC("ChnN"), channelName ? channelName : "");
            return err;
        },
        true);
}

#include "ResourcesHelperCaller.h"

#include "TvexServiceCall.h"

#include "CList.h"
#include "ULiveObjects.h"

#include "qelsdk/PIUSuites.h"

bool ResourcesHelperCaller::mBusy = false;

namespace {

const tvexcall::Service kResources{ResourcesHelperCaller::kEventString, ResourcesHelperCaller::kCalleeName};

} // namespace

int16 ResourcesHelperCaller::CallRdWrResources(uint32 command, Handle* handleSlot, uint32 type, int32 index,
                                               bool showError)
{
    const TLiveObject lent(ULiveObjects::kVariable64, handleSlot, sizeof *handleSlot);
    return tvexcall::Call(
        mBusy, kResources, command,
        [&](PIActionDescriptor d) {
            OSErr err = sPSActionDescriptor->PutFloat(d, FourCC("Pntr"), tvexcall::AddressAsFloat(handleSlot));
            if (!err)
                err = sPSActionDescriptor->PutInteger(d, FourCC("RsTp"), tvexcall::SwappedType(type));
            if (!err)
                err = sPSActionDescriptor->PutInteger(d, FourCC("RsId"), index);
            return err;
        },
        showError);
}

int16 ResourcesHelperCaller::CallRdWrResources(uint32 command, CList* list, uint32 type, int32 firstIndex,
                                               int32 lastIndex, bool showError)
{
    const TLiveObject lent(ULiveObjects::kHandleList, list, sizeof *list);
    return tvexcall::Call(
        mBusy, kResources, command,
        [&](PIActionDescriptor d) {
            OSErr err = sPSActionDescriptor->PutFloat(d, FourCC("Pntr"), tvexcall::AddressAsFloat(list));
            if (!err)
                err = sPSActionDescriptor->PutInteger(d, FourCC("RsTp"), tvexcall::SwappedType(type));
            if (!err)
                err = sPSActionDescriptor->PutInteger(d, FourCC("RsId"), firstIndex);
            if (!err)
                err = sPSActionDescriptor->PutInteger(d, FourCC("RsId"), lastIndex);
            return err;
        },
        showError);
}

int16 ResourcesHelperCaller::CallRdWrICC(uint32 command, Handle* handleSlot, bool showError)
{
    const TLiveObject lent(ULiveObjects::kVariable64, handleSlot, sizeof *handleSlot);
    return tvexcall::Call(
        mBusy, kResources, command,
        [&](PIActionDescriptor d) {
            return sPSActionDescriptor->PutFloat(d, FourCC("Pntr"), tvexcall::AddressAsFloat(handleSlot));
        },
        showError);
}

bool HiddenResourcesIsEnable(ResourcesHelperCaller*)
{
    Handle none = nullptr;
    return ResourcesHelperCaller::CallRdWrResources(FourCC("Cont"), &none, 0, 0, false) == 0;
}

#pragma once

// The caller of the hidden resources plug-in ("TvexRdWrResources_UniqueString",
// "ResourcesHelper" in alerts), which reads and writes the target document's
// plug-in resources. Plug-in classes that keep document resources derive
// from it; the calls use no object state, so they may be made without one.
//
// Commands: 'Cont' (the count as a 64-bit integer into the variable),
// 'Read' (the host's handle of the 1-based index, or null; the host keeps
// it), 'Writ' (a copy of the handle added after the others; the caller
// disposes its own), 'Clen' (index 0 removes every resource of the type,
// n the n-th), 'RdLs' and 'WrLs' (a list of 8-byte handles, the whole list
// with indices 0 and 0), 'RdIC' (a new handle of the document's profile,
// the caller's, or null). Types travel with their bytes reversed. The
// handle variable or the list is lent to the service for the length of the
// call (ULiveObjects).
//
// Results: 0; -36 while another call of this class runs; a host error as it
// is; -1 for a refused request.

#include "qelsdk/PIActions.h"
#include "qelsdk/SPTypes.h"

class CList;

class ResourcesHelperCaller {
public:
    static constexpr const char* kEventString = "TvexRdWrResources_UniqueString";
    static constexpr const char* kCalleeName = "ResourcesHelper";

    virtual ~ResourcesHelperCaller() = default;

    static int16 CallRdWrResources(uint32 command, Handle* handleSlot, uint32 type, int32 index, bool showError);
    static int16 CallRdWrResources(uint32 command, CList* list, uint32 type, int32 firstIndex, int32 lastIndex,
                                   bool showError);
    // The only command is 'RdIC'.
    static int16 CallRdWrICC(uint32 command, Handle* handleSlot, bool showError);

    // Shared by every object of the plug-in.
    static bool mBusy;
};

// Whether the resources service answers: 'Cont' of type 0 without an alert gives 0.
bool HiddenResourcesIsEnable(ResourcesHelperCaller* caller);

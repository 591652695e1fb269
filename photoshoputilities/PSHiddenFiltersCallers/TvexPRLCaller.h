#pragma once

// The caller of the panel relay plug-in ("TvexPanelRelay_UniqueString",
// "PanelRelay" in alerts), which tells the host's extension panels to stop
// listening ('Stop', sent when a run begins) and to start again ('Strt',
// when it ends). The relay sends no reply, so a call succeeds whenever the
// relay is installed and plays; a failure shows the alert and gives -1.
//
// The extension event's type, application identifier, extension
// identifier and data go under 'Type', 'ApId', 'ExId' and 'Data' when not
// null, the scope under 'Scpe' when not -1.

#include "qelsdk/SPTypes.h"

class TvexPRLCaller {
public:
    static constexpr const char* kEventString = "TvexPanelRelay_UniqueString";
    static constexpr const char* kCalleeName = "PanelRelay";

    virtual ~TvexPRLCaller() = default;

    static int16 CallTvexPRL(uint32 command, const char* type = nullptr, int32 scope = -1,
                             const char* applicationId = nullptr, const char* extensionId = nullptr,
                             const char* data = nullptr);

    static bool mBusy;
};

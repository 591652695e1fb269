#pragma once

// The caller of the hidden channel-pixels plug-in
// ("TvexRdWrChannelPixels_UniqueString", "ChannelPixelsHelper" in alerts),
// which copies document channels into and out of a caller's layer port.
//
// After 'Cmd ': 'Pntr' the port, 'Rapp' the repeat-tile record, 'RapD' the
// repeat-layout record, 'Prgs' the progress sink (addresses as float bit
// patterns, 0 when none), 'From' and 'T   ' the source and destination
// rectangles (objects 'Rctn' of 'Top ', 'Left', 'Btom', 'Rght'), 'DOrg' and
// 'CrCh' the document-origin and create-channels flags, 'DOff' a zero point
// (object 'Pnt ' of 'Hrzn', 'Vrtc'), then either the seven channel sets as
// 64-bit integers ('CMCm' composite, 'CMLM' layer mask, 'CMTr'
// transparency, 'CMMC' merged composite, 'CMMT' merged transparency, 'CMAC'
// alpha, 'CMSl' selection) or one channel's name under 'ChnN'. 'Info' sends
// only 'Pntr', the caller's channel map, which the service fills.
//
// The records, the progress sink and the channel map are lent to the
// service for the length of the call (ULiveObjects); the layer port is a
// live object of its own.
//
// Results: 0; -36 while another call of this class runs; a host error while
// the request is built; -1, with the alert, for a failed play or reply.

#include "qelsdk/SPTypes.h"

class CPILayerPort;
class CStProgress;

namespace qelTypes {
struct TChannelMap;
struct TVRapportInfo;
struct TRepeatInfo;
} // namespace qelTypes

class ChannelPixelsHelperCaller {
public:
    static constexpr const char* kEventString = "TvexRdWrChannelPixels_UniqueString";
    static constexpr const char* kCalleeName = "ChannelPixelsHelper";

    // The seven channel sets in the order they travel.
    struct TChannelSets {
        uint64_t composite, layerMask, transparency, mergedComposite, mergedTransparency, alpha, selection;
    };

    virtual ~ChannelPixelsHelperCaller() = default;

    static int16 CallRdWrChannelPixels(uint32 command, CPILayerPort* port, const qelTypes::TVRapportInfo* rapport,
                                       const qelTypes::TRepeatInfo* repeat, const VRect& from, const VRect& to,
                                       bool documentOrigin, const TChannelSets& sets, bool createChannels,
                                       CStProgress* progress);
    static int16 CallRdWrChannelPixels(uint32 command, CPILayerPort* port, const qelTypes::TVRapportInfo* rapport,
                                       const qelTypes::TRepeatInfo* repeat, const VRect& from, const VRect& to,
                                       bool documentOrigin, const char* channelName, bool createChannels,
                                       CStProgress* progress);
    // The only command is 'Info'.
    static int16 CallInfoChannelPixels(uint32 command, qelTypes::TChannelMap* map);

    static bool mBusy;
};

#pragma once

// The caller of the hidden repeat-pixels plug-in
// ("TvexRdWrRapportPixels_UniqueString", "RepeatPixelsHelper" in alerts),
// which rewrites the pixels of the repeat tile in the selected channels of
// the target layer or document, with the tile offset applied ('RpYO') or
// not ('RpNO').
//
// After 'Cmd ': 'Rapp' the caller's tile record and 'Prgs' its progress sink
// (addresses as float bit patterns, 0 when none), 'Ofst' the offset (object
// 'Rctn' of 'Hrzn' then 'Vrtc', whole pixels), 'DOrg' whether the service
// also sets the ruler origin, then either the five channel masks as 64-bit
// integers ('CMCm' composite, 'CMLM' layer mask, 'CMTr' transparency,
// 'CMAC' alpha channels, 'CMSl' selection; bit n the n-th channel of its
// kind) or one channel's name under 'ChnN'. The record and the progress
// sink are lent to the service for the length of the call (ULiveObjects),
// so the service takes no other address.
//
// Results: 0; -36 while another call of this class runs (nothing sent); a
// host error while the request is built, with no alert; -1, with the
// service's message shown once, for a failed play or a reply other than
// 'OK  '. A play without a reply is a success.

#include "qelsdk/SPTypes.h"

#include <cstdint>

class CStProgress;

namespace qelTypes {
struct TVRapportInfo;
}

class RepeatPixelsHelperCaller {
public:
    static constexpr const char* kEventString = "TvexRdWrRapportPixels_UniqueString";
    static constexpr const char* kCalleeName = "RepeatPixelsHelper";
    // Every channel of a kind.
    static constexpr uint64_t kAllChannels = 0x1FFFFFFFFFFFFFFull;

    virtual ~RepeatPixelsHelperCaller() = default;

    static int CallRdWrRappPix(uint32 command, const qelTypes::TVRapportInfo* rapport, const VPoint& offset,
                               bool setOrigin, uint64_t composite, uint64_t layerMask, uint64_t transparency,
                               uint64_t alpha, uint64_t selection, CStProgress* progress);
    static int CallRdWrRappPix(uint32 command, const qelTypes::TVRapportInfo* rapport, const VPoint& offset,
                               bool setOrigin, const char* channelName, CStProgress* progress);

    static bool mBusy;
};

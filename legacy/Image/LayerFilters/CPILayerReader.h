#pragma once

// CPILayerReader: the layer filter item that stands first in a preview chain
// and fetches the pixels of the host document's layer into its views. It
// does not read the host's channels itself: it asks the channel-pixels
// plug-in ('Read'), handing over the document's repeat-tile and repeat-layout
// records so that the service can lay out repeated pixels. It also carries
// the document's colour space and profile, which later filters ask for.
//
// A view at rate r shows the repeat tile scaled by r: a view rectangle is
// read from the proportional part of the tile's rectangle. Requested channel
// sets that lie inside the view's sets are widened to the view's whole sets,
// so one read fills every channel the view shows.
//
// The call into the other plug-in runs on the host's thread inside the
// process-wide critical region; while a call of the channel-pixels caller is
// running the reader answers -36 instead of waiting. A failed read leaves the
// rectangle dirty. Results: 0, -109 no view, -2036 a view without area, -36
// the service busy, the service's code, -108 a stop request or an
// unexpected failure.
//
// Messages heard besides the item's: kMsgShowProfileName (one byte: show or
// hide the profile name).

#include "CPILayerFilterItem.h"
#include "ChannelPixelsHelperCaller.h"
#include "qelRapport.h"

class CPILayerReader : public CPILayerFilterItem, public ChannelPixelsHelperCaller {
public:
    using TVRapportInfo = qelTypes::TVRapportInfo;
    using TRepeatInfo = qelTypes::TRepeatInfo;

    static constexpr int32_t kMsgShowProfileName = 16999;
    static constexpr int16_t kServiceBusyErr = -36;
    static constexpr int kMaxProfileName = 256;

    CPILayerReader(PSChannelPortsSuite1* suite, CMemoryController* controller);
    ~CPILayerReader() override;

    int16_t GetColorSpace() override { return _colorSpace; }
    // The name, or an empty string when it is hidden or does not fit with
    // its terminator; always true.
    bool GetColorProfileName(char* name, int length) override;
    // The reader needs no source: an empty source rectangle, no channels,
    // the destination's mode and rate; the cost is the destination's area.
    int16_t CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, double* srcRate, double* cost,
                             const VRect* dstRect, const TChannelMap* dstMap, int dstMode, double dstRate,
                             const TChannelMap* layerMap, int view) override;
    int16_t DoPrepare(VRect filterRect, VRect dstRect, const TChannelMap* dstMap, int mode, double rate,
                      const TChannelMap* srcMap, int depth, unsigned char* changed, int view) override;
    int16_t DoFilter(CPILayerPort* srcPort, const VRect* dstRect, const TChannelMap* layerMap,
                     unsigned char* changed, double* done, double* total, int view) override;
    void ListenToMessage(int32_t message, void* parameter) override;
    void* GetColorProfileHndl() override { return _profile; }

    virtual void SetRapportInfo(const TVRapportInfo* info);
    virtual void SetRepeatInfo(const TRepeatInfo* info);
    // The colour space and a profile by name (loaded from the colour
    // framework; no profile when it does not know the name). A name longer
    // than kMaxProfileName is kept as the empty name.
    virtual void SetColorInfo(short colorSpace, const char* profileName);
    // A profile handle (a reference is taken): its colour space and its
    // description. Null: no colour space, no name, the name hidden.
    virtual void SetColorInfo(void* profile);

    const TVRapportInfo& GetRapportInfo() const { return _rapport; }
    const TRepeatInfo& GetRepeatInfo() const { return _repeat; }
    bool IsProfileNameShown() const { return _showName; }

private:
    void _closeProfile();
    void _setName(const char* name);

    TVRapportInfo _rapport{};
    TRepeatInfo _repeat{};
    short _colorSpace = -1;
    char _profileName[kMaxProfileName + 1]{};
    bool _showName = true;
    void* _profile = nullptr;
};

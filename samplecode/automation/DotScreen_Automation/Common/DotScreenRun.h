#pragma once

// The halftone channels run without a display: checks the current document
// (an 8-bit multichannel document on a host of version 6 or later), then
// drives the host's own commands: duplicate it as "qelHC", give a lone
// channel a temporary "Extra" companion, number the channels 1, 2, ..., split
// them into gray documents "qelHC_<i>", apply the curves file and convert
// each to a bitmap by the chosen method and back to gray, merge them in
// order into a new multichannel document and give its channels back the
// source channels' names, opacities, kinds and colours (inverting those
// whose colour indicates selected areas, or masked areas on version 17),
// then delete the extra channel and target channel 1. The source document
// is left as it was.
//
// What the user sees (messages, the dialog, the progress window) and the
// preference file are the operations a bundle replaces.

#include "DotScreenSettings.h"
#include "TChannelInfo.h"
#include "TDocumentInfo.h"

#include <cstdint>
#include <string>
#include <vector>

class DotScreenRun {
public:
    static constexpr int32_t kUserCanceled = -128;
    static constexpr int32_t kParm = 0x5061726D; // 'Parm'
    static constexpr int32_t kFbar = 0x66626172; // 'fbar'
    static constexpr int32_t kMessageOldHost = 16050;
    static constexpr int32_t kMessageNotMultichannel = 16003;
    static constexpr int32_t kMessageNotEightBits = 16001;

    virtual ~DotScreenRun() = default;

    // The run: 0 (also after a message), -128 cancelled, 'Parm' no current
    // document, the host's code of a failed command; a thrown integer gives
    // its value, any other exception 'fbar'.
    int32_t Execute();
    // The host command sequence on the current document.
    int32_t Suspend();
    // The name of channel i's split document.
    std::string ExecuteFilterChannelDocName(int32_t i) const;

    // Plays one mode conversion of the current document; the host's code.
    static int32_t BitmapConvertModeThreshold(double resolution);
    static int32_t BitmapConvertModePatternDither(double resolution);
    static int32_t BitmapConvertModeDiffusionDither(double resolution);
    static int32_t BitmapConvertModeHalftoneScreen(double resolution, double frequency, double angle, uint32_t shape);
    static int32_t GrayScaleConvert();

    DotScreenSettings mSettings;
    int32_t mPlayMode = 1;
    int32_t mHostVersion = 0;
    TDocumentInfo mInfo{};
    std::vector<TChannelInfo> mChannels;
    std::string mDocPrefix = "qelHC";

protected:
    // An information alert of the plug-in's string table.
    virtual void ShowMessage(int32_t stringId) = 0;
    // Loads the settings from the preference file (the bitmap resolution
    // taking `documentResolution` when it has none).
    virtual void LoadPreferences(double documentResolution) = 0;
    virtual void StorePreferences() = 0;
    // The dialog over mSettings: true for OK.
    virtual bool RunDialog() = 0;
    // `Suspend` inside the progress window; its result.
    virtual int32_t ExecuteFilter() { return Suspend(); }

private:
    int32_t _run();
    int32_t _duplicate(bool& extra);
    int32_t _nameChannels();
    int32_t _convertChannels();
    int32_t _merge();
    int32_t _restoreChannels();
};
